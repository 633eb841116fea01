/*
 * Implements the edit control over text that is kept in the window, while the object holds byte
 * offsets and view state. Typing, pasting, deleting and ReplaceSel go through InsertText, which
 * replaces the range between m_anchor and m_caret; when it returns true the caller runs Changed to
 * scroll, repaint and notify the parent. Lines, character boundaries and widths are worked out
 * from the text afresh at each call, so there is no layout cache to keep in step. XOf turns an
 * offset into pixels for painting, caret movement and scrolling, and OffsetAt goes the other way
 * for the mouse.
 */
#include "platform/ui/controls/Edit.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/ui/controls/ScrollRows.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/controls/Clipboard.h"
#include "platform/ui/controls/Look.h"
#include "platform/ui/WindowDC.h"

namespace {
constexpr int kMargin = 2;
// Meaningful only at the start of a character, since a GBK trail byte can fall in the same range.
// Scans therefore begin at an offset known to be a boundary.
bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
}  // namespace

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl("", style, rect, parent, id);
}

int CEdit::OnCreate(LPCREATESTRUCT cs) {
  if (cs && (cs->style & ES_PASSWORD)) m_password = '*';
  return 0;
}

// The scroll position, a pending lead byte and a mouse selection in progress are not taken over.
// The font is asked for by message, so it comes across even when the other control is not a CEdit.
void CEdit::AdoptState(CControlWnd& from) {
  if (auto* e = dynamic_cast<CEdit*>(&from)) {
    m_caret = e->m_caret;
    m_anchor = e->m_anchor;
    m_limit = e->m_limit;
    m_password = e->m_password;
    m_verticalBar = e->m_verticalBar;
  }
  m_hFont = reinterpret_cast<HFONT>(from.SendMessage(WM_GETFONT));
}

UINT CEdit::OnGetDlgCode() {
  UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // Without this a dialog would give Enter to its default button, and OnChar would not see it as a
  // line break.
  if (Multiline() && (GetStyle() & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
  return code;
}

CString CEdit::Text() const {
  CString text;
  GetWindowText(text);
  return text;
}

// Clamping keeps both offsets inside a text that became shorter. Callers that want the caret
// elsewhere set it afterwards.
void CEdit::StoreText(const CString& text) {
  StoreWindowText(m_hWnd, text);
  int length = text.GetLength();
  m_caret = std::min(m_caret, length);
  m_anchor = std::min(m_anchor, length);
}

// Call it once the text and the caret are both set, because the scrolling reads them. The parent
// hears last, so its handler finds the control already in its new state.
void CEdit::Changed() {
  EnsureCaretVisible();
  UpdateScrollBar();
  Invalidate();
  NotifyParent(EN_UPDATE);
  NotifyParent(EN_CHANGE);
}

// Walks from the start of the text, because a byte looked at alone does not tell whether it leads
// or trails. A "\r\n" counts as one character: in "ab\r\n" offset 4 goes back to 2.
int CEdit::PreviousBoundary(int offset) const {
  CString text = Text();
  const auto* s = reinterpret_cast<const unsigned char*>(text.GetString());
  int prev = 0;
  for (int i = 0; i < offset && i < text.GetLength();) {
    prev = i;
    int step = (IsLead(s[i]) && i + 1 < text.GetLength()) ? 2 : 1;
    if (s[i] == '\r' && i + 1 < text.GetLength() && s[i + 1] == '\n') step = 2;
    i += step;
  }
  return offset <= 0 ? 0 : prev;
}

// Gives the end of the character that holds the offset, so an offset inside a pair moves to the
// end of that pair. At or past the end of the text the result is the text length.
int CEdit::NextBoundary(int offset) const {
  CString text = Text();
  const auto* s = reinterpret_cast<const unsigned char*>(text.GetString());
  int n = text.GetLength();
  if (offset >= n) return n;
  int i = 0;
  while (i <= offset) {
    int step = (IsLead(s[i]) && i + 1 < n) ? 2 : 1;
    if (s[i] == '\r' && i + 1 < n && s[i + 1] == '\n') step = 2;
    if (i + step > offset) return std::min(i + step, n);
    i += step;
  }
  return n;
}

// "ab\r\ncd" gives {0,2} and {4,6}. There is at least one line, even for an empty text, and a text
// ending in a line break gets an empty last line; callers index the result relying on this.
std::vector<std::pair<int, int>> CEdit::Lines() const {
  std::vector<std::pair<int, int>> lines;
  CString text = Text();
  int n = text.GetLength();
  if (!Multiline()) return {{0, n}};
  int start = 0;
  for (int i = 0; i < n; ++i) {
    if (text[i] == '\n') {
      int end = (i > start && text[i - 1] == '\r') ? i - 1 : i;
      lines.push_back({start, end});
      start = i + 1;
    }
  }
  lines.push_back({start, n});
  return lines;
}

int CEdit::LineOf(int offset) const {
  auto lines = Lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (offset <= lines[i].second) return static_cast<int>(i);
  }
  return static_cast<int>(lines.size()) - 1;
}

CString CEdit::Shown(int from, int to) const {
  CString text = Text();
  CString part = text.Mid(from, to - from);
  if (!m_password || Multiline()) return part;
  // One mask character per character, double-byte ones included.
  CString masked;
  const auto* s = reinterpret_cast<const unsigned char*>(part.GetString());
  for (int i = 0; i < part.GetLength(); i += (IsLead(s[i]) && i + 1 < part.GetLength()) ? 2 : 1) masked += m_password;
  return masked;
}

// The caller must have selected the control's font into dc. Measuring what Shown returns keeps
// positions in a masked field in step with the characters drawn.
int CEdit::XOf(CDC& dc, int lineStart, int offset) const {
  if (offset <= lineStart) return 0;
  return dc.GetTextExtent(Shown(lineStart, offset)).cx;
}

int CEdit::LineHeight() {
  CClientDC dc(this);
  CFont* old = dc.SelectObject(GetFont());
  int h = look::LineHeight(dc);
  dc.SelectObject(old);
  return h;
}

void CEdit::GetSel(int& start, int& end) const {
  start = std::min(m_caret, m_anchor);
  end = std::max(m_caret, m_anchor);
}

// Each offset is cut to 16 bits; the two-reference form gives them whole.
DWORD CEdit::GetSel() const {
  int s, e;
  GetSel(s, e);
  return MAKELONG(static_cast<WORD>(s), static_cast<WORD>(e));
}

void CEdit::SetSel(int start, int end, BOOL noScroll) {
  int n = Text().GetLength();
  if (start == -1) {
    // No selection: the caret stays where the selection ended.
    m_anchor = m_caret;
  } else {
    // SetSel(0, -1) thus selects everything and leaves the caret at the end. A start greater than
    // end is kept as it is, with the caret before the anchor; GetSel puts the two in order.
    if (end < 0 || end > n) end = n;
    start = std::clamp(start, 0, n);
    m_anchor = start;
    m_caret = end;
  }
  if (!noScroll) EnsureCaretVisible();
  Invalidate();
}

// The common path for edits: an empty text deletes the selection, and true means the new text is
// stored. It sends no change notification itself, so a true result must be followed by Changed.
bool CEdit::InsertText(CString text) {
  if (GetStyle() & ES_READONLY) return false;
  DWORD style = GetStyle();
  if (style & ES_UPPERCASE) text.MakeUpper();
  if (style & ES_LOWERCASE) text.MakeLower();
  if (!Multiline()) {
    // A single line keeps only what comes before a line break.
    int br = text.FindOneOf("\r\n");
    if (br >= 0) text = text.Left(br);
  }
  if (style & ES_NUMBER) {
    for (int i = 0; i < text.GetLength(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
  }
  CString current = Text();
  int s, e;
  GetSel(s, e);
  // The selected bytes are about to go, so they count as free. With a limit of 10, 8 bytes of text
  // and 3 of them selected, the room is 10 - (8 - 3) = 5.
  int room = m_limit - (current.GetLength() - (e - s));
  if (text.GetLength() > room) {
    // Whole characters only.
    const auto* b = reinterpret_cast<const unsigned char*>(text.GetString());
    int fit = 0;
    while (fit < text.GetLength()) {
      int step = (IsLead(b[fit]) && fit + 1 < text.GetLength()) ? 2 : 1;
      if (fit + step > room) break;
      fit += step;
    }
    text = text.Left(fit);
    NotifyParent(EN_MAXTEXT);
  }
  if (text.IsEmpty() && s == e) return false;
  CString next = current.Left(s) + text + current.Mid(e);
  // Deletions skip this test, so a text already wider than the control can still be shortened.
  if (!Multiline() && !(style & ES_AUTOHSCROLL) && !text.IsEmpty()) {
    // Without horizontal scrolling the text must fit the control.
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    CRect client;
    GetClientRect(&client);
    CString saved = current;
    // XOf measures the window's stored text, so the candidate is put there for the measurement and
    // the old text put back before the outcome is decided.
    StoreWindowText(m_hWnd, next);
    int width = XOf(dc, 0, next.GetLength());
    StoreWindowText(m_hWnd, saved);
    dc.SelectObject(old);
    if (width > client.Width() - 2 * kMargin) {
      NotifyParent(EN_MAXTEXT);
      return false;
    }
  }
  StoreText(next);
  // Set after StoreText, which only clamps the old offsets; the caret belongs behind the inserted
  // text with nothing selected.
  m_caret = m_anchor = s + text.GetLength();
  return true;
}

void CEdit::ReplaceSel(LPCTSTR text, BOOL) {
  if (InsertText(text ? text : "")) Changed();
}

void CEdit::Clear() {
  int s, e;
  GetSel(s, e);
  if (s != e && InsertText("")) Changed();
}

void CEdit::Copy() {
  int s, e;
  GetSel(s, e);
  // A masked field gives nothing to the clipboard.
  if (s == e || m_password) return;
  SetClipboardText(Text().Mid(s, e - s));
}

// On a read-only control the copy is still made, but Clear leaves the text alone because
// InsertText refuses.
void CEdit::Cut() {
  Copy();
  Clear();
}

void CEdit::Paste() {
  CString text;
  if (GetClipboardText(text) && InsertText(text)) Changed();
}

// Zero or less means practically no limit. The limit applies to later insertions; text already
// present is not shortened.
void CEdit::LimitText(int bytes) {
  m_limit = bytes <= 0 ? 0x7FFFFFFE : bytes;
}

int CEdit::GetLine(int index, LPTSTR buffer, int maxLength) const {
  auto lines = Lines();
  if (!buffer || index < 0 || index >= static_cast<int>(lines.size())) return 0;
  CString text = Text();
  // Bytes are counted, not characters. A negative maxLength copies nothing and returns 0.
  int n = std::min(lines[index].second - lines[index].first, maxLength);
  if (n > 0) std::memcpy(buffer, text.GetString() + lines[index].first, static_cast<size_t>(n));
  return std::max(n, 0);
}

int CEdit::GetLine(int index, LPTSTR buffer) const {
  // The framework's form: the buffer's first word gives its size.
  if (!buffer) return 0;
  // The size is read through memcpy because a char buffer need not be aligned for a WORD. It must
  // be read before the line is copied over it.
  WORD size;
  std::memcpy(&size, buffer, sizeof size);
  return GetLine(index, buffer, size);
}

int CEdit::GetLineCount() const { return static_cast<int>(Lines().size()); }

// A zero character turns masking off, and the style bit is changed to match.
void CEdit::SetPasswordChar(TCHAR ch) {
  m_password = ch;
  if (ch) {
    ModifyStyle(0, ES_PASSWORD);
  } else {
    ModifyStyle(ES_PASSWORD, 0);
  }
  Invalidate();
}

BOOL CEdit::SetReadOnly(BOOL readOnly) {
  ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0);
  Invalidate();
  return TRUE;
}

LRESULT CEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Bypasses InsertText, so neither the limit nor the read-only and character styles apply to
    // text set this way. A half-typed character is dropped, and the caret and view return to the
    // start before the parent is told.
    case WM_SETTEXT: {
      CString text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      m_lead = 0;
      StoreText(text);
      m_caret = m_anchor = 0;
      m_scrollX = 0;
      m_topLine = 0;
      Changed();
      return TRUE;
    }
    case EM_GETSEL: {
      int s, e;
      GetSel(s, e);
      // The pointers receive full offsets, while the return value holds only 16 bits of each:
      // 70000 comes back there as 4464.
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(e);
      return MAKELONG(static_cast<WORD>(s), static_cast<WORD>(e));
    }
    case EM_SETSEL: SetSel(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case EM_REPLACESEL: ReplaceSel(reinterpret_cast<LPCSTR>(lParam)); return 0;
    case EM_LIMITTEXT: LimitText(static_cast<int>(wParam)); return 0;
    case EM_GETLINECOUNT: return GetLineCount();
    case EM_GETLINE: return GetLine(static_cast<int>(wParam), reinterpret_cast<LPSTR>(lParam));
    case EM_SETPASSWORDCHAR: SetPasswordChar(static_cast<TCHAR>(wParam)); return 0;
    case EM_SETREADONLY: return SetReadOnly(static_cast<BOOL>(wParam));
    case WM_CLEAR: Clear(); return 0;
    case WM_COPY: Copy(); return 0;
    case WM_CUT: Cut(); return 0;
    case WM_PASTE: Paste(); return 0;
    case WM_SIZE: {
      // The base class handles the new size first; the number of visible lines is then counted
      // again.
      LRESULT r = CControlWnd::WindowProc(message, wParam, lParam);
      UpdateScrollBar();
      return r;
    }
    default: return CControlWnd::WindowProc(message, wParam, lParam);
  }
}

void CEdit::OnChar(UINT ch, UINT, UINT) {
  unsigned char c = static_cast<unsigned char>(ch);
  // Handled ahead of the switch and the control-character test, because a trail byte may equal an
  // ordinary character: after 0x81, the byte 0x41 completes the pair and is not the letter A.
  if (m_lead) {
    char pair[3] = {static_cast<char>(m_lead), static_cast<char>(c), 0};
    m_lead = 0;
    if (InsertText(pair)) Changed();
    return;
  }
  if (IsLead(c)) {
    m_lead = c;
    return;
  }
  switch (c) {
    case VK_BACK: {
      int s, e;
      GetSel(s, e);
      // With nothing selected, the character before the caret is selected first, so that the
      // deletion below takes a double-byte character or a "\r\n" whole.
      if (s == e) {
        if (s == 0) return;
        m_anchor = PreviousBoundary(s);
        m_caret = s;
      }
      if (InsertText("")) Changed();
      return;
    }
    case VK_RETURN:
      if (Multiline() && InsertText("\r\n")) Changed();
      return;
    case 1:  // Ctrl+A
      SetSel(0, -1);
      return;
    case 3: Copy(); return;
    case 22: Paste(); return;
    case 24: Cut(); return;
    default:
      break;
  }
  // Drops the control characters not handled above, such as Tab and Esc.
  if (c < 0x20 || c == 0x7F) return;
  char one[2] = {static_cast<char>(c), 0};
  if (InsertText(one)) Changed();
}

// Movement keys choose a target and share the ending below, where Shift keeps the anchor and so
// extends the selection. Editing and clipboard keys return from their own case.
void CEdit::OnKeyDown(UINT key, UINT, UINT) {
  bool extend = IsShiftDown();
  int n = Text().GetLength();
  int target = m_caret;
  auto lines = Lines();
  int line = LineOf(m_caret);
  switch (key) {
    case VK_LEFT: target = PreviousBoundary(m_caret); break;
    case VK_RIGHT: target = NextBoundary(m_caret); break;
    case VK_HOME: target = Multiline() ? lines[line].first : 0; break;
    case VK_END: target = Multiline() ? lines[line].second : n; break;
    case VK_UP:
    case VK_DOWN: {
      if (!Multiline()) return;
      int next = line + (key == VK_UP ? -1 : 1);
      if (next < 0 || next >= static_cast<int>(lines.size())) return;
      CClientDC dc(this);
      CFont* old = dc.SelectObject(GetFont());
      // Up and Down keep the caret's horizontal position by going to the last boundary not right
      // of x, or to the end of a shorter line. The position is not remembered between keys: after
      // a short line, the next move starts from where the caret landed there.
      int x = XOf(dc, lines[line].first, m_caret);
      target = lines[next].first;
      while (target < lines[next].second && XOf(dc, lines[next].first, NextBoundary(target)) <= x) target = NextBoundary(target);
      dc.SelectObject(old);
      break;
    }
    case VK_DELETE: {
      int s, e;
      GetSel(s, e);
      if (s == e) {
        if (s >= n) return;
        // Selects the character after the caret so that the shared deletion removes it whole.
        m_anchor = s;
        m_caret = NextBoundary(s);
      }
      if (InsertText("")) Changed();
      return;
    }
    case 'A':
      if (IsControlDown()) SetSel(0, -1);
      return;
    case 'C':
      if (IsControlDown()) Copy();
      return;
    case 'V':
      if (IsControlDown()) Paste();
      return;
    case 'X':
      if (IsControlDown()) Cut();
      return;
    default:
      return;
  }
  m_caret = target;
  if (!extend) m_anchor = m_caret;
  EnsureCaretVisible();
  Invalidate();
}

int CEdit::OffsetAt(CPoint point) {
  CClientDC dc(this);
  CFont* old = dc.SelectObject(GetFont());
  auto lines = Lines();
  int h = look::LineHeight(dc);
  // The row may lie outside the visible ones while the mouse is captured, so a drag above or below
  // reaches hidden lines, and the clamp stops at the first and last. The divisor is kept at 1 or
  // more.
  int line = Multiline() ? std::clamp(m_topLine + (point.y - kMargin) / std::max(h, 1), 0, static_cast<int>(lines.size()) - 1) : 0;
  int x = point.x - kMargin + m_scrollX;
  int offset = lines[line].first;
  while (offset < lines[line].second) {
    int next = NextBoundary(offset);
    // The nearer edge of a character wins. With characters 10 pixels wide, x = 14 is left of the
    // second one's middle, 15, and gives offset 1; x = 16 gives offset 2.
    int mid = (XOf(dc, lines[line].first, offset) + XOf(dc, lines[line].first, next)) / 2;
    if (x < mid) break;
    offset = next;
  }
  dc.SelectObject(old);
  return offset;
}

void CEdit::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  m_caret = OffsetAt(point);
  // Shift keeps the old anchor, so the click extends the selection.
  if (!IsShiftDown()) m_anchor = m_caret;
  m_selecting = true;
  // Capture keeps mouse moves and the release coming here when the pointer leaves the control.
  SetCapture();
  Invalidate();
}

// Selects the whole text, not a word. The button-down step leaves the drag active, so moving
// before the release shrinks the selection again, with its anchor at 0.
void CEdit::OnLButtonDblClk(UINT flags, CPoint point) {
  OnLButtonDown(flags, point);
  SetSel(0, -1);
}

void CEdit::OnMouseMove(UINT, CPoint point) {
  if (!m_selecting) return;
  m_caret = OffsetAt(point);
  // Scrolling after the caret has moved is what lets a drag past the edge bring more text into
  // view.
  EnsureCaretVisible();
  Invalidate();
}

void CEdit::OnLButtonUp(UINT, CPoint) {
  if (!m_selecting) return;
  m_selecting = false;
  ::ReleaseCapture();
}

BOOL CEdit::OnSetCursor(CWnd*, UINT hitTest, UINT) {
  if (hitTest != HTCLIENT) return FALSE;
  ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
  return TRUE;
}

void CEdit::OnSetFocus(CWnd*) { NotifyParent(EN_SETFOCUS); }

void CEdit::OnKillFocus(CWnd*) {
  // A lead byte left waiting would otherwise join with the first byte typed after the focus
  // returns.
  m_lead = 0;
  m_selecting = false;
  NotifyParent(EN_KILLFOCUS);
}

void CEdit::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  int lines = GetLineCount();
  CRect client;
  GetClientRect(&client);
  int visible = std::max(1, (client.Height() - 2 * kMargin) / std::max(LineHeight(), 1));
  int top = ScrolledTopRow(code, pos, m_topLine, visible, lines);
  // A negative row means there is nothing to scroll.
  if (top < 0) return;
  m_topLine = top;
  SetScrollPos(SB_VERT, m_topLine);
  Invalidate();
}

void CEdit::UpdateScrollBar() {
  // Showing or hiding a bar resizes the client area, which comes back here.
  if (m_inScrollUpdate) return;
  ScrollUpdateGuard guard(m_inScrollUpdate);
  if (!Multiline() || !WantsBar(m_verticalBar, WS_VSCROLL)) return;
  CRect client;
  GetClientRect(&client);
  int visible = std::max(1, (client.Height() - 2 * kMargin) / std::max(LineHeight(), 1));
  // The highest line that may stand at the top. A client height of 104 with lines of 20 shows (104
  // - 4) / 20 = 5 lines, so 12 lines give 7.
  int maxTop = std::max(0, GetLineCount() - visible);
  // After lines were deleted or the control grew, the old top line could leave blank space below
  // the text.
  m_topLine = std::min(m_topLine, maxTop);
  // An empty range, while every line fits, hides the bar.
  CWnd::SetScrollRange(SB_VERT, 0, maxTop, TRUE);
  CWnd::SetScrollPos(SB_VERT, m_topLine);
}

// Moves the view just far enough in the vertical direction, but in jumps horizontally. It does not
// repaint; callers invalidate.
void CEdit::EnsureCaretVisible() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  CClientDC dc(this);
  CFont* old = dc.SelectObject(GetFont());
  auto lines = Lines();
  int line = LineOf(m_caret);
  int x = XOf(dc, lines[line].first, m_caret);
  int width = client.Width() - 2 * kMargin;
  if (!Multiline() && (GetStyle() & ES_AUTOHSCROLL)) {
    // Scrolls a third of the width further than needed, so that typing at the edge does not shift
    // the text at each character. With width 90 and x = 100, m_scrollX becomes 100 - 90 + 30 = 40
    // and the caret shows at 60.
    if (x - m_scrollX > width) m_scrollX = x - width + width / 3;
    if (x < m_scrollX) m_scrollX = std::max(0, x - width / 3);
  } else if (!Multiline()) {
    m_scrollX = 0;
  }
  if (Multiline()) {
    int h = std::max(look::LineHeight(dc), 1);
    int visible = std::max(1, (client.Height() - 2 * kMargin) / h);
    if (line < m_topLine) m_topLine = line;
    if (line >= m_topLine + visible) m_topLine = line - visible + 1;
    if (GetStyle() & WS_VSCROLL) CWnd::SetScrollPos(SB_VERT, m_topLine);
  }
  dc.SelectObject(old);
}

void CEdit::Paint(CDC& dc) {
  CRect r;
  GetClientRect(&r);
  bool enabled = IsWindowEnabled() != FALSE;
  bool readOnly = (GetStyle() & ES_READONLY) != 0;
  HBRUSH brush = PrepareColors(dc, readOnly || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, look::kText);
  PaintBackground(dc, brush, readOnly || !enabled ? look::kFace : look::kField);
  // Read after PrepareColors, which may have set another colour, and set again for each line
  // because drawing a selection changes it.
  COLORREF textColor = dc.GetTextColor();
  int h = look::LineHeight(dc);
  auto lines = Lines();
  int s, e;
  GetSel(s, e);
  DWORD align = GetStyle() & (ES_CENTER | ES_RIGHT);
  int top = Multiline() ? kMargin : (r.Height() - h) / 2;
  for (int i = Multiline() ? m_topLine : 0; i < static_cast<int>(lines.size()); ++i) {
    int y = top + (i - (Multiline() ? m_topLine : 0)) * h;
    if (y > r.bottom) break;
    auto [from, to] = lines[i];
    int width = XOf(dc, from, to);
    int x0 = kMargin - m_scrollX;
    if (!Multiline() && align == ES_RIGHT) x0 = r.Width() - kMargin - width;
    if (!Multiline() && align == ES_CENTER) x0 = (r.Width() - width) / 2;
    dc.SetTextColor(textColor);
    dc.TextOut(x0, y, Shown(from, to));
    // The selection: the accent colour with white text over it.
    int a = std::max(s, from), b = std::min(e, to);
    // The selection is cut to this line's range: 1 to 6 in "ab\r\ncd" colours 1 to 2 on the first
    // line and 4 to 6 on the second. Line breaks get no highlight.
    if (a < b && (m_hasFocus || (GetStyle() & ES_NOHIDESEL))) {
      int xa = x0 + XOf(dc, from, a), xb = x0 + XOf(dc, from, b);
      look::Fill(dc, CRect(xa, y, xb, y + h), look::kAccent);
      dc.SetTextColor(look::kSelectedText);
      dc.TextOut(xa, y, Shown(a, b));
    }
    // The caret is a bar one pixel wide, drawn as part of the text and only while nothing is
    // selected.
    if (m_hasFocus && s == e && m_caret >= from && m_caret <= to && LineOf(m_caret) == i) {
      int xc = x0 + XOf(dc, from, m_caret);
      look::Fill(dc, CRect(xc, y, xc + 1, y + h), look::kText);
    }
  }
}
