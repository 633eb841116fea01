/*
 * Runs a multiple-choice vocabulary test over one group of words: the learner picks the meaning of
 * a shown word, the word for a meaning, or the meaning of a heard word. Starting or changing a
 * group loads its rows, shuffles them into m_order and builds the first question; a click on an
 * option is scored, and the next question follows. m_nPos ties these steps together: it is a
 * 1-based place in m_order, not a row number, and stands one past m_nQuestions when the group is
 * done. Marks and counts live in the rows until ChangeGroup or LeaveTest writes them out.
 */
#include "study/QMTL6.h"

#include <algorithm>
#include <cstdlib>

#include "accounts/LearnerApp.h"
#include "engine/EngineApp.h"
#include "engine/EngineMessages.h"
#include "engine/PageDocument.h"
#include "engine/TextObjects.h"
#include "media/PictureFile.h"
#include "media/PrivateMessages.h"
#include "media/controls/Editf.h"
#include "platform/base/Clock.h"
#include "platform/base/Numbers.h"
#include "platform/base/Sync.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/WindowApi.h"
#include "runtime/CueSound.h"
#include "study/ForgottenWords.h"
#include "study/WordList.h"

namespace {

// Centred in its box on one line, unclipped, no prefix, an ellipsis at the end.
constexpr UINT kBoxText = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX | DT_END_ELLIPSIS;

}  // namespace

CQMTL6::CQMTL6(CEngineApp& app, CLearnerApp& learner, const CString* title, CPageDocument* page)
    : CQMTL5(app, learner, title), m_pPage(page) {
  // The default kind, kept when StartTest finds no title or one it does not know.
  m_nKind = kKindChooseMeaning;
}

// Turns the 1-based place into a row: at m_nPos 3 the row is m_order[2]. The finished state,
// m_nPos = m_nQuestions + 1, gives -1, which callers take as "no question".
int CQMTL6::CurrentRow() const {
  if (m_nPos < 1 || m_nPos > m_nQuestions || m_nPos > static_cast<int>(m_order.size())) return -1;
  return m_order[static_cast<size_t>(m_nPos - 1)];
}

// The error picture is looked for only once progress.bmp exists, since DrawProgress measures both
// bars by m_dibRight and draws nothing without it.
void CQMTL6::LoadProgressPictures() {
  const CString folder = m_learner.GetWorkDir() + "\\zaz\\bmp\\选择\\";
  const CString progress = folder + "progress.bmp";
  if (!ProgramFileExists(progress)) return;
  LoadPicture(m_dibRight, progress);
  const CString error = folder + "e-progress.bmp";
  if (ProgramFileExists(error)) LoadPicture(m_dibError, error);
}

// The kind and the group box's rectangle are set before the base lesson starts, so that it starts
// with this test's values. The page must be read before RestartGroup, because BuildQuestion writes
// its texts into the page's objects.
void CQMTL6::StartTest() {
  LoadProgressPictures();
  if (m_pTitle) {
    if (*m_pTitle == "选择词义") m_nKind = kKindChooseMeaning;
    if (*m_pTitle == "选择单词") m_nKind = kKindChooseWord;
    if (*m_pTitle == "听力测试") m_nKind = kKindListening;
  }
  m_rcGroupBox = CRect(102, 364, 133, 381);
  CQMTL5::StartLesson();
  if (!m_bStarted) return;
  m_rcAnswer = CRect(193, 119, 648, 139);
  if (m_pPage) {
    m_app.m_bAnimObjects = 0;
    m_pPage->ReplaceStore(m_pPage->m_site, m_learner.GetWorkDir() + "\\zaz\\qmtpdata\\seltext.qmd");
  }
  // Counted before LoadTf600Words is handed the rows, so that nothing it adds to them counts as a
  // question.
  m_nQuestions = m_rows.GetItemCount();
  ShuffleQuestionOrder();
  LoadTf600Words();
  RestartGroup();
}

// Fills m_order with 0 to n-1 and shuffles it. It reassigns the whole order, so it has to run
// before LoadTf600Words, which works with that order.
void CQMTL6::ShuffleQuestionOrder() {
  const int n = m_nQuestions;
  m_order.assign(static_cast<size_t>(std::max(n, 0)), 0);
  for (int i = 0; i < n; ++i) m_order[static_cast<size_t>(i)] = i;
  for (int i = 0; i + 1 < n; ++i) {
    // The partner is strictly later than i, so with two or more questions none keeps its own row's
    // place. With n = 3, i = 0 swaps with 1 or 2 and i = 1 with 2, giving 1,2,0 or 2,0,1. The loop
    // stops at n-2, which keeps the divisor at 1 or more.
    const int j = i + 1 + rand() % (n - i - 1);
    std::swap(m_order[static_cast<size_t>(i)], m_order[static_cast<size_t>(j)]);
  }
}

void CQMTL6::LoadTf600Words() { ::LoadTf600Words(m_learner.GetWorkDir(), m_rows, m_nQuestions, m_order); }

void CQMTL6::IncrementWordCounter(int row, const CString& name) { ::IncrementWordCounter(m_rows, row, name); }

// Only a right answer raises a counter here; CheckAnswer has already counted the appearance for
// both outcomes. The mark replaces the one from an earlier round.
void CQMTL6::RecordAnswer(int row, bool right) {
  if (right) {
    ++m_nRight;
    m_rows.SetItemText(row, WordColumn::Mark, "MEM");
    IncrementWordCounter(row, "作对");
  } else {
    ++m_nWrong;
    m_rows.SetItemText(row, WordColumn::Mark, "FGT");
  }
}

void CQMTL6::UpdateForgottenWords() {
  if (m_conn && m_conn->State != adStateClosed) ::UpdateForgottenWords(m_conn, m_rows, m_nQuestions);
}

// A set m_playWord takes the place of the real sound. Its result must follow CWordSound's codes,
// because BuildQuestion skips a listening question on anything but kPlayed.
int CQMTL6::PlayWord(const CString& word) {
  if (m_playWord) return m_playWord(word);
  CWordSound sound(m_app, m_learner.GetWordSoundDir());
  sound.m_bSound = m_bSound;
  return sound.PlayWordSound(word);
}

void CQMTL6::InvalidateView(const CRect* area, bool erase) {
  if (m_hView) InvalidateRect(m_hView, area, erase ? TRUE : FALSE);
}

void CQMTL6::SetPageShown(bool shown) {
  m_app.m_bAnimObjects = shown ? 1 : 0;
  if (m_pPage) m_pPage->m_bPagePresent = shown ? 1 : 0;
}

// Text i goes to object i + 1 of layer 0: first the question, then options A to D. A negative
// effect leaves the object's effect as it was, and objects that are not texts are passed over.
void CQMTL6::SetPageTexts(const std::array<CString, 5>& texts, const std::array<int, 5>& effects) {
  if (!m_pPage) return;
  // The page tasks walk the same objects between their passes.
  CSingleLock page(&m_pPage->m_lockPage, TRUE);
  for (int i = 0; i < 5; ++i) {
    auto* text = dynamic_cast<CQMText2*>(m_pPage->m_site.GetObjectAt(0, static_cast<SHORT>(i + 1)).first);
    if (!text) continue;
    text->m_strText = texts[static_cast<size_t>(i)];
    if (effects[static_cast<size_t>(i)] >= 0) text->m_nEffect = effects[static_cast<size_t>(i)];
  }
}

// Rewinds the page to its first object and posts the step message, so the walk begins only after
// this call has returned. The rewind comes first, or the walk would go on from where the last one
// stopped.
void CQMTL6::RunPage() {
  if (m_pPage) {
    CSingleLock page(&m_pPage->m_lockPage, TRUE);
    m_pPage->m_site.m_nCurLayer = 0;
    m_pPage->m_site.m_nCurObject = 0;
  }
  SetPageShown(true);
  InvalidateView(nullptr, true);
  if (m_hView) PostMessage(m_hView, UM_STEPDONE, 0, 5000);
}

// Returns a place in m_order, not a row, or -1 when no fitting text is left. The texts already
// include the correct answer, so two words sharing a meaning cannot both be offered. The pool must
// be above zero for the remainder below.
int CQMTL6::DrawDistractor(int pool, int column, const std::vector<int>& taken, const std::vector<CString>& texts) {
  auto fits = [&](int i) {
    if (i == m_nPos - 1 || std::find(taken.begin(), taken.end(), i) != taken.end()) return false;
    const int row = i < static_cast<int>(m_order.size()) ? m_order[static_cast<size_t>(i)] : -1;
    const CString text = Column(row, column);
    // A row that gives no text (a filler that could not be read) is no answer.
    return !text.IsEmpty() && std::find(texts.begin(), texts.end(), text) == texts.end();
  };
  // The draws are bounded: a pool with fewer different texts than options
  // would otherwise never end; then the pool is searched in order.
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    const int i = rand() % pool;
    if (fits(i)) return i;
  }
  for (int i = 0; i < pool; ++i)
    if (fits(i)) return i;
  return -1;
}

// Loops only to pass over listening words that cannot be heard; otherwise one pass builds one
// question. Each exit leaves either a running page or the finished state.
void CQMTL6::BuildQuestion() {
  for (;;) {
    const int row = CurrentRow();
    if (row < 0) {
      // An empty group (or one past its questions) is done at once.
      m_bFinished = 1;
      m_nPos = m_nQuestions + 1;
      m_strQuestion.Empty();
      SetPageShown(false);
      InvalidateView(nullptr, true);
      return;
    }
    // A small group draws from at least 8 places, so wrong options can come from beyond its own
    // questions: 5 questions still give a pool of 8.
    const int pool = std::max(m_nQuestions, 8);
    const int column = m_nKind == kKindChooseWord ? 0 : 1;
    m_strQuestion = Column(row, m_nKind == kKindChooseWord ? 1 : 0);
    const CString correct = Column(row, column);
    const int slot = rand() % 4;
    std::vector<int> taken;
    std::vector<CString> texts{correct};
    std::vector<CString> distractors;
    for (int d = 0; d < 3; ++d) {
      const int i = DrawDistractor(pool, column, taken, texts);
      if (i < 0) {
        distractors.emplace_back();
        continue;
      }
      taken.push_back(i);
      texts.push_back(Column(m_order[static_cast<size_t>(i)], column));
      distractors.push_back(texts.back());
    }
    // The distractor index advances only on slots the correct text does not take. With slot 2,
    // options A, B and D get distractors 0, 1 and 2, C gets the correct text, and m_strCorrect
    // becomes "C".
    for (int option = 0, d = 0; option < 4; ++option)
      m_strOptions[static_cast<size_t>(option)] = option == slot ? correct : distractors[static_cast<size_t>(d++)];
    // Options the pool could not fill stay empty and keep the letter where
    // the correct text stands.
    static const char* const kLetters[] = {"A", "B", "C", "D"};
    m_strCorrect = kLetters[m_strQuestion.IsEmpty() || correct.IsEmpty() ? 0 : slot];
    SetPageShown(false);
    // The word is heard before the effects are drawn: a word that cannot be
    // heard draws none, and a seeded run keeps its sequence.
    if (m_nKind == kKindListening && PlayWord(m_strQuestion) != CWordSound::kPlayed) {
      // A word that cannot be heard is skipped uncounted.
      if (m_nPos < m_nQuestions) {
        ++m_nPos;
        continue;
      }
      m_bFinished = 1;
      m_nPos = m_nQuestions + 1;
      InvalidateView(nullptr, true);
      return;
    }
    std::array<CString, 5> pageTexts;
    std::array<int, 5> effects{};
    if (m_nKind == kKindListening) {
      // The word is only heard in a listening question, so its place on the page stays blank.
      pageTexts[0].Empty();
      effects[0] = 0;
    } else {
      pageTexts[0] = m_strQuestion;
      effects[0] = rand() % 8;
    }
    for (int option = 0; option < 4; ++option) {
      pageTexts[static_cast<size_t>(option + 1)] = m_strOptions[static_cast<size_t>(option)];
      effects[static_cast<size_t>(option + 1)] = rand() % 8;
    }
    SetPageTexts(pageTexts, effects);
    EventLog::Write("question", {pageTexts[0].view(), pageTexts[1].view(), pageTexts[2].view(), pageTexts[3].view(),
                                 pageTexts[4].view()});
    RunPage();
    return;
  }
}

// Scores one click and moves on. Clicks after the end are ignored, so each question is counted at
// most once and right plus wrong never exceeds m_nQuestions.
void CQMTL6::CheckAnswer(CDC* dc, const CString& letter) {
  const int row = CurrentRow();
  if (row < 0 || m_bFinished) return;
  CString text = m_nKind == kKindChooseWord ? Column(row, 0) : Column(row, 1);
  if (m_nKind == kKindListening) text = Column(row, 0) + "   :" + Column(row, 1);
  const int oldMode = dc ? dc->GetBkMode() : 0;
  const COLORREF oldColour = dc ? dc->GetTextColor() : 0;
  // This only marks the view for repainting. The answer is drawn straight onto the dc below, stays
  // through the pause, and goes with the later repaint.
  InvalidateView(nullptr, true);
  if (dc) dc->SetBkMode(TRANSPARENT);
  IncrementWordCounter(row, "出现");
  const bool right = letter == m_strCorrect;
  RecordAnswer(row, right);
  if (dc) {
    dc->SetTextColor(right ? kRightColour : kWrongColour);
    dc->TextOut(m_rcAnswer.left, m_rcAnswer.top, text);
  }
  Sleep(m_dwAnswerPauseMs);
  if (dc) {
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
  }
  if (m_nPos >= m_nQuestions) {
    m_bFinished = 1;
    m_app.m_bAnimObjects = 0;
    // Blanks all five texts; the effects of -1 keep each object's own effect. Animation is off
    // during the rewrite.
    SetPageTexts({}, {-1, -1, -1, -1, -1});
    m_app.m_bAnimObjects = 1;
    m_nPos = m_nQuestions + 1;
    // The objects keep what they rendered last: the page runs again to
    // show them empty.
    RunPage();
  } else {
    ++m_nPos;
    BuildQuestion();
  }
}

// Starts the group over in the order already shuffled, but with options drawn anew. The counts are
// cleared before BuildQuestion, which may finish the group at once.
void CQMTL6::RestartGroup() {
  m_nPos = 1;
  m_nRight = m_nWrong = 0;
  m_bFinished = 0;
  OnGroupRestart();
  BuildQuestion();
}

// Takes a group number, unlike the base class, whose ChangeGroup takes a step of 1 or -1. Both
// saves read the current rows, so they must come before LoadTestGroup deletes them.
void CQMTL6::ChangeGroup(int group) {
  UpdateForgottenWords();
  SaveWordRecords();
  LoadTestGroup(group);
}

void CQMTL6::LoadTestGroup(int group) {
  m_nGroup = group;
  m_rows.DeleteAllItems();
  LoadGroupWords(AbsoluteWord(m_nGroup, 1));
  m_nQuestions = m_rows.GetItemCount();
  ShuffleQuestionOrder();
  LoadTf600Words();
  RestartGroup();
  if (m_pEditGroup && m_pEditGroup->m_hWnd) {
    CString text;
    text.Format("%d", m_nGroup);
    m_pEditGroup->SetWindowText(text);
  }
}

// The results are written while the connection is still open; then the record set is closed before
// the connection it belongs to.
void CQMTL6::LeaveTest() {
  UpdateForgottenWords();
  if (m_conn->State != adStateClosed) SaveWordRecords();
  if (m_rs && m_rs->State != adStateClosed) m_rs->Close();
  if (m_conn->State != adStateClosed) m_conn->Close();
  if (m_pListWords && m_pListWords->m_hWnd) m_pListWords->DestroyWindow();
  if (m_pEditGroup && m_pEditGroup->m_hWnd) m_pEditGroup->DestroyWindow();
  SetPageShown(false);
  if (m_pPage) m_pPage->ReplaceStore(m_pPage->m_site, CString());
}

// Handles its own actions without the base's RunCommand, so the browsing commands do not run here.
// The group guards keep the number within 1 to m_nGroupCount.
CString CQMTL6::OnButtonCommand(CDC* dc, int x, int y) {
  const CString action = COprMenu::OnClick(dc, x, y);
  if (action == "下一组" && m_nGroup < m_nGroupCount) ChangeGroup(m_nGroup + 1);
  if (action == "上一组" && m_nGroup > 1) ChangeGroup(m_nGroup - 1);
  if (action == "重做") RestartGroup();
  // When a word is to be chosen, m_strQuestion holds the meaning, so there is no word to say.
  if (action == "朗读单词" && m_nKind != kKindChooseWord && !m_strQuestion.IsEmpty())
    m_clips.SayWord(m_strQuestion);
  static const char* const kOptions[] = {"SELA", "SELB", "SELC", "SELD"};
  static const char* const kLetters[] = {"A", "B", "C", "D"};
  for (int option = 0; option < 4; ++option)
    if (action == kOptions[option]) CheckAnswer(dc, kLetters[option]);
  if (action == "QMTLEXIT") LeaveTest();
  return action;
}

void CQMTL6::OnGoToGroup() {
  CString text;
  if (m_pEditGroup && m_pEditGroup->m_hWnd) m_pEditGroup->GetWindowText(text);
  // Empty or non-numeric text reads as 0, which is out of range and reloads the current group with
  // a new shuffle.
  const int group = atoi(text);
  // The box starts a group over: the marks and counts of the rows it drops
  // go nowhere, neither into the forgotten words nor into the review records.
  // The new rows' clips are still cached, or "朗读单词" would be silent.
  LoadTestGroup(group < 1 || group > m_nGroupCount ? m_nGroup : group);
}

// Leaves the small font and transparent mode selected; Draw writes its status line with them and
// then restores the old ones.
void CQMTL6::DrawTitleAndUser(CDC* dc, CPoint count, const CRect& user) {
  dc->SetBkMode(TRANSPARENT);
  dc->SelectObject(&m_fontLarge);
  dc->TextOut(175, 20, m_strBookName);
  dc->SelectObject(&m_fontSmall);
  CString groups;
  groups.Format("%d", m_nGroupCount);
  dc->TextOut(count.x, count.y, groups);
  CRect box = user;
  dc->DrawText(m_learner.GetUserName(), &box, kBoxText);
}

// Right answers grow from the left edge and wrong ones from the right. With a width of 200 and 10
// questions, 3 right take 60 pixels at x and 2 wrong take 40 at x + 160. The bars cannot overlap,
// as the two counts never add up to more than the questions.
void CQMTL6::DrawProgress(CDC* dc, int x, int y, bool errors) {
  if (m_nQuestions <= 0) return;
  const CSize size = m_dibRight.GetDimensions();
  if (size.cx <= 0 || size.cy <= 0) return;
  const int right = static_cast<int>(static_cast<long long>(size.cx) * m_nRight / m_nQuestions);
  if (right > 0) m_dibRight.Draw(dc, x, y, right, size.cy);
  if (!errors) return;
  const int wrong = static_cast<int>(static_cast<long long>(size.cx) * m_nWrong / m_nQuestions);
  if (wrong > 0) m_dibError.Draw(dc, x + size.cx - wrong, y, wrong, size.cy);
}

void CQMTL6::Draw(CDC* dc) {
  if (!dc) return;
  if (m_nKind == kKindChooseMeaning || m_nKind == kKindChooseWord) {
    const CString popup = m_learner.GetWorkDir() + "\\zaz\\bmp\\单词填空\\" +
                          (m_nKind == kKindChooseMeaning ? "弹出选词义.bmp" : "弹出选单词.bmp");
    if (!ProgramFileExists(popup)) return;
    CDib picture;
    if (LoadPicture(picture, popup)) {
      const CSize size = picture.GetDimensions();
      picture.Draw(dc, 695, 41, size.cx, size.cy);
    }
  }
  CFont* oldFont = dc->SelectObject(&m_fontLarge);
  const int oldMode = dc->GetBkMode();
  DrawTitleAndUser(dc, CPoint(110, 407), CRect(64, 480, 152, 499));
  CString status;
  if (m_bFinished) {
    status.Format("本组测试完毕。共 %d 题，答对 %d 题。", m_nQuestions, m_nRight);
    dc->TextOut(290, 500, status);
  } else {
    status.Format("本组共 %d 题，正在做第 %d 题，请用鼠标选择正确答案。", m_nQuestions, m_nPos);
    dc->TextOut(260, 500, status);
  }
  dc->SelectObject(oldFont);
  dc->SetBkMode(oldMode);
  DrawProgress(dc, 190, 426, true);
}
