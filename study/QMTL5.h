#pragma once
// The word-browsing lesson (mode 5) and the base of every later lesson: it
// reads the learner's study settings row, loads the current group of the
// study order into its word list, shows the list on the lesson's menu page
// (list browsing) and keeps the learner's place and ratings when the learner
// leaves. Its buttons are menu buttons, performed by the menu performer it
// derives from; the lesson acts on the action text they give back.

#include <array>
#include <memory>
#include <vector>

#include "platform/ado/Ado.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/ui/controls/ListCtrl.h"
#include "runtime/OprMenu.h"
#include "study/GroupWords.h"
#include "study/LessonWordList.h"
#include "study/WordSound.h"

class CEditf;
class CEngineApp;
class CLearnerApp;
class CWordList;

// The kinds of the word-browsing lesson; the test lessons store 2 and higher.
inline constexpr int kKindListBrowse = 0;
inline constexpr int kKindWordByWord = 1;

class CQMTL5 : public COprMenu {
 public:
  // `title` is the application's current title, which names the kind.
  CQMTL5(CEngineApp& app, CLearnerApp& learner, const CString* title);
  ~CQMTL5() override;
  CQMTL5(const CQMTL5&) = delete;
  CQMTL5& operator=(const CQMTL5&) = delete;

  // Empty here; the test lessons judge their answers.
  virtual void CheckAnswer(CDC* dc, const CString& answer);

  void StartLesson();
  void StartSmartReview();

  // The menu performer's click, then the lesson's part of it (position,
  // rating, exit); the action text.
  CString OnButtonCommand(CDC* dc, int x, int y) override;
  void OnTimer() override;
  void Draw(CDC* dc) override;
  int HitNotebookButton(int x, int y) override { return CGroupWords::HitNotebookButton(x, y); }
  BOOL AddWordToNotebook(COleDataObject* data, DWORD effect, CPoint point) override;
  // A click in the word list: that word becomes the current one.
  void OnWordSelected(int row);

  void SaveWordRecords();
  void LoadSettings();
  void SaveSettings();
  // Seconds per word; out-of-range values (an absent key reads 0) give 3.
  static int ClampSpeed(int seconds) { return seconds >= 1 && seconds <= 60 ? seconds : 3; }
  void ApplySpeed();

  // The 1-based number in the study order of word `pos` of group `group`.
  int AbsoluteWord(int group, int pos) const { return (group - 1) * m_nPerGroup + pos; }

  CLessonWordList& Rows() { return m_rows; }
  CWordList* WordList() { return m_pListWords.get(); }
  CEditf* GroupBox() { return m_pEditGroup.get(); }

  // Members, as the later lessons read them.
  int m_nKind = kKindListBrowse;
  int m_bPaused = 1;
  int m_nSpeed = 3;
  short m_bGrouped = 0;
  short m_bAddForgotten = 0;
  int m_nGroup = 0;
  int m_nPos = 0;
  int m_nForgottenOffset = 0;
  short m_nGroupCount = 0;
  short m_nPerGroup = 0;
  short m_nTotal = 0;
  short m_nForgottenCount = 0;
  CString m_strUserDb;
  CString m_strOrder;
  CString m_strBookName;
  CString m_strBookTable;
  CRect m_rcWordList{173, 129, 690, 403};
  CRect m_rcSentList{198, 426, 684, 535};
  CRect m_rcSentListPopup{200, 289, 686, 388};
  CRect m_rcGroupBox{79, 392, 105, 408};
  const CRect m_rcGroupBoxHome{79, 392, 105, 408};
  CRect m_rcPopup{177, 129, 686, 275};
  _ConnectionPtr m_conn;
  _RecordsetPtr m_rs;
  CRect m_rcSpeedCombo{103, 320, 141, 435};
  short m_nForgottenPerGroup = 0;
  int m_bSpellRecall = 0;
  int m_bMeaningRecall = 0;
  const int m_nPageOffset = 11;
  CString m_strBookmarks;
  std::vector<int> m_arrBookmarks;
  int m_nBookmark = -1;
  // The word list's display switches, kept while no list window exists.
  int m_bUpcase = 0;
  int m_bSymbol = 1;
  int m_bSound = 1;

  static constexpr UINT_PTR kStepTimer = 5;
  static constexpr int kWordListId = 102;
  static constexpr int kGroupBoxId = 1201;

 protected:
  void CreateLists();
  void LoadGroupWords(int first);
  // The lesson's windows and timer go; the settings are written.
  void TearDown();
  // The exit: the ratings into the review records, the place into the
  // study settings row, then the teardown.
  void Exit();
  // Parses "n1,n2,..," into the bookmarks; a last piece without "," is dropped.
  void ParseBookmarks();
  void CountGroups();
  void CreateGroupBox();
  bool OpenLearnerDatabase();

  CEngineApp& m_app;
  CLearnerApp& m_learner;
  const CString* m_pTitle;
  CLessonWordList m_rows;
  CGroupWords m_loader{m_rows};
  CListWordSounds m_clips;
  std::unique_ptr<CWordList> m_pListWords;
  std::unique_ptr<CEditf> m_pEditGroup;
  CImageList m_rowHeight;  // only makes the rows 20 pixels high
  CFont m_fontLarge;
  CFont m_fontSmall;
};
