/*
 * Shows a word with one letter blanked and judges the single key pressed for it. BuildQuestion
 * picks the blank and stores it in m_nBlank and m_strBlanked; OnChar puts the key into a copy of
 * the word at that place and hands the result to CheckAnswer, which counts it and asks the next
 * word. Draw also measures the text before the blank, and CheckAnswer relies on that width to
 * place the judged letter. Group loading, hints and status come from CQMTL7.
 */
#include "study/QMTL8.h"

#include "platform/base/Clock.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/Wnd.h"
#include "study/WordList.h"

namespace {

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

CQMTL8::CQMTL8(CEngineApp& app, CLearnerApp& learner, const CString* title, CPageDocument* page,
               PerformanceCounter counter)
    : CQMTL7(app, learner, title, page), m_pacer(std::move(counter)) {
  m_fontDrill.CreateFont(22, 12, 0, 0, 400, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, 2, "宋体");
  // CQMTL7's Draw chooses its hint boxes by this kind, so it is set even before the drill starts.
  m_nKind = kKindMissingLetter;
}

// For one two-byte character followed by "a", the walk visits bytes 0 and 2. So k = 2 is allowed,
// while k = 1 is stepped over and refused, even if that trail byte has the value of a letter.
bool CQMTL8::CanBlank(const CString& word, int k) {
  if (k < 0 || k >= word.GetLength()) return false;
  // Walk the characters: a lead byte above 0x80 takes the next byte with it.
  for (int i = 0; i < word.GetLength();) {
    if (i == k) return IsAsciiLetter(static_cast<unsigned char>(word[i]));
    if (i > k) return false;
    // A lead byte at the very end counts as one byte, so the walk never passes the end of the
    // word.
    i += static_cast<unsigned char>(word[i]) > 0x80 && i + 1 < word.GetLength() ? 2 : 1;
  }
  return false;
}

void CQMTL8::StartTypingDrill() {
  m_bShowMeaning = m_bShowSymbol = 0;
  m_nKind = kKindMissingLetter;
  LoadProgressPictures();
  m_rcGroupBox = CRect(118, 333, 150, 353);
  CQMTL5::StartLesson();
  if (!m_bStarted) return;
  m_pacer.CheckFramePeriod(0);
  m_pacer.CheckFramePeriod(kKeyPeriodMs);
  m_nQuestions = m_rows.GetItemCount();
  ShuffleQuestionOrder();
  RestartGroup();
  m_strSection = "QMTL8";
  LoadSettings(m_strSection);
}

void CQMTL8::BuildQuestion() {
  for (;;) {
    const int row = CurrentRow();
    // Past the last question the word is empty, so it fails the tests below and the group
    // finishes.
    const CString word = row >= 0 ? Column(row, 0) : CString();
    bool blankable = false;
    for (int k = 0; k < word.GetLength() && !blankable; ++k) blankable = CanBlank(word, k);
    if (row >= 0 && word.GetLength() >= 2 && blankable) break;
    // Words too short, or without a letter to blank ("1990", a Chinese
    // phrase), are skipped uncounted.
    if (row >= 0 && m_nPos < m_nQuestions) {
      ++m_nPos;
      continue;
    }
    m_bFinished = 1;
    m_nPos = m_nQuestions + 1;
    InvalidateView(nullptr, true);
    return;
  }
  const CString word = Column(CurrentRow(), 0);
  const int length = word.GetLength();
  int k = 0;
  // The loop ends because the search above found at least one letter that can be blanked.
  do {
    k = rand() % length;
    // In this order the first letter is drawn a second time, which makes it a rare blank: for a
    // five-letter word the chance falls from 1 in 5 to 1 in 25.
    if (k == 0 && m_strOrder.Left(6) == "按字典") k = rand() % length;
  } while (!CanBlank(word, k));
  m_chExpected = word[k];
  // "apple" with k = 1 becomes "a_ple"; the length is unchanged, so m_nBlank fits both texts.
  m_strBlanked = word.Left(k) + "_" + word.Mid(k + 1);
  m_nBlank = k;
  EventLog::Write("question", {m_strBlanked.view()});
  InvalidateView(nullptr, true);
  // There is no answer box to type into, so the view itself must have the focus.
  if (m_hView) ::SetFocus(m_hView);
}

void CQMTL8::OnChar(UINT ch, UINT /*repeat*/, UINT /*flags*/, CDC* dc) {
  // A key too soon after the last one taken is ignored and does not start
  // the wait again; the pacer restarts its period only for a key it lets by.
  const LONGLONG before = m_pacer.m_nPrevious;
  // The period is used up before the key is looked at, so a digit that is let by also starts the
  // wait, although it is not judged.
  m_pacer.CheckFramePeriod(kKeyPeriodMs);
  if (m_pacer.m_nPrevious == before) return;
  if (CurrentRow() < 0 || m_bFinished) return;
  if (ch > 0xFF || !IsAsciiLetter(static_cast<unsigned char>(ch))) return;
  CString candidate = Column(CurrentRow(), 0);
  // Comparing whole words thus comes down to one letter, case included: with "apple" blanked at 1,
  // "b" gives "abple", which is wrong, and so is "P".
  if (m_nBlank >= 0 && m_nBlank < candidate.GetLength()) candidate.SetAt(m_nBlank, static_cast<char>(ch));
  CheckAnswer(dc, candidate);
}

void CQMTL8::CheckAnswer(CDC* dc, const CString& candidate) {
  const int row = CurrentRow();
  if (row < 0 || m_bFinished) return;
  const int oldMode = dc ? dc->GetBkMode() : 0;
  const COLORREF oldColour = dc ? dc->GetTextColor() : 0;
  CFont* oldFont = dc ? dc->SelectObject(&m_fontDrill) : nullptr;
  const CString word = Column(row, 0);
  IncrementWordCounter(row, "出现");
  if (dc) dc->SetBkMode(TRANSPARENT);
  const bool right = candidate == word;
  RecordAnswer(row, right);
  if (dc) {
    dc->SetTextColor(right ? kRightColour : kWrongColour);
    const CString letter = m_nBlank < candidate.GetLength() ? candidate.Mid(m_nBlank, 1) : CString();
    // The letter lands on the "_": with a prefix 12 wide, x is 216 + 12 + 1 = 229. The width comes
    // from the last Draw, in the same font.
    dc->TextOut(m_rcWord.left + m_sizePrefix.cx + 1, m_rcWord.top - 1, letter);
  }
  Sleep(m_dwJudgedPauseMs);
  if (dc) {
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
    dc->SelectObject(oldFont);
  }
  if (m_nPos >= m_nQuestions) {
    m_bFinished = 1;
    m_nPos = m_nQuestions + 1;
    const CRect area(215, 160, 760, 580);
    InvalidateView(&area, true);
  } else {
    ++m_nPos;
    BuildQuestion();
  }
}

void CQMTL8::Draw(CDC* dc) {
  if (!dc) return;
  CQMTL7::Draw(dc);
  // After the group's last answer the last blanked word stays on show.
  CFont* oldFont = dc->SelectObject(&m_fontDrill);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  dc->TextOut(m_rcWord.left, m_rcWord.top, m_strBlanked);
  // Only the first m_nBlank bytes are measured, so a blank at 0 gives a width of 0.
  m_sizePrefix = dc->GetTextExtent(m_strBlanked.GetString(), m_nBlank);
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldFont);
}
