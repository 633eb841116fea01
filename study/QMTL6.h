#pragma once
// The four-answer tests (mode 6): choose the meaning of a shown word, choose
// the word of a shown meaning, or choose the meaning of a spoken word. Each
// word of the group is asked once in a shuffled order; the question and the
// four options are the texts of the test page's objects 1 to 5, which the
// view runs. An answer is judged at once, shown in colour for a moment,
// counted and marked on the word's row; leaving the group carries the marks
// into the forgotten words and the review records. Dictation and the
// spelling lessons derive from it and replace the question and the check.

#include <array>
#include <functional>
#include <vector>

#include "media/Dib.h"
#include "study/QMTL5.h"

class CPageDocument;

// The test kinds, stored in the lesson-kind member.
inline constexpr int kKindChooseMeaning = 2;
inline constexpr int kKindChooseWord = 3;
inline constexpr int kKindListening = 4;
inline constexpr int kKindDictation = 5;
inline constexpr int kKindMissingLetter = 6;

// The answer colours: right in blue, wrong in red.
inline constexpr COLORREF kRightColour = 0xFF3737;
inline constexpr COLORREF kWrongColour = 0x3705FF;

class CQMTL6 : public CQMTL5 {
 public:
  // `page`: the document whose page shows the test page; none in tests.
  CQMTL6(CEngineApp& app, CLearnerApp& learner, const CString* title, CPageDocument* page = nullptr);

  void StartLesson() override { StartTest(); }
  void StartTest();
  void LoadProgressPictures();
  // Every row is swapped with a strictly later one, so none keeps its place.
  void ShuffleQuestionOrder();
  virtual void BuildQuestion();
  // `letter` is "A" to "D".
  void CheckAnswer(CDC* dc, const CString& letter) override;
  CString OnButtonCommand(CDC* dc, int x, int y) override;
  // Enter in the group box: that group, or the current one again when the
  // number is out of range.
  void OnGoToGroup() override;
  void Draw(CDC* dc) override;
  void OnTimer() override {}

  // The row asked at the current position; -1 past the group's questions.
  int CurrentRow() const;
  void IncrementWordCounter(int row, const CString& name);
  // Counts a judged answer and marks the word's row remembered or forgotten.
  void RecordAnswer(int row, bool right);
  void UpdateForgottenWords();
  void LoadTf600Words();

  int m_bFinished = 0;
  int m_nRight = 0;
  int m_nWrong = 0;
  int m_nQuestions = 0;  // N: the group's asked rows (fillers not counted)
  CString m_strQuestion;
  CString m_strCorrect;
  std::array<CString, 4> m_strOptions;
  std::vector<int> m_order;  // the question order, sized to the group
  CRect m_rcAnswer{193, 119, 648, 139};
  CDib m_dibRight;
  CDib m_dibError;
  CPageDocument* m_pPage = nullptr;
  // How long a judged answer stays on show.
  DWORD m_dwAnswerPauseMs = 600;
  // Speaks a word as PlayWordSound does (1 when it was heard); unset, the
  // word sound of the word library.
  std::function<int(const CString&)> m_playWord;

  static constexpr int kMaxDraws = 1000;

 protected:
  // A group starts again (a group change, the group box, "重做"), just
  // before the running lesson's first question is built.
  virtual void OnGroupRestart() {}
  // The common end of every group (re)start: position 1, counts 0, the
  // hook, the first question.
  void RestartGroup();
  // Leaves the current group (forgotten words, review records) and loads
  // group `group` with its clips.
  void ChangeGroup(int group);
  // Loads group `group` with its clips and asks it from its first question;
  // nothing of the rows it replaces is saved (the group box's road).
  void LoadTestGroup(int group);
  // The rows' marks into the forgotten words and the review records, then
  // the connection, the word list and the group box go.
  void LeaveTest();
  int PlayWord(const CString& word);
  void InvalidateView(const CRect* area, bool erase);
  // The page's objects 1 to 5 get these texts and effects (-1: keep), under
  // the page lock with the page-drawing switch off.
  void SetPageTexts(const std::array<CString, 5>& texts, const std::array<int, 5>& effects);
  // Runs the page from its first object (message 0x672).
  void RunPage();
  void SetPageShown(bool shown);
  // The right answers from the left, the wrong ones from the right end.
  void DrawProgress(CDC* dc, int x, int y, bool errors);
  // The status line with the lesson's first font, transparent.
  void DrawTitleAndUser(CDC* dc, CPoint count, const CRect& user);
  CString Column(int row, int column) const { return m_rows.GetItemText(row, column); }

 private:
  // Draws a distractor index of the pool: different from the asked one and
  // those taken, its text from the texts taken; -1 when none is left.
  int DrawDistractor(int pool, int column, const std::vector<int>& taken, const std::vector<CString>& texts);
};
