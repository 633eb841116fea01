// The word-browsing lesson's commands: the action texts of its buttons
// (bookmarks, page switches, stepping, display switches, groups, reading
// and read-along, the export of the group's clips, the exit), the group box
// and a page's position box, and the example sentences of the clicked word.

#include <algorithm>
#include <cstdlib>

#include "accounts/LearnerApp.h"
#include "engine/EngineApp.h"
#include "media/PrivateMessages.h"
#include "media/controls/Editf.h"
#include "platform/base/Clock.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/WindowApi.h"
#include "runtime/Popwnd.h"
#include "study/Mp3Export.h"
#include "study/QMTL5.h"
#include "study/WordList.h"

namespace {

CString Number(int value) {
  CString text;
  text.Format("%d", value);
  return text;
}

}  // namespace

CString CQMTL5::OnButtonCommand(CDC* dc, int x, int y) {
  const CString text = COprMenu::OnClick(dc, x, y);
  if (m_nKind == kKindListBrowse && m_pListWords) {
    const int mark = m_pListWords->GetSelectionMark();
    m_nPos = mark >= 0 ? mark + 1 : 1;
  }
  return RunCommand(text);
}

CString CQMTL5::RunCommand(const CString& text) {
  m_loader.m_nPos = m_nPos;
  m_loader.RateCurrentWord(text);
  if (text == "插入书签") InsertBookmark();
  if (m_nPos > m_nPerGroup) m_nPos = m_nPerGroup;

  if (text == "上一书签") StepBookmark(-1);
  if (text == "下一书签") StepBookmark(1);
  if (text == "mainmenu") ShowListPage();
  if (text == "menu_pw") ShowWordPage();
  if (text == "helplb") {
    SaveSettings();
    if (m_pListWords) m_pListWords->ShowWindow(SW_HIDE);
    if (m_pListSents) m_pListSents->ShowWindow(SW_HIDE);
    LoadSettings();
  }
  if (text == "helpzc") {
    SaveSettings();
    ShowWordByWordControls(0);
    if (m_pListSents) m_pListSents->ShowWindow(SW_HIDE);
    m_nKind = kKindWordByWord;
    m_bPaused = 1;
    LoadSettings();
  }
  if (text == "前一个") StepWord(-1);
  if (text == "后一个") StepWord(1);
  if (text == "停止") StopStepping();
  if (text == "暂停") m_bPaused = 1;
  if (text == "播放") Play();
  if (text == "词义回想" || text == "拼写回想") {
    int& on = text == "词义回想" ? m_bMeaningRecall : m_bSpellRecall;
    on = !on;
    SetRecallColumns();
    RedrawList();
  }
  if (text == "大写" || text == "音标" || text == "读音") {
    int& on = text == "大写" ? m_bUpcase : text == "音标" ? m_bSymbol : m_bSound;
    on = !on;
    if (m_pListWords) {
      m_pListWords->m_bUpcase = m_bUpcase;
      m_pListWords->m_bSymbol = m_bSymbol;
      m_pListWords->m_bSound = m_bSound;
    }
    if (text != "读音") RedrawList();
  }
  if (text == "下一组") ChangeGroup(1);
  if (text == "上一组") ChangeGroup(-1);
  if (text == "朗读单词") SayListWord(m_nPos - 1);
  if (text == "跟读") return ReadAlong(text);
  if (text == "TOMP3") ExportWordsToMp3();
  if (text == "QMTLEXIT") Exit();
  return text;
}

// ---- bookmarks -------------------------------------------------------------------

void CQMTL5::InsertBookmark() {
  if (m_nPos - m_nPerGroup > m_nPageOffset) return;
  if (m_nPos > m_nPerGroup) m_nPos = m_nPerGroup;
  const int word = AbsoluteWord(m_nGroup, m_nPos);
  auto at = std::lower_bound(m_arrBookmarks.begin(), m_arrBookmarks.end(), word);
  m_nBookmark = static_cast<int>(at - m_arrBookmarks.begin());
  if (at != m_arrBookmarks.end() && *at == word) {
    m_arrBookmarks.erase(at);
    m_rows.SetItemText(m_nPos - 1, WordColumn::Mark, "false");
  } else {
    m_arrBookmarks.insert(at, word);
    m_rows.SetItemText(m_nPos - 1, WordColumn::Mark, "true");
  }
  // With the last bookmark gone there is none to step to.
  if (m_arrBookmarks.empty()) m_nBookmark = -1;
  if (m_nBookmark >= static_cast<int>(m_arrBookmarks.size())) m_nBookmark = static_cast<int>(m_arrBookmarks.size()) - 1;
  if (m_pListWords && m_pListWords->m_hWnd) m_pListWords->Invalidate(FALSE);
}

void CQMTL5::StepBookmark(int step) {
  if (m_nBookmark == -1 || m_arrBookmarks.empty()) return;
  const int last = static_cast<int>(m_arrBookmarks.size()) - 1;
  if (!(m_nBookmark == 0 && last == 0)) {
    if (step < 0 && m_nBookmark <= 0) return;
    if (step > 0 && m_nBookmark >= last) return;
    m_nBookmark += step;
  }
  JumpToWord(m_arrBookmarks[static_cast<size_t>(m_nBookmark)]);
}

void CQMTL5::JumpToWord(int word) {
  if (m_nPerGroup <= 0 || word < 1) return;
  const int group = (word - 1) / m_nPerGroup + 1;
  if (group != m_nGroup) LoadGroup(group);
  m_nPos = word - m_nPerGroup * (group - 1);
  if (m_pListWords) m_pListWords->EnsureVisible(m_nPos - 1, TRUE);
  ShowGroupNumber(m_nGroup);
  if (m_nKind == kKindWordByWord) BuildLessonScript();
}

// ---- pages -----------------------------------------------------------------------

void CQMTL5::ShowListPage() {
  SaveSettings();
  m_bPaused = 1;
  LoadSettings();
  if (m_pListWords) m_pListWords->ShowWindow(SW_SHOW);
  if (m_pListSents) {
    m_pListSents->MoveWindow(&m_rcSentList);
    m_pListSents->ShowWindow(SW_SHOW);
  }
  ShowWordByWordControls(0);
}

void CQMTL5::ShowWordPage() {
  if (m_hView) ::KillTimer(m_hView, kStepTimer);
  SaveSettings();
  if (m_pListWords) m_pListWords->ShowWindow(SW_HIDE);
  if (m_pListSents) {
    m_pListSents->MoveWindow(&m_rcSentListPopup);
    m_pListSents->ShowWindow(SW_SHOW);
  }
  CreateWordPopup();
  BuildLessonScript();
  ShowWordByWordControls(1);
  PlayListWordSound(m_nPos - 1);
  m_bPaused = 0;
  LoadSettings();
  if (m_hView) ::SetTimer(m_hView, kStepTimer, static_cast<UINT>(m_nSpeed) * 1000, nullptr);
}

// ---- stepping --------------------------------------------------------------------

void CQMTL5::StepWord(int step) {
  if (step < 0 && m_nPos <= 1) return;
  if (step > 0 && m_nPos >= m_rows.GetItemCount()) return;
  m_nPos += step;
  BuildLessonScript();
  if (m_pPopWord) m_pPopWord->Invalidate();
  PlayListWordSound(m_nPos - 1);
}

void CQMTL5::StopStepping() {
  m_nPos = 1;
  BuildLessonScript();
  if (m_pPopWord) m_pPopWord->Invalidate();
  m_bPaused = 1;
  if (m_hView) ::KillTimer(m_hView, kStepTimer);
}

void CQMTL5::Play() {
  if (m_hView) ::KillTimer(m_hView, kStepTimer);
  if (m_nPos == 1) PlayListWordSound(0);
  m_bPaused = 0;
  if (m_hView) ::SetTimer(m_hView, kStepTimer, static_cast<UINT>(m_nSpeed) * 1000, nullptr);
}

// ---- groups ----------------------------------------------------------------------

void CQMTL5::LoadGroup(int group) {
  // The rows about to go keep their ratings, counts and times in the review
  // records: rows never shown leave nothing there.
  SaveWordRecords();
  m_nGroup = group;
  LoadGroupWords(AbsoluteWord(m_nGroup, 1));
}

void CQMTL5::ChangeGroup(int step) {
  if (step > 0 && m_nGroup >= m_nGroupCount) return;
  if (step < 0 && m_nGroup <= 1) return;
  LoadGroup(m_nGroup + step);
  ShowGroupNumber(m_nGroup);
  if (m_nKind != kKindWordByWord) return;
  if (m_hView) ::KillTimer(m_hView, kStepTimer);
  BuildLessonScript();
  if (m_pPopWord) m_pPopWord->Invalidate();
  PlayListWordSound(m_nPos - 1);
  if (m_hView) ::SetTimer(m_hView, kStepTimer, static_cast<UINT>(m_nSpeed) * 1000, nullptr);
  m_bPaused = 0;
}

void CQMTL5::OnGoToGroup() {
  if (!m_pEditGroup) return;
  CString text;
  m_pEditGroup->GetWindowText(text);
  const int group = atoi(text);
  if (group < 1 || group > m_nGroupCount) {
    ShowGroupNumber(m_bGrouped ? m_nGroup : 1);
  } else {
    m_nGroup = group;
  }
  // The box loads a group afresh: the rows it replaces go without being
  // written into the review records.
  LoadGroupWords(AbsoluteWord(m_nGroup, 1));
  if (m_nKind == kKindWordByWord) BuildLessonScript();
}

void CQMTL5::OnGoToWord() {
  const int count = m_rows.GetItemCount();
  CString text;
  m_pEditPos->GetWindowText(text);
  const int word = atoi(text);
  const int mark = m_pListWords ? m_pListWords->GetSelectionMark() : -1;
  m_nPos = mark >= 0 ? mark + 1 : 1;
  if (word < 1 || word > count) {
    m_pEditPos->SetWindowText(Number(m_nPos));
  } else {
    m_nPos = word;
  }
  if (m_pListWords) m_pListWords->EnsureVisible(m_nPos + m_nPageOffset, FALSE);
}

// ---- read-along ------------------------------------------------------------------

CString CQMTL5::ReadAlong(const CString& text) {
  if (m_nKind != kKindListBrowse && !m_bPaused) {
    // The text goes back as the command's result, and the learner reads it.
    AfxMessageBox(kReadAlongWhilePlaying);
    return kReadAlongWhilePlaying;
  }
  // The application records into its recording file (the work folder's, or
  // a writable folder's when the work folder is read-only).
  const bool recording = m_app.StartRecording(CString()) != FALSE;
  if (recording) {
    Sleep(m_dwReadAlongMs);
    // Stops the voice and the capture; the file is complete when it returns.
    m_app.StopRecording();
  }
  PlayListWordSound(m_nPos - 1);
  // Without a recording there is nothing to play back, and nothing to wait
  // for; the learner is told why nothing was recorded.
  if (!recording) {
    AfxMessageBox("不能录音，请检查录音设备。");
    return text;
  }
  Sleep(m_dwReadAlongMs);
  if (m_hView) ::SendMessage(m_hView, UM_PLAYRECORDING, 0, 0);
  return text;
}

// ---- export ----------------------------------------------------------------------

void CQMTL5::ExportWordsToMp3() {
  // While the words step on the timer the list would change under the export.
  if (!m_bPaused) return;
  CWordListExportSource words(m_rows);
  RunMp3Export(m_learner.GetWorkDir(), words, m_hView ? CWnd::FromHandle(m_hView) : nullptr, "警告");
}

// ---- example sentences -----------------------------------------------------------

void CQMTL5::OnWordSelected(int row) {
  if (row < 0 || row >= m_rows.GetItemCount()) return;
  m_nPos = row + 1;
  if (row == m_sentences.m_nLastRow) return;
  m_sentences.m_nLastRow = row;
  LoadExampleSentences(m_rows.GetItemText(row, WordColumn::Word));
}

int CQMTL5::SentenceTextWidth(const CString& text) {
  if (m_pListSents && m_pListSents->m_hWnd) return m_pListSents->GetTextWidth(text);
  // No list to measure in: the font's half-em of 8 pixels a byte.
  return text.GetLength() * 8;
}

void CQMTL5::LoadExampleSentences(const CString& word) {
  m_sentences.SetWorkDir(m_learner.GetWorkDir());
  m_sentences.LoadExampleSentences(word);
  if (!m_pListSents) return;
  CLessonWordList& rows = m_pListSents->Rows();
  rows.DeleteAllItems();
  for (const SentenceRow& sentence : m_sentences.m_rows) {
    const int row = rows.InsertItem(rows.GetItemCount(), sentence.strText);
    rows.SetItemText(row, 1, sentence.strWavFile);
  }
  m_pListSents->SyncRows();
  if (!m_pListSents->m_hWnd) return;
  if (m_sentences.RowHeight() > 0) {
    m_sentHeight.DeleteImageList();
    m_sentHeight.Create(1, m_sentences.RowHeight(), ILC_COLOR8 | ILC_MASK, 1, 1);
    m_pListSents->SetImageList(&m_sentHeight, LVSIL_SMALL);
  }
  m_pListSents->Invalidate(TRUE);
}
