#include "study/QMTL5.h"

#include <cstdio>

#include "accounts/LearnerApp.h"
#include "accounts/LearnerDatabases.h"
#include "accounts/PoLED.h"
#include "engine/EngineApp.h"
#include "media/controls/Editf.h"
#include "media/menu/MenuItem.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Numbers.h"
#include "platform/base/Profile.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/Wnd.h"
#include "runtime/CueSound.h"
#include "study/WordList.h"

namespace {

// Text fields read "" and number fields 0 when the value is empty or null.
CString VariantToString(const _variant_t& value) { return VariantToCString(value); }
short VariantToShort(const _variant_t& value) { return static_cast<short>(atoi(VariantToCString(value))); }

// The switches of the lesson's section, in the order they are written.
struct SettingKey {
  const char* key;
  const char* caption;  // the button that shows the switch; none for the speed
};
constexpr SettingKey kSettings[] = {{"bworddelay", "拼写回想"}, {"bupcase", "大写"}, {"bwmdelay", "词义回想"},
                                    {"bsymbol", "音标"},        {"bsound", "发音"},  {"speed", nullptr}};

const char* TrueFalse(int value) { return value ? "true" : "false"; }

}  // namespace

CQMTL5::CQMTL5(CEngineApp& app, CLearnerApp& learner, const CString* title)
    : m_app(app), m_learner(learner), m_pTitle(title), m_clips(app) {
  m_conn.CreateInstance("ADODB.Connection");
  m_rs.CreateInstance("ADODB.Recordset");
  m_fontLarge.CreateFont(18, 9, 0, 0, 300, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, 2, "宋体");
  m_fontSmall.CreateFont(16, 8, 0, 0, 500, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, 2, "宋体");
}

CQMTL5::~CQMTL5() {
  m_arrBookmarks.clear();
  if (m_conn && m_conn->State != adStateClosed) m_conn->Close();
  // The clip cache of the last group is of no use to the next run.
  m_clips.EmptyCache();
}

void CQMTL5::CheckAnswer(CDC* /*dc*/, const CString& /*answer*/) {}

bool CQMTL5::OpenLearnerDatabase() {
  m_strUserDb = LearnerDatabasePath(m_learner.GetWorkDir(), m_learner.GetUserName());
  // A run that did not reach the exit left the connection open: reopen it.
  if (m_rs->State != adStateClosed) m_rs->Close();
  if (m_conn->State != adStateClosed) m_conn->Close();
  try {
    m_conn->Open(_bstr_t(PlainConnectString(m_strUserDb)), "", "", adModeUnknown);
  } catch (const _com_error& e) {
    Warn(static_cast<const char*>(e.Description()), "警告");
    return false;
  }
  return true;
}

void CQMTL5::StartLesson() {
  if (m_pTitle && *m_pTitle == "逐词浏览") m_nKind = kKindWordByWord;
  if (m_pTitle && *m_pTitle == "列表浏览") m_nKind = kKindListBrowse;
  if (m_nKind <= kKindWordByWord) m_rcGroupBox = m_rcGroupBoxHome;
  if (!OpenLearnerDatabase()) return;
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
  const int split = book.Find("&&");
  m_strBookName = split < 0 ? book : book.Left(split);
  m_strBookTable = split < 0 ? CString() : book.Mid(split + 2);
  ParseBookmarks();
  CountGroups();
  if (m_nGroup < 1) m_nGroup = 1;
  m_nForgottenOffset = 0;
  CreateLists();
  LoadGroupWords(AbsoluteWord(m_nGroup, 1));
  m_nPos = savedPos;
  m_nSpeed = ClampSpeed(m_nSpeed);
  if (m_nKind <= kKindWordByWord) ApplySpeed();
  if (m_pListWords) {
    m_pListWords->ShowWindow(SW_SHOW);
    m_pListWords->EnsureVisible(m_nPos + m_nPageOffset, FALSE);
  }
  m_bPaused = 1;
  CreateGroupBox();
  if (m_hView) InvalidateRect(m_hView, nullptr, TRUE);
  if (!ProgramFileExists(m_learner.GetWorkDir() + "\\zaz\\bmp\\选择\\e-progress.bmp")) return;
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
  m_nPos = 0;
  m_nSpeed = ClampSpeed(m_nSpeed);
  if (m_nKind <= kKindWordByWord) ApplySpeed();
  if (m_pListWords) {
    m_pListWords->ShowWindow(SW_SHOW);
    m_pListWords->EnsureVisible(m_nPos + m_nPageOffset, FALSE);
  }
  m_bPaused = 1;
  CreateGroupBox();
  if (m_hView) InvalidateRect(m_hView, nullptr, TRUE);
}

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
    m_nGroupCount = static_cast<short>((m_nTotal + m_nPerGroup - 1) / m_nPerGroup);
  } else {
    m_nPerGroup = 1000;
    m_nGroupCount = static_cast<short>((m_nTotal + 999) / 1000);
  }
}

void CQMTL5::CreateLists() {
  m_pListWords.reset();
  m_pListWords = std::make_unique<CWordList>(m_app, m_app.m_strWorkDir, &m_rows);
  m_pListWords->m_bUpcase = m_bUpcase;
  m_pListWords->m_bSymbol = m_bSymbol;
  m_pListWords->m_bSound = m_bSound;
  CWnd* view = m_hView ? CWnd::FromHandle(m_hView) : nullptr;
  if (!view) return;
  if (!m_pListWords->Create(WS_CHILD | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER,
                            m_rcWordList, view, kWordListId))
    return;
  m_rowHeight.DeleteImageList();
  m_rowHeight.Create(1, 20, ILC_COLOR8 | ILC_MASK, 1, 1);
  m_pListWords->SetImageList(&m_rowHeight, LVSIL_SMALL);
  const int widths[CLessonWordList::kColumns] = {120, 230, 150};
  for (int c = 0; c < CLessonWordList::kColumns; ++c) m_pListWords->InsertColumn(c, "", LVCFMT_LEFT, widths[c]);
}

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
  m_nForgottenOffset = m_loader.m_nForgottenOffset;
  m_nForgottenCount = static_cast<short>(m_loader.m_nForgottenCount);
  m_nForgottenPerGroup = static_cast<short>(m_loader.m_nForgottenPerGroup);
  m_nPos = m_loader.m_nPos;
  if (m_pListWords) {
    m_pListWords->SyncRows();
    if (m_pListWords->m_hWnd) m_pListWords->Invalidate(TRUE);
  }
  std::vector<CString> words;
  for (int row = 0; row < m_rows.GetItemCount(); ++row) words.push_back(m_rows.GetItemText(row, 0));
  m_clips.ExtractListWordSounds(words);
}

void CQMTL5::CreateGroupBox() {
  m_pEditGroup = std::make_unique<CEditf>();
  CWnd* view = m_hView ? CWnd::FromHandle(m_hView) : nullptr;
  if (!view) return;
  m_pEditGroup->m_nMode = 1;
  m_pEditGroup->m_hTarget = m_hView;
  if (!m_pEditGroup->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, m_rcGroupBox, view, kGroupBoxId)) return;
  CString text;
  text.Format("%d", m_bGrouped ? m_nGroup : 1);
  m_pEditGroup->SetWindowText(text);
}

void CQMTL5::ApplySpeed() {
  m_nSpeed = ClampSpeed(m_nSpeed);
  if (!m_hView) return;
  ::KillTimer(m_hView, kStepTimer);
  ::SetTimer(m_hView, kStepTimer, static_cast<UINT>(m_nSpeed) * 1000, nullptr);
}

void CQMTL5::OnTimer() {
  // Word-by-word stepping steps through the pop-up word page, which this
  // lesson does not show yet: list browsing ignores the timer.
}

void CQMTL5::OnWordSelected(int row) {
  if (row >= 0 && row < m_rows.GetItemCount()) m_nPos = row + 1;
}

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
}

BOOL CQMTL5::AddWordToNotebook(COleDataObject* data, DWORD effect, CPoint point) {
  m_loader.m_conn = m_conn;
  m_loader.m_strBookName = m_strBookName;
  return m_loader.AddWordToNotebook(data, effect, point) ? TRUE : FALSE;
}

CString CQMTL5::OnButtonCommand(CDC* dc, int x, int y) {
  const CString text = COprMenu::OnClick(dc, x, y);
  if (m_nKind == kKindListBrowse && m_pListWords) {
    const int mark = m_pListWords->GetSelectionMark();
    m_nPos = mark >= 0 ? mark + 1 : 1;
  }
  m_loader.m_nPos = m_nPos;
  m_loader.RateCurrentWord(text);
  if (text == "QMTLEXIT") Exit();
  return text;
}

void CQMTL5::SaveWordRecords() {
  CPoLED records(m_learner.GetIniPath());
  records.SetBookName(m_strBookName);
  records.SetConnection(m_conn);
  records.UpdateWordRecord(&m_rows);
}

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

void CQMTL5::TearDown() {
  if (m_rs && m_rs->State != adStateClosed) m_rs->Close();
  if (m_conn->State != adStateClosed) m_conn->Close();
  if (m_hView) ::KillTimer(m_hView, kStepTimer);
  if (m_pListWords && m_pListWords->m_hWnd) m_pListWords->DestroyWindow();
  if (m_pEditGroup && m_pEditGroup->m_hWnd) m_pEditGroup->DestroyWindow();
  SaveSettings();
}

void CQMTL5::LoadSettings() {
  const CString ini = m_learner.GetIniPath();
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
      for (CMenuItem* button : m_pMenu->m_groups[g])
        for (int i = 0; i < 5; ++i)
          if (button && button->m_strAction == kSettings[i].caption)
            button->m_nState = static_cast<BYTE>(*members[i] * 4);
  }
  for (int row = 0; row < m_rows.GetItemCount(); ++row) {
    m_rows.SetItemText(row, 4, TrueFalse(m_bMeaningRecall));
    m_rows.SetItemText(row, 3, TrueFalse(m_bSpellRecall));
  }
  if (m_pListWords && m_pListWords->m_hWnd) m_pListWords->Invalidate(TRUE);
}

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
