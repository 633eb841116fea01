/*
 * Drills spelling from a queue of row numbers whose front is the word being asked. OnGroupRestart
 * fills the queue in the shuffled order, and BuildQuestion copies the front row's texts for
 * drawing and checking. CheckAnswer removes the front after a right answer; after a miss it leaves
 * it there and lets RequeueWord insert copies behind it. m_bRequeueAllowed is 1 until the front
 * word is first missed, which limits the copying to once and tells Draw when to show the
 * correction. The group ends when the queue is empty, not at a position.
 */
#include "study/QMTL9.h"

#include <algorithm>
#include <cstdint>

#include "accounts/LearnerApp.h"
#include "media/controls/Editf.h"
#include "platform/base/Clock.h"
#include "platform/base/Numbers.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/Wnd.h"
#include "study/WordList.h"

namespace {

constexpr UINT kBoxText = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX | DT_END_ELLIPSIS;
constexpr COLORREF kSpelledColour = 0x379B37;
constexpr COLORREF kLetterWrong = 0x0000FF;
constexpr COLORREF kLetterRight = 0x370537;

}  // namespace

CQMTL9::CQMTL9(CEngineApp& app, CLearnerApp& learner, const CString* title, CPageDocument* page)
    : CQMTL7(app, learner, title, page) {
  m_fontSpell.CreateFont(26, 13, 0, 0, 300, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, 2, "宋体");
}

void CQMTL9::StartSpelling() {
  m_bShowMeaning = m_bShowSymbol = 0;
  LoadProgressPictures();
  m_rcGroupBox = CRect(120, 333, 140, 353);
  // Set before CreateAnswerBox, which makes the window in this rectangle.
  m_rcAnswerBox = CRect(215, 312, 650, 337);
  CQMTL5::StartLesson();
  if (!m_bStarted) return;
  m_rcAnswer = CRect(230, 190, 690, 250);
  if (m_pTitle && *m_pTitle == "智能拼写") m_nKind = kKindDictation;
  CreateAnswerBox(4);
  m_bSound = 1;
  m_nQuestions = m_rows.GetItemCount();
  ShuffleQuestionOrder();
  // RestartGroup fills the queue through OnGroupRestart, so m_nQuestions and m_order have to be
  // final by now.
  RestartGroup();
  m_strSection = "QMTL9";
  LoadSettings(m_strSection);
}

void CQMTL9::OnGroupRestart() {
  // Words left over from an unfinished group must not be asked in the new one.
  m_queue.clear();
  for (int i = 0; i < m_nQuestions && i < static_cast<int>(m_order.size()); ++i)
    m_queue.push_back(static_cast<short>(m_order[static_cast<size_t>(i)]));
}

void CQMTL9::BuildQuestion() {
  if (m_queue.empty()) {
    m_bFinished = 1;
    InvalidateView(nullptr, true);
    return;
  }
  const int row = m_queue.front();
  m_strWord = Column(row, 0);
  m_strMeaning = Column(row, 1);
  m_strSymbol = Column(row, 2);
  ClearAnswerBox();
  const CRect area(190, 80, 760, 580);
  InvalidateView(&area, true);
  // Each new front word may be requeued once, even if it is itself a copy.
  m_bRequeueAllowed = 1;
}

void CQMTL9::CheckAnswer(CDC* dc, const CString& answer) {
  if (m_queue.empty()) return;
  const int row = m_queue.front();
  CString expected = m_strWord;
  CString typed = answer;
  typed.Trim();
  // Kept before the lowering below, so the learner's text is shown as it was typed.
  m_strTyped = typed;
  // Case counts only while the meaning switch is on: with it off, "paris" is accepted for "Paris".
  if (!m_bShowMeaning) {
    expected.MakeLower();
    typed.MakeLower();
  }
  const int oldMode = dc ? dc->GetBkMode() : 0;
  const COLORREF oldColour = dc ? dc->GetTextColor() : 0;
  IncrementWordCounter(row, "出现");
  InvalidateView(&m_rcAnswer, true);
  if (dc) dc->SetBkMode(TRANSPARENT);
  if (typed == expected) {
    DrawWord(dc, true);
    ++m_nRight;
    IncrementWordCounter(row, "作对");
    // Only the front entry goes; copies placed after earlier misses stay and are asked later, and
    // each adds to m_nRight again.
    m_queue.erase(m_queue.begin());
    BuildQuestion();
    Sleep(m_dwRightPauseMs);
  } else {
    ++m_nWrong;
    DrawWord(dc, false);
    // Must come before the switch is cleared, or RequeueWord would return at once.
    RequeueWord();
    m_bRequeueAllowed = 0;
    // The count of questions grew with the copies.
    const CRect status(190, 460, 760, 490);
    InvalidateView(&status, true);
    ClearAnswerBox();
  }
  // Both branches wait here, so by default a right answer takes 100 + 600 = 700 ms and a miss 600
  // ms.
  Sleep(m_dwMissPauseMs);
  if (dc) {
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
  }
}

void CQMTL9::RequeueWord() {
  if (!m_bRequeueAllowed || m_queue.empty()) return;
  const short row = m_queue.front();
  // The miss count is kept in the row's Mark column; an empty cell reads as 0, making this miss
  // the first.
  const int misses = atoi(Column(row, WordColumn::Mark)) + 1;
  CString text;
  text.Format("%d", misses);
  m_rows.SetItemText(row, WordColumn::Mark, text);
  int copies = 0;
  std::size_t last = 0;
  // Starts at 1 to leave out the front. `last` ends on the furthest copy already waiting, or stays
  // 0, and new copies go behind it.
  for (std::size_t i = 1; i < m_queue.size(); ++i)
    if (m_queue[i] == row) {
      ++copies;
      last = i;
    }
  // The count is limited and the gaps taken in 64 bits: the product grows
  // as (c + 1) to the c-th power.
  const int c = std::min(misses - copies, kMaxMissCount);
  // With 20 questions no more copies are added once the queue holds 200 entries.
  const std::size_t bound = static_cast<std::size_t>(std::max(m_nQuestions, 1)) * kQueuePerQuestion;
  std::int64_t f = 1;
  for (int i = 0; i < c; ++i) {
    if (m_queue.size() >= bound) break;
    // For c = 1, f is 2 and the copy goes 3 or 4 places on. For c = 2, f is 3 and then 9, giving
    // gaps of 4 to 6 and 10 to 18. When enough copies are already waiting, c is 0 or less and none
    // is added.
    f *= c + 1;
    last += static_cast<std::size_t>(rand() % f + f + 1);
    // A gap reaching past the end puts the copy last, which keeps the insert position valid.
    last = std::min(last, m_queue.size());
    m_queue.insert(m_queue.begin() + static_cast<std::ptrdiff_t>(last), row);
  }
}

// The text colour is left changed; the callers put it back.
void CQMTL9::DrawWord(CDC* dc, bool right) {
  if (!dc) return;
  CFont* oldFont = dc->SelectObject(&m_fontSpell);
  dc->SetTextColor(right ? kSpelledColour : kWrongColour);
  dc->TextOut(m_rcAnswer.left, m_rcAnswer.top, m_strWord);
  dc->SelectObject(oldFont);
}

void CQMTL9::DrawLetterCheck(CDC* dc, const CString& typed) {
  if (!dc) return;
  CFont* oldFont = dc->SelectObject(&m_fontSpell);
  const int length = std::max(m_strWord.GetLength(), typed.GetLength());
  // Runs over the longer text: for "cat", a typed "ca" gets a red "?" in third place, and in
  // "cats" the extra "s" is red. The step of 13 is the width asked for in m_fontSpell.
  for (int i = 0; i < length; ++i) {
    const bool missing = i >= typed.GetLength();
    const bool wrong = missing || i >= m_strWord.GetLength() || typed[i] != m_strWord[i];
    dc->SetTextColor(wrong ? kLetterWrong : kLetterRight);
    dc->TextOut(m_rcAnswer.left + 13 * i, m_rcAnswer.bottom - 36, missing ? CString("?") : typed.Mid(i, 1));
  }
  dc->SelectObject(oldFont);
}

void CQMTL9::Draw(CDC* dc) {
  if (!dc) return;
  CFont* oldFont = dc->SelectObject(&m_fontLarge);
  const int oldMode = dc->GetBkMode();
  const COLORREF oldColour = dc->GetTextColor();
  DrawTitleAndUser(dc, CPoint(115, 380), CRect(80, 446, 166, 468));
  // Grows with the copies: 11 entries waiting and 1 right make 12 questions.
  const int total = static_cast<int>(m_queue.size()) + m_nRight;
  CString status;
  if (m_bFinished) {
    dc->TextOut(290, 470, "本组练习完毕。");
  } else {
    status.Format("本组共 %d 题，正在做第 %d 题，请填写正确答案。", total, m_nRight + 1);
    dc->TextOut(250, 470, status);
  }
  dc->SelectObject(oldFont);
  const CSize size = m_dibRight.GetDimensions();
  if (size.cx > 0 && size.cy > 0) {
    // `total` can be 0 only with an empty queue, which is handled first, so the division is sound.
    // A picture 300 wide with 3 of 12 right is drawn 75 wide.
    const int width = m_queue.empty() ? size.cx : static_cast<int>(static_cast<long long>(size.cx) * m_nRight / total);
    if (width > 0) m_dibRight.Draw(dc, 200, 416, width, size.cy);
  }
  // The last word's meaning and phonetics stay on show after the group ends.
  dc->SetBkMode(TRANSPARENT);
  CRect meaning(230, 255, 410, 270);
  // The meaning is drawn whatever m_bShowMeaning says; in this lesson that switch decides how case
  // is judged.
  dc->DrawText(m_strMeaning, &meaning, kBoxText);
  if (!m_bRequeueAllowed) {
    DrawWord(dc, true);
    DrawLetterCheck(dc, m_strTyped);
    dc->SetTextColor(oldColour);
  }
  CFont* before = dc->SelectObject(&m_fontSymbol);
  if (m_bShowSymbol) {
    CRect symbol(230, 273, 410, 290);
    m_symbol.DrawPhonetic(dc, m_strSymbol, &symbol, kBoxText);
  }
  dc->SelectObject(before);
  dc->SetBkMode(oldMode);
}

CString CQMTL9::OnButtonCommand(CDC* dc, int x, int y) {
  const CString action = CQMTL7::OnButtonCommand(dc, x, y);
  if (action == "QMTLEXIT") m_queue.clear();
  // The current word is the queue's front here, not the row that CurrentRow gives the base class.
  if (action == "朗读单词QMTL9" && !m_queue.empty()) m_clips.SayWord(Column(m_queue.front(), 0));
  return action;
}
