// What the fill-in boxes and the answer server do: the edit boxes they place
// on the page, the answers they show once finished, the actions they run, the
// arithmetic fill-in's equation and the server's lists.

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/ActionObjects.h"
#include "engine/EngineMessages.h"
#include "engine/FillerObjects.h"
#include "engine/ObjectFont.h"
#include "engine/QMButton.h"
#include "engine/Site.h"
#include "platform/base/Paths.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/WindowApi.h"

namespace {

constexpr DWORD kBoxStyle = WS_CHILD | WS_VISIBLE | WS_BORDER;  // 0x50800000
constexpr DWORD kPlainBoxStyle = WS_CHILD | WS_VISIBLE;        // 0x50000000
constexpr UINT kAnswerFormat = DT_CENTER | DT_NOPREFIX;        // 0x801
constexpr std::string_view kOperators = "+-*/^()=";

bool IsOperatorByte(char c) { return kOperators.find(c) != std::string_view::npos; }

// A lead byte that is the last byte of the text counts as a single byte, so callers never step
// past the end.
int CharSize(const CString& text, int at) {
  return IsGbkLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.GetLength() ? 2 : 1;
}

// The ";"-terminated entries of a list, at most `max` of them.
template <size_t N>
int ParseList(const CString& list, std::array<CString, N>& slots) {
  if (list.IsEmpty() || list.Find(';') < 0) return 0;
  int count = 0, from = 0;
  // "a;b;c" gives "a" and "b": text after the last ";" is dropped. Empty entries are kept and take
  // a slot, and slots past the returned count are not touched.
  for (int end = list.Find(';'); end >= 0 && count < static_cast<int>(N); end = list.Find(';', from)) {
    slots[static_cast<size_t>(count++)] = list.Mid(from, end - from);
    from = end + 1;
  }
  return count;
}

}  // namespace

// ---- CQMFiller -------------------------------------------------------------

bool CQMFiller::HasLiveEditBox() const { return m_pEdit->m_hWnd && ::IsWindow(m_pEdit->m_hWnd); }

void CQMFiller::CloseEditBox() {
  if (HasLiveEditBox()) m_pEdit->DestroyWindow();
}

bool CQMFiller::OpenEditBox(HWND host, const CRect& deviceRect, DWORD style) {
  CWnd* parent = CWnd::FromHandle(host);
  // One filler has at most one live box; a second request fails and leaves the first box and its
  // stored rectangle alone.
  if (!parent || HasLiveEditBox()) return false;
  m_rcEdit = deviceRect;
  m_pEdit->m_hTarget = host;
  // The box gets the address of the filler's own flag, not a copy of its value.
  m_pEdit->m_pCloseOnLeave = &m_bHover;
  return m_pEdit->Create(style, deviceRect, parent, IDC_FILLER_EDIT) != FALSE;
}

bool CQMFiller::OpenHoverBox(CDC* dc, int x, int y, int layer, int index) {
  // m_bEditCreated is set by CreateEditBox, so a hover box cannot open before the page walk has
  // reached its filler.
  if (!HitTest(x, y) || !m_bEditCreated || m_nState == -1 || !m_bHover || HasLiveEditBox()) return false;
  // The box's window is the filler's too: judging posts its loads there,
  // repaints it and draws the answer into it.
  m_hWnd = dc->GetOwner();
  CRect rect = m_rcObj;
  dc->LPtoDP(&rect);
  if (!OpenEditBox(m_hWnd, rect, kBoxStyle)) return false;
  m_pEdit->SetFocus();
  m_pEdit->m_nMode = 0;  // UM_FILLERANSWER
  // The place travels with the box's message and lets CheckFillerAnswer find this filler again.
  m_pEdit->m_wParam = static_cast<WPARAM>(layer);
  m_pEdit->m_lParam = index;
  return true;
}

int CQMFiller::CreateEditBox(CDC* dc) {
  if (!m_bShown) return QMR_HIDDEN;
  // Set even for a hover box, which gets no window here, because OpenHoverBox waits for this mark.
  m_bEditCreated = 1;
  if (m_bHover) return 1;
  if (HasLiveEditBox()) return -1;
  m_hWnd = dc->GetOwner();
  CRect rect = m_rcObj;
  // The object's rectangle is in logical units, but a child window is placed in device units.
  dc->LPtoDP(&rect);
  OpenEditBox(m_hWnd, rect, kBoxStyle);
  return QMR_DONE;
}

int CQMFiller::DrawAnswer(CDC* dc) {
  if (m_nState != -1) return 1;
  if (m_pServer) {
    const int k = m_pServer->IndexOf(this);
    // A wrong box stays blank while rounds remain. Once the server gives up, m_nFailed equals
    // m_nTries, for example 2 and 2, and the wrong boxes show their answers too.
    if (k >= 0 && m_pServer->m_results[static_cast<size_t>(k)] != 1 && m_pServer->m_nFailed != m_pServer->m_nTries)
      return 2;
  }
  dc->SetTextColor(0);
  dc->SetBkMode(TRANSPARENT);
  CRect rect = m_rcObj;
  if (const CString* shown = ShownAnswer()) dc->DrawText(*shown, &rect, kAnswerFormat);
  return QMR_DONE;
}

// Text that matches none of the forms below does nothing and gives 0.
int CQMFiller::Judge(const CString& action) {
  const bool correct = action == "标准正确对话框";
  if (correct || action == "标准错误对话框") {
    if (m_pApp && m_pApp->m_runPromptScreen) {
      const CString file = m_pApp->m_strWorkDir + "\\" + (correct ? "dlgcorrect.txt" : "dlgwrong.txt");
      // The prompt is placed 30 units below the top of the object's rectangle.
      m_pApp->m_runPromptScreen(file, m_rcObj.left, m_rcObj.top + 30);
    }
  } else if (StartsWithEither(action, "LOAD:", "load:")) {
    // The document name is stored before the message is posted, so the handler finds it there.
    // Posting returns at once, which lets the judging code finish before the page is replaced.
    if (m_pApp) m_pApp->m_strCurrentDocument = DocumentPath(m_pApp->m_strWorkDir, action.Mid(5));
    if (m_hWnd) ::PostMessage(m_hWnd, UM_LOADPAGE, 0, 0);
    return 1;
  } else if (StartsWithEither(action, "CALL:", "call:")) {
    if (m_pApp) m_pApp->m_strCurrentDocument = DocumentPath(m_pApp->m_strWorkDir, action.Mid(5));
    if (m_hWnd) ::PostMessage(m_hWnd, UM_RUNDOCUMENT, 0, 0);
  } else if (StartsWithEither(action, "GOTO:", "goto:")) {
    CString label = action.Mid(5);
    label.Trim();
    // Only the resume position is set here, with no message posted. An unknown label, or a filler
    // without a store, leaves the position as it was.
    if (const std::optional<int> index = m_pSite ? m_pSite->LabelTarget(label) : std::nullopt) {
      m_pSite->m_nCurLayer = 0;
      m_pSite->m_nCurObject = *index;
    }
  }
  return QMR_DONE;
}

// ---- CQMMFiller ------------------------------------------------------------

int CQMMFiller::CreateEditBox(CDC* dc) {
  if (!m_bShown) return QMR_HIDDEN;
  m_bEditCreated = 1;
  if (m_bHover) return 1;
  if (HasLiveEditBox()) return -1;
  // The font and brush members hold one handle each and this method can run again for the same
  // object, so the old ones are released first.
  m_font.DeleteObject();
  const LOGFONT lf = ToLogFont(m_lfFont);
  m_font.CreateFontIndirect(&lf);
  m_brBack.DeleteObject();
  m_brBack.CreateSolidBrush(m_crBack);

  m_hWnd = dc->GetOwner();
  CRect rect = m_rcObj;
  dc->LPtoDP(&rect);
  // The template, mask and colours are handed over before the window exists; the font, text and
  // focus need its handle and follow the creation.
  m_maskBox.m_strRequired = m_strTemplate;
  m_maskBox.m_strMask = m_strMask;
  m_maskBox.SetColors(m_crText, m_crBack);
  if (!OpenEditBox(m_hWnd, rect, m_nBorder ? kBoxStyle : kPlainBoxStyle)) return QMR_DONE;
  m_maskBox.SetFont(&m_font);
  m_maskBox.SetWindowText(m_strTemplate);
  m_maskBox.SetFocus();
  return QMR_DONE;
}

int CQMMFiller::DrawAnswer(CDC* dc) {
  if (m_nState != -1) return 1;
  // The background is filled first, since the text is drawn transparently over it.
  dc->FillSolidRect(&m_rcObj, m_crBack);
  ObjectFont font(dc, ToLogFont(m_lfFont));
  dc->SetTextColor(m_crText);
  dc->SetBkMode(TRANSPARENT);
  CRect rect = m_rcObj;
  if (const CString* shown = ShownAnswer()) dc->DrawText(*shown, &rect, kAnswerFormat);
  return QMR_DONE;
}

int CQMMFiller::Judge() {
  const CString& typed = TypedAnswer();
  CString equation;
  // With an expected answer set, what the learner typed after the first "=" is discarded. For an
  // expected 7, both "3+4" and "3+4=9" become "3+4=7", so the left side alone is judged. Without
  // one, the learner must type the whole equation.
  if (!m_strAnswer.IsEmpty()) {
    const int equals = typed.Find('=');
    equation = (equals >= 0 ? typed.Left(equals) : typed) + "=" + m_strAnswer;
  } else {
    if (typed.Find('=') < 0) return -1;
    equation = typed;
  }
  if (equation.Find('=', equation.Find('=') + 1) >= 0) return -2;

  // An implied product: 2(3+4) reads as 2*(3+4), (1+2)(3+4) as (1+2)*(3+4).
  CString spelled;
  int depth = 0;
  char previous = 0;  // the last single-byte character; 0 after a double-byte one or at the start
  bool atStart = true;
  for (int i = 0; i < equation.GetLength();) {
    const int size = CharSize(equation, i);
    const char c = size == 1 ? equation[i] : 0;
    if (c == '(') {
      // In "2(3+4)" the previous byte is "2", so a "*" goes in; in "2-(3+4)" it is "-", so none
      // does. The ")" needs its own test because it is in the operator list. A previous value of
      // 0, left by a double-byte character, also counts as an operand.
      if (!atStart && (previous == ')' || !IsOperatorByte(previous) || previous == 0)) spelled += "*";
      ++depth;
    }
    spelled += equation.Mid(i, size);
    if (c == ')') {
      --depth;
      // Looks one character ahead, so "(3+4)2" becomes "(3+4)*2", while "(3+4)-2" stays as it is.
      const int next = i + size;
      if (next < equation.GetLength()) {
        const char n = CharSize(equation, next) == 1 ? equation[next] : 0;
        if (n == '(' || n == 0 || !IsOperatorByte(n)) {
          spelled += "*";
          // Recording the inserted "*" as the previous character stops a following "(" from adding
          // a second one, so "(1+2)(3+4)" gets a single "*".
          previous = '*';
          atStart = false;
          i = next;
          continue;
        }
      }
    }
    previous = c;
    atStart = false;
    i += size;
  }
  // "(3+4" ends with a depth of 1 and gives -3 before anything is evaluated.
  if (depth != 0) return -3;

  CQMIFELSE condition(m_pApp);
  return condition.EvalCondition(spelled) ? 1 : 0;
}

// ---- CQMFServer ------------------------------------------------------------

int CQMFServer::Draw() {
  if (!m_bShown) return QMR_HIDDEN;
  // Names are read first, which also starts the rounds afresh; drawing the server again therefore
  // discards the results so far.
  ParseNames();
  ParseAnswers();
  return QMR_DONE;
}

void CQMFServer::ParseNames() {
  m_nCount = 0;
  m_nFailed = 0;
  m_nCount = ParseList(m_strNames, m_names);
  for (int k = 0; k < m_nCount; ++k) m_results[static_cast<size_t>(k)] = 0;
}

void CQMFServer::ParseAnswers() {
  // ParseList writes only the slots it fills, so entries from an earlier, longer list have to be
  // cleared beforehand.
  for (auto& answer : m_answers) answer.Empty();
  ParseList(m_strAnswers, m_answers);
}

// A filler is recognised by its pointer or by its name, so it is found even if its m_pFillers slot
// is null. With duplicate names the first place wins.
int CQMFServer::IndexOf(const CQMFiller* filler) const {
  if (!filler) return -1;
  for (int k = 0; k < m_nCount; ++k)
    if (m_pFillers[static_cast<size_t>(k)] == filler || m_names[static_cast<size_t>(k)] == filler->m_strName) return k;
  return -1;
}

// ---- focus -----------------------------------------------------------------

void UseFillerEditBoxes(CSite& site) {
  // The store moves the focus through these two callbacks. The second uses the window without
  // testing it, so the first has to be asked beforehand.
  site.m_focusHook.hasLiveEditBox = [](CQMFiller& filler) { return filler.HasLiveEditBox(); };
  site.m_focusHook.setFocus = [](CQMFiller& filler) { filler.m_pEdit->SetFocus(); };
}

HWND FocusedFillInBox() {
  const HWND focus = ::GetFocus();
  // The box is recognised by its control id alone, without a search through the fillers.
  return focus && ::GetDlgCtrlID(focus) == static_cast<int>(IDC_FILLER_EDIT) ? focus : nullptr;
}

void FocusFirstFiller(CSite& site, HWND typing) {
  auto& ring = site.m_fillerRing;
  auto isTyping = [&](const CQMFiller& filler) {
    return typing && filler.HasLiveEditBox() && filler.m_pEdit->m_hWnd == typing;
  };
  // If the window typed in no longer belongs to a filler in the ring, `keep` is false and the
  // first live box is taken instead.
  const bool keep = typing && std::any_of(ring.begin(), ring.end(), [&](auto& node) { return isTyping(*node.m_pFiller); });
  for (size_t i = 0; i < ring.size(); ++i) {
    if (!ring[i].m_pFiller->HasLiveEditBox()) continue;
    if (keep && !isTyping(*ring[i].m_pFiller)) continue;
    ring[i].m_pFiller->m_pEdit->SetFocus();
    // The first node's mark is cleared before the chosen one is set; in the other order, choosing
    // node 0 would leave it unmarked.
    ring[0].m_bFocus = 0;
    ring[i].m_bFocus = 1;
    return;
  }
}
