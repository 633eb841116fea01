#pragma once
// The word-browsing lesson (mode 5) and the base of every later lesson: it
// reads the learner's study settings row, loads the current group of the
// study order into its word list and shows it either as a list ("列表浏览")
// or word by word on a pop-up word page that steps on the view's timer 5
// ("逐词浏览"); the example sentences of the current word stand below. Its
// buttons are menu buttons, performed by the menu performer it derives
// from; the lesson acts on the action text they give back. At the exit it
// keeps the learner's ratings in the review records and the place in the
// study settings row.

#include <array>
#include <memory>
#include <vector>

#include "engine/ActionObjects.h"
#include "media/Dib.h"
#include "platform/ado/Ado.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/ui/controls/ListCtrl.h"
#include "runtime/OprMenu.h"
#include "study/ExampleSentences.h"
#include "study/GroupWords.h"
#include "study/LessonWordList.h"
#include "study/WordSound.h"

class CEditf;
class CEngineApp;
class CLearnerApp;
class CPopwnd;
class CSentList;
class CTcombo;
class CWordList;

// The kinds of the word-browsing lesson; the test lessons store 2 and higher.
inline constexpr int kKindListBrowse = 0;
inline constexpr int kKindWordByWord = 1;

// The refusal of read-along while word-by-word stepping runs.
inline constexpr char kReadAlongWhilePlaying[] = "逐词浏览必须在暂停时才可以跟读";

class CQMTL5 : public COprMenu {
 public:
  // `title` is the application's current title, which names the kind.
  CQMTL5(CEngineApp& app, CLearnerApp& learner, const CString* title);
  ~CQMTL5() override;
  CQMTL5(const CQMTL5&) = delete;
  CQMTL5& operator=(const CQMTL5&) = delete;

  // Empty here; the test lessons judge their answers.
  virtual void CheckAnswer(CDC* dc, const CString& answer);

  // The start by the view's lesson-start message; the test lessons start
  // with it and go on with their own, unless it did not start (m_bStarted).
  virtual void StartLesson();
  void StartSmartReview();

  // The menu performer's click, then the lesson's command of the action
  // text; the text, or the refusal of read-along.
  CString OnButtonCommand(CDC* dc, int x, int y) override;
  // The lesson's command of an action text, as after a click.
  CString RunCommand(const CString& text);
  void OnTimer() override;
  void Draw(CDC* dc) override;
  int HitNotebookButton(int x, int y) override { return CGroupWords::HitNotebookButton(x, y); }
  BOOL AddWordToNotebook(COleDataObject* data, DWORD effect, CPoint point) override;
  // A click in the word list: that word becomes the current one and its
  // example sentences are shown (once per row).
  virtual void OnWordSelected(int row);
  // Enter in the group box: that group is loaded.
  virtual void OnGoToGroup();
  // Enter in a position box a page provides: that word becomes the current one.
  virtual void OnGoToWord();
  // Enter in an answer box of a test lesson (`mode`: the box's notify mode).
  virtual void OnAnswerEntered(int /*mode*/) {}

  void SaveWordRecords();
  void LoadSettings();
  void SaveSettings();
  // Seconds per word; out-of-range values (an absent key reads 0) give 3.
  static int ClampSpeed(int seconds) { return seconds >= 1 && seconds <= 60 ? seconds : 3; }
  // The speed from the speed box, and timer 5 set to it.
  void ApplySpeed();
  // Fills the word page with the word of row m_nPos - 1 and runs it again.
  void BuildLessonScript();
  void LoadExampleSentences(const CString& word);
  // Plays the clip of row `row` from the clip cache, when the sound is on.
  void PlayListWordSound(int row);
  // The same, asked for by the learner: a missing sound library is said.
  void SayListWord(int row);

  // The 1-based number in the study order of word `pos` of group `group`.
  int AbsoluteWord(int group, int pos) const { return (group - 1) * m_nPerGroup + pos; }
  // The width of the progress strip for the current place: 0 without rows.
  int ProgressWidth() const;

  CLessonWordList& Rows() { return m_rows; }
  CWordList* WordList() { return m_pListWords.get(); }
  CSentList* SentenceList() { return m_pListSents.get(); }
  CEditf* GroupBox() { return m_pEditGroup.get(); }
  CEditf* PositionBox() { return m_pEditPos.get(); }
  CTcombo* SpeedBox() { return m_pComboSpeed.get(); }
  // The word, phonetic and meaning effect boxes (null before the word page).
  std::array<CTcombo*, 3> EffectBoxes() {
    return {m_pComboWordEffect.get(), m_pComboSymbolEffect.get(), m_pComboMeaningEffect.get()};
  }
  CPopwnd* WordPage() { return m_pPopWord.get(); }
  CExampleSentences& Sentences() { return m_sentences; }

  // Members, as the later lessons read them.
  // False after a start whose group could not be loaded: the lesson was
  // left again at once.
  bool m_bStarted = false;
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
  CRect m_rcWordEffect{237, 472, 345, 592};
  CRect m_rcSymbolEffect{396, 472, 505, 592};
  CRect m_rcMeaningEffect{557, 472, 665, 592};
  short m_nForgottenPerGroup = 0;
  int m_bSpellRecall = 0;
  int m_bMeaningRecall = 0;
  const int m_nPageOffset = 11;
  CString m_strBookmarks;
  std::vector<int> m_arrBookmarks;
  int m_nBookmark = -1;
  CDib m_dibProgress;
  // The word list's display switches, kept while no list window exists.
  int m_bUpcase = 0;
  int m_bSymbol = 1;
  int m_bSound = 1;

  // How long read-along records, and how long it waits after the model word.
  DWORD m_dwReadAlongMs = 2000;

  static constexpr UINT_PTR kStepTimer = 5;
  static constexpr int kSentenceListId = 101;
  static constexpr int kWordListId = 102;
  static constexpr int kSpeedBoxId = 103;
  static constexpr int kMeaningEffectId = 104;
  static constexpr int kGroupBoxId = 1201;
  // The strip of the view the progress picture is drawn in.
  static constexpr int kProgressX = 194;
  static constexpr int kProgressY = 425;
  static inline const CRect kProgressStrip{194, 424, 686, 439};

 protected:
  void CreateLists();
  void LoadGroupWords(int first);
  // The lesson's windows and timer go; the settings are written.
  void TearDown();
  // A start that cannot show its words: the teardown, and back to the page
  // the lesson was started from.
  void AbandonStart();
  // The exit: the ratings into the review records, the place into the
  // study settings row, then the teardown.
  void Exit();
  // Parses "n1,n2,..," into the bookmarks; a last piece without "," is dropped.
  void ParseBookmarks();
  void CountGroups();
  void CreateGroupBox();
  void CreateSpeedBox();
  // The pop-up word page and its three effect boxes, once per run.
  void CreateWordPopup();
  // Shows (1) or hides (0) the word page, the speed box and the effect boxes.
  void ShowWordByWordControls(int show);
  bool OpenLearnerDatabase();
  // The start's common end: the kind's controls, the group box, the paint.
  void ShowStartedLesson();
  // The review records keep the rows shown so far; then group `group` is
  // loaded from its first word.
  void LoadGroup(int group);
  void ShowGroupNumber(int number);
  // Sets columns 3 and 4 of every row from the recall switches.
  void SetRecallColumns();
  void RedrawList();

  // The commands of the action texts.
  void InsertBookmark();
  void StepBookmark(int step);
  void JumpToWord(int word);
  void ShowListPage();
  void ShowWordPage();
  void StepWord(int step);
  void StopStepping();
  void Play();
  void ChangeGroup(int step);
  CString ReadAlong(const CString& text);
  // "TOMP3": the clips of the group's words into a folder the learner
  // chooses, with their lyric files; only while nothing steps.
  void ExportWordsToMp3();
  // A text's width in the sentence list's font.
  int SentenceTextWidth(const CString& text);

  CEngineApp& m_app;
  CLearnerApp& m_learner;
  const CString* m_pTitle;
  CLessonWordList m_rows;
  CGroupWords m_loader{m_rows};
  CListWordSounds m_clips;
  CExampleSentences m_sentences;
  std::unique_ptr<CWordList> m_pListWords;
  std::unique_ptr<CSentList> m_pListSents;
  std::unique_ptr<CEditf> m_pEditGroup;
  // A position box: the lesson never makes its window, a page may provide one.
  std::unique_ptr<CEditf> m_pEditPos;
  std::unique_ptr<CTcombo> m_pComboSpeed;
  std::unique_ptr<CTcombo> m_pComboWordEffect;
  std::unique_ptr<CTcombo> m_pComboSymbolEffect;
  std::unique_ptr<CTcombo> m_pComboMeaningEffect;
  // The pop-up word page: the object that names its page, and its window.
  CQMPopwnd m_popObject;
  std::unique_ptr<CPopwnd> m_pPopWord;
  CImageList m_rowHeight;   // only makes the word rows 20 pixels high
  CImageList m_sentHeight;  // only sets the sentence rows' height
  CFont m_fontLarge;
  CFont m_fontSmall;
  CBrush m_brWhite;
};
