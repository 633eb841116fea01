/*
 * Plays each word of the group and compares it with the text typed into the answer box.
 * StartDictation loads the rows, makes the box and shuffles the order, and RestartGroup then asks
 * the first question. From there BuildQuestion plays the word at m_nPos, OnAnswerEntered passes
 * the box's stored text to CheckAnswer, and CheckAnswer moves m_nPos on and calls BuildQuestion
 * again. The end of the group is m_bFinished set with m_nPos one past m_nQuestions, a state both
 * checking and drawing test. The two hint switches are read from the INI section at the start and
 * written back on exit.
 */
#include "study/QMTL7.h"

#include "accounts/LearnerApp.h"
#include "media/controls/Editf.h"
#include "media/menu/MenuItem.h"
#include "platform/base/Clock.h"
#include "platform/base/Numbers.h"
#include "platform/base/Profile.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WindowDC.h"
#include "study/WordList.h"

namespace {

constexpr UINT kBoxText = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX | DT_END_ELLIPSIS;

}  // namespace

// The box object exists from the start, though without a window, so that the other methods can use
// m_pAnswerBox without a null test before CreateAnswerBox has run.
CQMTL7::CQMTL7(CEngineApp& app, CLearnerApp& learner, const CString* title, CPageDocument* page)
    : CQMTL6(app, learner, title, page), m_pAnswerBox(std::make_unique<CEditf>()) {
  m_fontSymbol.CreateFont(18, 9, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, 2, "RAZI");
}

// Defined here, where Editf.h is included, because deleting through the unique_ptr needs the
// complete CEditf type.
CQMTL7::~CQMTL7() = default;

// The old box is replaced before the view is looked for. Without a view a box with no window
// remains, whose stored text can still be judged. Mode and target are set before Create, so the
// window never exists without them.
void CQMTL7::CreateAnswerBox(int mode) {
  m_pAnswerBox = std::make_unique<CEditf>();
  CWnd* view = m_hView ? CWnd::FromHandle(m_hView) : nullptr;
  if (!view) return;
  m_pAnswerBox->m_nMode = mode;
  m_pAnswerBox->m_hTarget = m_hView;
  m_pAnswerBox->m_wParam = static_cast<WPARAM>(mode);
  m_pAnswerBox->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, m_rcAnswerBox, view, kAnswerBoxId);
}

void CQMTL7::ClearAnswerBox() {
  // This stored text is what OnAnswerEntered judges, so it is emptied even when there is no
  // window.
  m_pAnswerBox->m_strText.Empty();
  if (!m_pAnswerBox->m_hWnd) return;
  // Clear deletes only the selection, so the whole text has to be selected first.
  m_pAnswerBox->SetSel(0, -1);
  m_pAnswerBox->Clear();
  m_pAnswerBox->SetFocus();
}

void CQMTL7::StartDictation() {
  m_bShowMeaning = m_bShowSymbol = 0;
  LoadProgressPictures();
  m_rcGroupBox = CRect(116, 333, 148, 352);
  // Called by its class name to pass over CQMTL6's StartLesson, which would start the four-answer
  // test instead.
  CQMTL5::StartLesson();
  if (!m_bStarted) return;
  m_rcAnswer = CRect(283, 169, 644, 195);
  if (m_pTitle && *m_pTitle == "单词听写") m_nKind = kKindDictation;
  CreateAnswerBox(3);
  m_bSound = 1;
  // The count, the order and the box must all be ready before RestartGroup, since it builds the
  // first question, which reads the count and empties the box.
  m_nQuestions = m_rows.GetItemCount();
  ShuffleQuestionOrder();
  RestartGroup();
  m_strSection = "QMTL7";
  LoadSettings(m_strSection);
}

// The end test comes before the step forward. With 3 questions and the second unheard, m_nPos goes
// from 2 to 3; if the third is unheard too, the group finishes with m_nPos at 4.
void CQMTL7::BuildQuestion() {
  // Words that cannot be heard are skipped in a loop, uncounted.
  for (;;) {
    const int row = CurrentRow();
    if (row < 0) {
      m_bFinished = 1;
      m_nPos = m_nQuestions + 1;
      InvalidateView(nullptr, true);
      return;
    }
    if (PlayWord(Column(row, 0)) == CWordSound::kPlayed) {
      ClearAnswerBox();
      const CRect area(190, 70, 760, 580);
      InvalidateView(&area, true);
      return;
    }
    if (m_nPos >= m_nQuestions) {
      m_bFinished = 1;
      m_nPos = m_nQuestions + 1;
      InvalidateView(nullptr, true);
      return;
    }
    ++m_nPos;
  }
}

void CQMTL7::OnAnswerEntered(int /*mode*/) {
  CWnd* view = m_hView ? CWnd::FromHandle(m_hView) : nullptr;
  if (!view) {
    // The cast names the CDC overload; the answer is then judged and counted with nothing drawn.
    OnAnswerEntered(static_cast<CDC*>(nullptr));
    return;
  }
  CClientDC dc(view);
  OnAnswerEntered(&dc);
}

void CQMTL7::OnAnswerEntered(CDC* dc) {
  if (!m_pAnswerBox->m_strText.IsEmpty()) CheckAnswer(dc, m_pAnswerBox->m_strText);
}

// The comparison is exact, with no trimming or folding of case: for "apple", both "Apple" and
// "apple " are wrong. A null `dc` skips only the drawing; counting, pause and next question still
// follow.
void CQMTL7::CheckAnswer(CDC* dc, const CString& answer) {
  const int row = CurrentRow();
  if (row < 0 || m_bFinished) return;
  const int oldMode = dc ? dc->GetBkMode() : 0;
  const COLORREF oldColour = dc ? dc->GetTextColor() : 0;
  const CString word = Column(row, 0);
  IncrementWordCounter(row, "出现");
  InvalidateView(&m_rcAnswer, true);
  if (dc) dc->SetBkMode(TRANSPARENT);
  const bool right = answer == word;
  RecordAnswer(row, right);
  if (dc) {
    dc->SetTextColor(right ? kRightColour : kWrongColour);
    dc->TextOut(m_rcAnswer.left, m_rcAnswer.top, word);
  }
  // The word has just been drawn straight onto `dc`; the pause keeps it in view before the next
  // question repaints the area.
  Sleep(m_dwJudgedPauseMs);
  if (dc) {
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
  }
  if (m_nPos >= m_nQuestions) {
    m_bFinished = 1;
    m_nPos = m_nQuestions + 1;
    const CRect area(190, 80, 760, 580);
    InvalidateView(&area, true);
  } else {
    ++m_nPos;
    BuildQuestion();
  }
}

CString CQMTL7::OnButtonCommand(CDC* dc, int x, int y) {
  // The base class handles the click first, and the action it returns decides what is added here.
  const CString action = CQMTL6::OnButtonCommand(dc, x, y);
  if (action == "显示音标") {
    m_bShowSymbol = 1 - m_bShowSymbol;
    const CRect area(220, 220, 510, 330);
    InvalidateView(&area, true);
  }
  if (action == "显示词义") {
    m_bShowMeaning = 1 - m_bShowMeaning;
    const CRect area(220, 170, 510, 250);
    InvalidateView(&area, true);
  }
  if (action == "朗读单词") {
    const int row = CurrentRow();
    if (row >= 0) m_clips.SayWord(Column(row, 0));
  }
  if (action == "QMTLEXIT") {
    // Only the window goes; the box object stays, so m_pAnswerBox can still be dereferenced.
    if (m_pAnswerBox->m_hWnd) m_pAnswerBox->DestroyWindow();
    SaveSettings(m_strSection);
  }
  return action;
}

void CQMTL7::LoadSettings(const CString& section) {
  const CString ini = m_learner.GetIniPath();
  auto read = [&](const char* key) {
    char buffer[64] = {};
    GetPrivateProfileString(section, key, "<none>", buffer, sizeof buffer, ini);
    return atoi(CString(buffer));
  };
  m_bShowMeaning = read("bwm");
  m_bShowSymbol = read("bsymbol");
  if (!m_pMenu) return;
  for (int g = 0; g < CMMenu::kMaxGroups; ++g)
    for (CMenuItem* button : m_pMenu->m_groups[g]) {
      if (!button) continue;
      // A button's state is 4 when its hint is on and 0 when off, which keeps the menu in step
      // with the loaded switches.
      if (button->m_strCaption == "显示词义") button->m_nState = static_cast<BYTE>(m_bShowMeaning * 4);
      if (button->m_strCaption == "显示音标") button->m_nState = static_cast<BYTE>(m_bShowSymbol * 4);
    }
}

void CQMTL7::SaveSettings(const CString& section) {
  const CString ini = m_learner.GetIniPath();
  // m_strSection stays empty until a lesson has really started, so leaving before that writes
  // nothing.
  if (ini.IsEmpty() || section.IsEmpty()) return;
  CString value;
  value.Format("%d", m_bShowMeaning);
  WritePrivateProfileString(section, "bwm", value, ini);
  value.Format("%d", m_bShowSymbol);
  WritePrivateProfileString(section, "bsymbol", value, ini);
}

// The boxes are copied because DrawText takes a rectangle it may change.
void CQMTL7::DrawHints(CDC* dc, const CRect& meaning, const CRect& symbol, const CString& meaningText,
                       const CString& symbolText) {
  if (m_bShowMeaning) {
    CRect box = meaning;
    dc->DrawText(meaningText, &box, kBoxText);
  }
  CFont* oldFont = dc->SelectObject(&m_fontSymbol);
  if (m_bShowSymbol) {
    CRect box = symbol;
    m_symbol.DrawPhonetic(dc, symbolText, &box, kBoxText);
  }
  dc->SelectObject(oldFont);
}

void CQMTL7::DrawStatus(CDC* dc, const char* finished) {
  CString status;
  if (m_bFinished) {
    // `finished` must hold exactly two %d, filled with the number of questions and then the right
    // answers.
    status.Format(finished, m_nQuestions, m_nRight);
    dc->TextOut(290, 470, status);
  } else {
    status.Format("本组共 %d 题，正在做第 %d 题，请填写正确答案。", m_nQuestions, m_nPos);
    dc->TextOut(250, 470, status);
  }
}

void CQMTL7::Draw(CDC* dc) {
  if (!dc) return;
  CFont* oldFont = dc->SelectObject(&m_fontLarge);
  const int oldMode = dc->GetBkMode();
  DrawTitleAndUser(dc, CPoint(130, 376), CRect(83, 448, 163, 467));
  DrawStatus(dc, "本组测试完毕。共 %d 题，答对 %d 题。");
  dc->SelectObject(oldFont);
  DrawProgress(dc, 200, 416, true);
  // Once the group is done no word is current: no hints.
  const int row = CurrentRow();
  if (row >= 0 && !m_bFinished) {
    dc->SetBkMode(TRANSPARENT);
    // The drill needs higher boxes: the dictation's symbol box, 270 to 290, would overlap the
    // blanked word, whose rectangle starts at 272.
    const bool drill = m_nKind == kKindMissingLetter;
    DrawHints(dc, drill ? CRect(236, 173, 482, 199) : CRect(236, 210, 482, 239),
              drill ? CRect(236, 217, 482, 240) : CRect(236, 270, 482, 290), Column(row, 1), Column(row, 2));
  }
  dc->SelectObject(oldFont);
  dc->SetBkMode(oldMode);
}
