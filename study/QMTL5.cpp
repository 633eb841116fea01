/*
 * Carries a word-browsing lesson from its start to its exit. StartLesson takes the place and
 * grouping from the last userrecord row, or hands over to StartSmartReview, which takes the
 * grouping from the ini file; both then count the groups, make the lists, load one group and end
 * in ShowStartedLesson. The rows in m_rows are shared: the loader fills them, the word list shows
 * them, and the sounds and the review records read them. The place m_nPos counts from 1 while rows
 * count from 0, so the current word is row m_nPos - 1. Exit must write ratings and place before
 * TearDown closes the connection.
 */
#include "study/QMTL5.h"

#include <cstdio>

#include "accounts/LearnerApp.h"
#include "accounts/LearnerDatabases.h"
#include "accounts/PoLED.h"
#include "engine/EngineApp.h"
#include "media/controls/Editf.h"
#include "media/controls/Tcombo.h"
#include "media/menu/MenuItem.h"
#include "platform/base/File.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Numbers.h"
#include "platform/base/Profile.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/Wnd.h"
#include "runtime/CueSound.h"
#include "runtime/Popwnd.h"
#include "study/WordList.h"

namespace {

// Text fields read "" and number fields 0 when the value is empty or null.
CString VariantToString(const _variant_t& value) { return VariantToCString(value); }
short VariantToShort(const _variant_t& value) { return static_cast<short>(atoi(VariantToCString(value))); }

// The switches of the lesson's section, in the order they are written.
struct SettingKey {
  const char* key;
  const char* caption;  // the button that shows the switch; none for the speed
  // The sound switch's button is captioned either way: "读音" is the word its
  // toggle command answers to, "发音" the older name of the same switch.
  const char* otherCaption = nullptr;
};
// LoadSettings and SaveSettings pair these entries with their own value arrays by index, so a new
// or moved entry must change in all three places. The speed stays last because the button loop
// stops before it.
constexpr SettingKey kSettings[] = {{"bworddelay", "拼写回想"}, {"bupcase", "大写"},
                                    {"bwmdelay", "词义回想"},   {"bsymbol", "音标"},
                                    {"bsound", "发音", "读音"}, {"speed", nullptr}};

// The caption must not be null, so callers pass only the first five settings.
bool ShowsSetting(const SettingKey& setting, const CString& action) {
  return action == setting.caption || (setting.otherCaption && action == setting.otherCaption);
}

const char* TrueFalse(int value) { return value ? "true" : "false"; }

}  // namespace

// The constructor only prepares objects; the database is opened by StartLesson. The sentence
// object measures text through a callback that holds this, which is one reason the lesson cannot
// be copied.
CQMTL5::CQMTL5(CEngineApp& app, CLearnerApp& learner, const CString* title)
    : m_app(app),
      m_learner(learner),
      m_pTitle(title),
      m_clips(app),
      m_sentences(CString(), [this](const CString& text) { return SentenceTextWidth(text); }),
      m_pEditPos(std::make_unique<CEditf>()),
      m_popObject(&app) {
  // Both objects exist from here on but are closed, so later code can test State without opening
  // anything first.
  m_conn.CreateInstance("ADODB.Connection");
  m_rs.CreateInstance("ADODB.Recordset");
  m_fontLarge.CreateFont(18, 9, 0, 0, 300, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, 2, "宋体");
  m_fontSmall.CreateFont(16, 8, 0, 0, 500, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, 2, "宋体");
  m_brWhite.CreateSolidBrush(0xFFFFFF);
}

CQMTL5::~CQMTL5() {
  m_arrBookmarks.clear();
  if (m_conn && m_conn->State != adStateClosed) m_conn->Close();
  // The clip cache of the last group is of no use to the next run.
  m_clips.EmptyCache();
}

void CQMTL5::CheckAnswer(CDC* /*dc*/, const CString& /*answer*/) {}

// Builds the path from the work folder and the user name. On failure the learner sees the
// provider's description and the caller must stop, since the connection is then closed.
bool CQMTL5::OpenLearnerDatabase() {
  m_strUserDb = LearnerDatabasePath(m_learner.GetWorkDir(), m_learner.GetUserName());
  // A run that did not reach the exit left the connection open: reopen it.
  if (m_rs->State != adStateClosed) m_rs->Close();
  // The record set is closed before its connection, the same order TearDown keeps.
  if (m_conn->State != adStateClosed) m_conn->Close();
  try {
    m_conn->Open(_bstr_t(PlainConnectString(m_strUserDb)), "", "", adModeUnknown);
  } catch (const _com_error& e) {
    Warn(static_cast<const char*>(e.Description()), "警告");
    return false;
  }
  return true;
}

// Clears m_bStarted so that a test lesson built on StartLesson does not go on. The teardown runs
// in any case; the way back needs a view, a loaded menu and a page in the history.
void CQMTL5::AbandonStart() {
  m_bStarted = false;
  TearDown();
  // Back to the page the lesson was started from, as its exit button goes.
  if (!m_hView || !m_pMenu || !m_pMenu->m_bLoaded || m_history.empty()) return;
  CClientDC dc(CWnd::FromHandle(m_hView));
  LeaveLesson(&dc);
}

// The title changes the kind only when it is one of the two browsing captions, so a test lesson
// keeps the kind it stored before calling this.
void CQMTL5::StartLesson() {
  m_bStarted = true;
  if (m_pTitle && *m_pTitle == "逐词浏览") m_nKind = kKindWordByWord;
  if (m_pTitle && *m_pTitle == "列表浏览") m_nKind = kKindListBrowse;
  if (m_nKind <= kKindWordByWord) m_rcGroupBox = m_rcGroupBoxHome;
  if (!OpenLearnerDatabase()) return;
  // Review keeps the connection just opened but reads nothing from userrecord; Exit likewise
  // leaves that table alone for this study kind.
  if (m_learner.GetStudyKind() == "复习") {
    StartSmartReview();
    return;
  }
  try {
    m_rs->Open(_variant_t("select * from userrecord"), m_conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic,
               adCmdText);
  } catch (const _com_error&) {
    Warn("无法打开用户记录表。", "提示");
    m_conn->Close();
    return;
  }
  // These defaults serve a learner whose userrecord is empty. When a field fails to read, the
  // fields after it keep their defaults too, because one try block covers them all.
  CString book = "默认书库&&XKB";
  m_strOrder = "按书中顺序";
  m_bGrouped = 0;
  m_bAddForgotten = 0;
  m_nPerGroup = 20;
  m_nTotal = 55;
  m_nGroup = 1;
  int savedPos = 0;
  m_strBookmarks.Empty();
  try {
    if (!(m_rs->adoEOF && m_rs->BOF)) {
      // The last row is the one in force; Exit moves to the same row to write the place back.
      m_rs->MoveLast();
      book = VariantToString(m_rs->GetCollect("本次选择书库"));
      m_strOrder = VariantToString(m_rs->GetCollect("出题顺序"));
      m_bGrouped = VariantToShort(m_rs->GetCollect("是否分组"));
      m_bAddForgotten = VariantToShort(m_rs->GetCollect("添加遗忘词"));
      m_nPerGroup = VariantToShort(m_rs->GetCollect("每组题数"));
      m_nTotal = VariantToShort(m_rs->GetCollect("总单词数"));
      m_nGroup = VariantToShort(m_rs->GetCollect("当前组"));
      savedPos = VariantToShort(m_rs->GetCollect("当前位置"));
      m_strBookmarks = VariantToString(m_rs->GetCollect("书签"));
    }
  } catch (const _com_error& e) {
    Warn(static_cast<const char*>(e.Description()), "警告");
  }
  m_rs->Close();
  // The stored value joins book name and table with "&&": "默认书库&&XKB" gives the name 默认书库 and the
  // table XKB. Without the separator the whole text is the name and the table stays empty.
  const int split = book.Find("&&");
  m_strBookName = split < 0 ? book : book.Left(split);
  m_strBookTable = split < 0 ? CString() : book.Mid(split + 2);
  ParseBookmarks();
  // Must run before AbsoluteWord, because it may replace m_nPerGroup, which that calculation
  // multiplies by.
  CountGroups();
  if (m_nGroup < 1) m_nGroup = 1;
  m_nForgottenOffset = 0;
  CreateLists();
  // Passes the group's first word as its number in the whole study order: with 20 words per group,
  // group 3 starts at (3 - 1) * 20 + 1 = 41.
  LoadGroupWords(AbsoluteWord(m_nGroup, 1));
  if (m_loader.m_bLoadFailed) {
    // The learner was told why; an empty lesson would only say "0 words".
    AbandonStart();
    return;
  }
  // Set only now because LoadGroupWords overwrites m_nPos with the loader's own position.
  m_nPos = savedPos;
  ShowStartedLesson();
  const CString progress = m_learner.GetWorkDir() + "\\zaz\\bmp\\选择\\e-progress.bmp";
  if (!ProgramFileExists(progress)) return;
  CFile file;
  if (file.Open(progress, CFile::modeRead)) {
    m_dibProgress.Read(&file);
    file.Close();
  }
  LoadSettings();
}

void CQMTL5::StartSmartReview() {
  const CString ini = m_learner.GetIniPath();
  auto read = [&ini](const char* key) {
    char buffer[16] = {};
    GetPrivateProfileString("EBHS", key, "<none>", buffer, sizeof buffer, ini);
    return CString(buffer);
  };
  m_strOrder = read("wordorder");
  m_bGrouped = static_cast<short>(atoi(read("bgroup")));
  m_nPerGroup = static_cast<short>(atoi(read("wordnumber")));
  m_nTotal = static_cast<short>(atoi(read("totalnumber")));
  m_bAddForgotten = 0;
  m_strBookmarks.Empty();
  // Bookmarks of the book studied before are no positions in the review order.
  m_arrBookmarks.clear();
  m_nBookmark = -1;
  m_strBookName = "智能复习";
  CountGroups();
  m_nGroup = 1;
  m_nForgottenOffset = 0;
  CreateLists();
  LoadGroupWords(AbsoluteWord(m_nGroup, 1));
  if (m_loader.m_bLoadFailed) {
    AbandonStart();
    return;
  }
  m_nPos = 0;
  ShowStartedLesson();
}

// Expects the lists to exist and the group to be loaded with m_nPos set. Kinds of 2 and higher get
// only the group box and the repaint here.
void CQMTL5::ShowStartedLesson() {
  if (m_nKind == kKindWordByWord) {
    // A place before the first word (a new learner's) shows the first word,
    // not an empty card.
    if (m_nPos < 1) m_nPos = 1;
    // The lesson file opens on its list page; word by word has a page of its
    // own. Opening a page stops every page's effects, so it comes before the
    // word page is filled: the word's texts appear through their effects.
    if (m_pMenu && m_pMenu->m_bLoaded && m_pMenu->m_strMenuName == "mainmenu" && m_hView) {
      CClientDC dc(CWnd::FromHandle(m_hView));
      OpenMenuPage(&dc, "menu_pw");
    }
    CreateWordPopup();
    BuildLessonScript();
  }
  if (m_nKind <= kKindWordByWord) {
    CreateSpeedBox();
    ApplySpeed();
  }
  if (m_nKind == kKindListBrowse) {
    if (m_pListWords && m_pListWords->m_hWnd) {
      m_pListWords->ShowWindow(SW_SHOW);
      // Asks for a row beyond the current word so that the words after it come into view. The list
      // is 274 pixels high with rows of 20, which makes 13 full rows; when it scrolls down to row
      // m_nPos + 11 at the bottom, row m_nPos - 1, the current word, stands at the top.
      m_pListWords->EnsureVisible(m_nPos + m_nPageOffset, FALSE);
    }
    m_bPaused = 1;
  } else if (m_nKind == kKindWordByWord) {
    // The sentences stand under the word page, as after the page's own button.
    if (m_pListSents && m_pListSents->m_hWnd) m_pListSents->MoveWindow(&m_rcSentListPopup);
    ShowWordByWordControls(1);
    PlayListWordSound(m_nPos - 1);
    m_bPaused = 0;
  }
  CreateGroupBox();
  if (m_hView) InvalidateRect(m_hView, nullptr, TRUE);
}

// Each number counts only when a comma follows it: "3,17," gives 3 and 17, but "3,17" gives 3
// alone. Exit writes a comma after every bookmark to match. m_nBookmark becomes the index of the
// first bookmark, or -1 when there is none.
void CQMTL5::ParseBookmarks() {
  // Emptied first: a second start in one run would otherwise store every
  // bookmark twice at the exit.
  m_arrBookmarks.clear();
  m_nBookmark = -1;
  int from = 0;
  for (int comma; (comma = m_strBookmarks.Find(',', from)) >= 0; from = comma + 1)
    m_arrBookmarks.push_back(atoi(m_strBookmarks.Mid(from, comma - from)));
  if (!m_arrBookmarks.empty()) m_nBookmark = 0;
}

void CQMTL5::CountGroups() {
  // A per-group count of 0 or less cannot form groups: the book is then
  // studied in blocks as when it is not grouped.
  if (m_bGrouped && m_nPerGroup > 0) {
    // Rounds up so that a short last group counts: 55 words at 20 per group give (55 + 19) / 20 =
    // 3 groups, the last with 15 words.
    m_nGroupCount = static_cast<short>((m_nTotal + m_nPerGroup - 1) / m_nPerGroup);
  } else {
    // The block size replaces the stored count, so AbsoluteWord and the loader work in blocks of
    // 1000 as well; 55 words then form one block.
    m_nPerGroup = 1000;
    m_nGroupCount = static_cast<short>((m_nTotal + 999) / 1000);
  }
}

// Can run again in the same run: an old window is destroyed before its object is replaced. Without
// a view the list objects are still made, only windowless, so code that uses them tests m_hWnd.
void CQMTL5::CreateLists() {
  if (m_pListWords && m_pListWords->m_hWnd) m_pListWords->DestroyWindow();
  m_pListWords = std::make_unique<CWordList>(m_app, m_learner.GetWordSoundDir(), &m_rows);
  // A new list object starts without the lesson's display switches, so they are handed over each
  // time.
  m_pListWords->m_bUpcase = m_bUpcase;
  m_pListWords->m_bSymbol = m_bSymbol;
  m_pListWords->m_bSound = m_bSound;
  if (m_nKind <= kKindWordByWord) {
    if (m_pListSents && m_pListSents->m_hWnd) m_pListSents->DestroyWindow();
    m_pListSents = std::make_unique<CSentList>(m_app, m_learner.GetSentenceSoundDir());
  }
  CWnd* view = m_hView ? CWnd::FromHandle(m_hView) : nullptr;
  if (!view) return;
  const DWORD style = WS_CHILD | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER;
  if (m_pListWords->Create(style, m_rcWordList, view, kWordListId)) {
    // The image list must be emptied before Create, as a second start finds it already filled.
    m_rowHeight.DeleteImageList();
    m_rowHeight.Create(1, 20, ILC_COLOR8 | ILC_MASK, 1, 1);
    m_pListWords->SetImageList(&m_rowHeight, LVSIL_SMALL);
    const int widths[CLessonWordList::kColumns] = {120, 230, 150};
    for (int c = 0; c < CLessonWordList::kColumns; ++c) m_pListWords->InsertColumn(c, "", LVCFMT_LEFT, widths[c]);
  }
  // The sentence list is visible from the start, while the word list is created hidden and shown
  // by ShowStartedLesson only when browsing by list.
  if (m_nKind <= kKindWordByWord && m_pListSents->Create(style | WS_VISIBLE, m_rcSentList, view, kSentenceListId)) {
    m_pListSents->InsertColumn(0, "", LVCFMT_LEFT, 456);
    m_pListSents->InsertColumn(1, "", LVCFMT_LEFT, 0);
  }
}

// Copies the lesson's state into the loader, lets it fill m_rows, and copies back what it worked
// out. It reports nothing itself: a caller that cares about failure reads m_loader.m_bLoadFailed
// afterwards.
void CQMTL5::LoadGroupWords(int first) {
  m_loader.m_strWorkDir = m_learner.GetWorkDir();
  m_loader.m_strStudyKind = m_learner.GetStudyKind();
  m_loader.m_strBookName = m_strBookName;
  m_loader.m_strBookTable = m_strBookTable;
  m_loader.m_conn = m_conn;
  m_loader.m_nPerGroup = m_nPerGroup;
  m_loader.m_bSpellRecall = m_bSpellRecall != 0;
  m_loader.m_bMeaningRecall = m_bMeaningRecall != 0;
  m_loader.m_nBookmark = m_nBookmark;
  m_loader.m_arrBookmarks = m_arrBookmarks;
  m_loader.m_bAddForgotten = m_bAddForgotten != 0;
  m_loader.m_nGroupCount = m_nGroupCount;
  m_loader.m_nForgottenOffset = m_nForgottenOffset;
  m_loader.LoadGroupWords(first);
  // The offset goes in and comes back, so it carries over from one load to the next; both starts
  // reset it to 0.
  m_nForgottenOffset = m_loader.m_nForgottenOffset;
  m_nForgottenCount = static_cast<short>(m_loader.m_nForgottenCount);
  m_nForgottenPerGroup = static_cast<short>(m_loader.m_nForgottenPerGroup);
  m_nPos = m_loader.m_nPos;
  if (m_pListWords) {
    // The list window has to follow the new row count before it is repainted.
    m_pListWords->SyncRows();
    if (m_pListWords->m_hWnd) m_pListWords->Invalidate(TRUE);
  }
  // The rows are new: a click on any of them shows its sentences, and the
  // clip cache speaks the words now on screen.
  m_sentences.ForgetSelection();
  std::vector<CString> words;
  for (int row = 0; row < m_rows.GetItemCount(); ++row) words.push_back(m_rows.GetItemText(row, 0));
  m_clips.ExtractListWordSounds(words);
}

// The sound switch is passed on at each call, so a change takes effect with the next word. A row
// without a word plays nothing.
void CQMTL5::PlayListWordSound(int row) {
  m_clips.m_bSound = m_bSound;
  const CString word = m_rows.GetItemText(row, WordColumn::Word);
  if (!word.IsEmpty()) m_clips.PlayListWordSound(word);
}

void CQMTL5::SayListWord(int row) {
  m_clips.m_bSound = m_bSound;
  const CString word = m_rows.GetItemText(row, WordColumn::Word);
  if (!word.IsEmpty()) m_clips.SayWord(word);
}

void CQMTL5::CreateGroupBox() {
  if (m_pEditGroup && m_pEditGroup->m_hWnd) m_pEditGroup->DestroyWindow();
  m_pEditGroup = std::make_unique<CEditf>();
  CWnd* view = m_hView ? CWnd::FromHandle(m_hView) : nullptr;
  if (!view) return;
  // Mode and target are set before Create, so the box has both from its first message on.
  m_pEditGroup->m_nMode = 1;
  m_pEditGroup->m_hTarget = m_hView;
  if (!m_pEditGroup->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, m_rcGroupBox, view, kGroupBoxId)) return;
  ShowGroupNumber(m_bGrouped ? m_nGroup : 1);
}

void CQMTL5::ShowGroupNumber(int number) {
  if (!m_pEditGroup) return;
  CString text;
  text.Format("%d", number);
  m_pEditGroup->SetWindowText(text);
}

void CQMTL5::CreateSpeedBox() {
  if (m_pComboSpeed && m_pComboSpeed->m_hWnd) m_pComboSpeed->DestroyWindow();
  m_pComboSpeed = std::make_unique<CTcombo>();
  if (CWnd* view = m_hView ? CWnd::FromHandle(m_hView) : nullptr)
    m_pComboSpeed->Create(WS_CHILD | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, m_rcSpeedCombo, view, kSpeedBoxId);
  // Entry i holds the number i + 1, so a speed is selected by index seconds - 1. Clamping first
  // keeps that index within 0..59: a stored 0 becomes 3 and selects index 2.
  for (int seconds = 1; seconds <= 60; ++seconds) {
    CString text;
    text.Format("%d", seconds);
    m_pComboSpeed->AddString(text);
  }
  m_nSpeed = ClampSpeed(m_nSpeed);
  m_pComboSpeed->SetCurSel(m_nSpeed - 1);
}

// Grows in proportion to the place, up to 8 pixels more than the picture's own width. With a
// picture 484 wide, word 30 of 60 gives 492 * 30 / 60 = 246. A negative place gives 0.
int CQMTL5::ProgressWidth() const {
  const int rows = m_rows.GetItemCount();
  if (rows <= 0) return 0;
  const int width = static_cast<int>((m_dibProgress.GetDimensions().cx + 8) * static_cast<double>(m_nPos) / rows);
  return width > 0 ? width : 0;
}

// The two help pages show neither the book name nor the progress strip. Font, background mode and
// stretch mode are put back, because the caller's device context is used and m_fontLarge must not
// stay selected in it.
void CQMTL5::Draw(CDC* dc) {
  if (!dc) return;
  CFont* oldFont = dc->SelectObject(&m_fontLarge);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const CString page = m_pMenu ? m_pMenu->m_strMenuName : CString();
  if (page != "helplb" && page != "helpzc") dc->TextOut(175, 20, m_strBookName);
  const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
  CString count;
  count.Format("%d", m_nGroupCount);
  CRect groups(78, 428, 105, 448);
  dc->DrawText(count, &groups, format);
  CRect user(45, 504, 133, 521);
  dc->DrawText(m_learner.GetUserName(), &user, format);
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldFont);
  // An empty group has no place to show.
  if (m_nKind == kKindWordByWord && page != "helplb" && page != "helpzc") {
    if (const int width = ProgressWidth(); width > 0) {
      const int oldStretch = dc->SetStretchBltMode(COLORONCOLOR);
      m_dibProgress.Draw(dc, kProgressX, kProgressY, width, m_dibProgress.GetDimensions().cy);
      dc->SetStretchBltMode(oldStretch);
    }
  }
}

// Connection and book name are refreshed here because the loader keeps its own copies, last set
// when a group was loaded.
BOOL CQMTL5::AddWordToNotebook(COleDataObject* data, DWORD effect, CPoint point) {
  m_loader.m_conn = m_conn;
  m_loader.m_strBookName = m_strBookName;
  return m_loader.AddWordToNotebook(data, effect, point) ? TRUE : FALSE;
}

// Needs the open connection and does nothing without it, so it has to come before TearDown. The
// event is logged only when the update reports success.
void CQMTL5::SaveWordRecords() {
  if (m_conn->State == adStateClosed) return;
  CPoLED records(m_learner.GetIniPath());
  records.SetBookName(m_strBookName);
  records.SetConnection(m_conn);
  if (records.UpdateWordRecord(&m_rows)) EventLog::Write("saved", {EventLog::Number(m_rows.GetItemCount())});
}

// With the connection already closed, nothing is recorded and only the teardown runs.
void CQMTL5::Exit() {
  if (m_conn->State != adStateClosed) {
    SaveWordRecords();
    if (m_learner.GetStudyKind() != "复习") {
      // The text is written even when empty, so that removed bookmarks stay removed.
      CString bookmarks;
      for (int mark : m_arrBookmarks) {
        CString piece;
        piece.Format("%d,", mark);
        bookmarks += piece;
      }
      m_strBookmarks = bookmarks;
      try {
        m_rs->Open(_variant_t("userrecord"), m_conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
        if (!(m_rs->adoEOF && m_rs->BOF)) {
          m_rs->MoveLast();
          // Ungrouped study leaves the stored group number as it was.
          if (m_bGrouped) m_rs->PutCollect("当前组", _variant_t(static_cast<short>(m_nGroup)));
          m_rs->PutCollect("当前位置", _variant_t(static_cast<short>(m_nPos)));
          m_rs->PutCollect("书签", _variant_t(bookmarks));
          m_rs->Update();
        }
        m_rs->Close();
      } catch (const _com_error&) {
        // The place is lost, but the lesson still goes: its timer and windows
        // must not outlive it.
        Warn("无法打开用户记录表。", "提示");
      }
    }
  }
  TearDown();
}

// Also serves a start that failed halfway, so each window and connection is tested first. Windows
// are destroyed, but the list and box objects stay until the next start replaces them.
void CQMTL5::TearDown() {
  // An error during Exit can leave the record set open; it is closed here, ahead of its
  // connection.
  if (m_rs && m_rs->State != adStateClosed) m_rs->Close();
  if (m_conn->State != adStateClosed) m_conn->Close();
  if (m_hView) ::KillTimer(m_hView, kStepTimer);
  if (m_pListWords && m_pListWords->m_hWnd) m_pListWords->DestroyWindow();
  if (m_nKind <= kKindWordByWord && m_pListSents && m_pListSents->m_hWnd) m_pListSents->DestroyWindow();
  if (m_pEditGroup && m_pEditGroup->m_hWnd) m_pEditGroup->DestroyWindow();
  ShowWordByWordControls(0);
  if (m_pComboSpeed && m_pComboSpeed->m_hWnd) m_pComboSpeed->DestroyWindow();
  SaveSettings();
}

// The rows carry the switches as the texts "true" and "false", so rows already loaded must be
// rewritten when a switch changes.
void CQMTL5::SetRecallColumns() {
  for (int row = 0; row < m_rows.GetItemCount(); ++row) {
    m_rows.SetItemText(row, WordColumn::MeaningRecall, TrueFalse(m_bMeaningRecall));
    m_rows.SetItemText(row, WordColumn::SpellRecall, TrueFalse(m_bSpellRecall));
  }
}

void CQMTL5::RedrawList() {
  if (m_pListWords && m_pListWords->m_hWnd) m_pListWords->Invalidate(TRUE);
}

// Reads the switches and then brings the word list, the menu buttons and the loaded rows in line
// with them. An absent key reads as 0, which turns a switch off and makes the speed 3.
void CQMTL5::LoadSettings() {
  const CString ini = m_learner.GetIniPath();
  // The order must be that of kSettings.
  int* members[] = {&m_bSpellRecall, &m_bUpcase, &m_bMeaningRecall, &m_bSymbol, &m_bSound, &m_nSpeed};
  for (int i = 0; i < 6; ++i) {
    char buffer[64] = {};
    GetPrivateProfileString("QMTL5", kSettings[i].key, "<none>", buffer, sizeof buffer, ini);
    *members[i] = atoi(CString(buffer));
  }
  m_nSpeed = ClampSpeed(m_nSpeed);
  if (m_pListWords) {
    m_pListWords->m_bUpcase = m_bUpcase;
    m_pListWords->m_bSymbol = m_bSymbol;
    m_pListWords->m_bSound = m_bSound;
  }
  if (m_pMenu) {
    for (int g = 0; g < CMMenu::kMaxGroups; ++g)
      for (CMenuItem* button : m_pMenu->m_groups[g]) {
        if (!button) continue;
        // The action text as the lesson's commands receive it: a view
        // command's "ACT_" is not part of it.
        CString action = button->m_strAction;
        // Only a leading "ACT_" is cut, so the rest can be compared with the captions.
        if (action.Left(4) == "ACT_") action = action.Mid(4);
        for (int i = 0; i < 5; ++i)
          if (ShowsSetting(kSettings[i], action)) button->m_nState = static_cast<BYTE>(*members[i] * 4);
      }
  }
  SetRecallColumns();
  RedrawList();
}

// Without an ini path nothing is written. The speed is clamped on the way out, so the file
// receives a value within 1..60.
void CQMTL5::SaveSettings() {
  const CString ini = m_learner.GetIniPath();
  if (ini.IsEmpty()) return;
  const int values[] = {m_bSpellRecall, m_bUpcase, m_bMeaningRecall, m_bSymbol, m_bSound, ClampSpeed(m_nSpeed)};
  for (int i = 0; i < 6; ++i) {
    CString text;
    text.Format("%d", values[i]);
    WritePrivateProfileString("QMTL5", kSettings[i].key, text, ini);
  }
}
