/*
 * Lays out, paints and tracks a row of buttons whose pictures come from one strip. LoadToolBar
 * takes sizes and commands from a table filled by RegisterToolBarResource, so registration has to
 * come first. GetItemRect is the one source of positions, used by both painting and hit testing.
 * Mouse handlers keep the hot and pressed indices, which Paint reads, and a completed click
 * becomes WM_COMMAND to the parent.
 */
#include "platform/ui/controls/ToolBar.h"

#include <map>

#include "platform/ui/WindowApi.h"
#include "platform/ui/controls/BitmapResources.h"
#include "platform/ui/controls/Look.h"

namespace {
struct ToolBarResource {
  CSize imageSize;
  std::vector<UINT> commands;
};
std::map<UINT, ToolBarResource>& Resources() {
  static std::map<UINT, ToolBarResource> resources;
  return resources;
}
constexpr int kSeparator = 8;
}  // namespace

void RegisterToolBarResource(UINT id, CSize imageSize, std::vector<UINT> commands) {
  // Registering an id again replaces its entry.
  Resources()[id] = {imageSize, std::move(commands)};
}

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateEx(parent, 0, style, CRect(), id); }

BOOL CToolBar::CreateEx(CWnd* parent, DWORD, DWORD style, CRect, UINT id) {
  if (!parent) return FALSE;
  // Only the low 16 bits are kept; the alignment bits that RecalcLayout and Paint test are among
  // them.
  m_barStyle = style & 0xFFFF;
  // The width of 10 is provisional: RecalcLayout stretches the bar to its parent once the window
  // exists.
  if (!CreateControl("", WS_CHILD | (style & WS_VISIBLE), CRect(0, 0, 10, BarHeight()), parent, id)) return FALSE;
  RecalcLayout();
  return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT id) {
  auto it = Resources().find(id);
  bool known = it != Resources().end();
  if (known) {
    // The margin of 7 turns a 16 by 15 picture into a 23 by 22 button, the same as the default
    // sizes.
    SetSizes(CSize(it->second.imageSize.cx + 7, it->second.imageSize.cy + 7), it->second.imageSize);
    SetButtons(it->second.commands.data(), static_cast<int>(it->second.commands.size()));
  }
  // A known bar without its picture strip still has its buttons.
  return LoadBitmap(id) || known ? TRUE : FALSE;
}

BOOL CToolBar::LoadBitmap(UINT id) {
  // The old strip is freed first so that m_bitmap is empty when it takes the new handle.
  m_bitmap.DeleteObject();
  HBITMAP h = LoadToolBarResource(id);
  if (!h) h = LoadBitmapResource(MAKEINTRESOURCE(static_cast<int>(id)));
  BOOL ok = h ? m_bitmap.Attach(h) : FALSE;
  Invalidate();
  return ok;
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  m_buttons.clear();
  int image = 0;
  for (int i = 0; i < count; ++i) {
    Button b;
    b.id = ids ? ids[i] : 0;
    if (b.id == ID_SEPARATOR) {
      b.style = TBSTYLE_SEP;
    } else {
      // Separators use up no picture: for button, separator, button the images are 0, -1 and 1.
      b.image = image++;
    }
    m_buttons.push_back(b);
  }
  Invalidate();
  return TRUE;
}

void CToolBar::SetSizes(CSize button, CSize image) {
  m_buttonSize = button;
  m_imageSize = image;
  RecalcLayout();
}

UINT CToolBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? m_buttons[static_cast<size_t>(index)].id : 0;
}

// Walks the row from x = 4, adding widths. With default sizes, button, separator, button span 4 to
// 27, 27 to 35 and 35 to 58, and buttons run from y 3 to 25 in a bar 28 high. A bad index gives an
// empty rectangle.
void CToolBar::GetItemRect(int index, LPRECT rect) const {
  if (!rect) return;
  int x = 4;
  for (int i = 0; i < GetCount(); ++i) {
    int w = m_buttons[static_cast<size_t>(i)].style == TBSTYLE_SEP ? kSeparator : m_buttonSize.cx;
    if (i == index) {
      *rect = CRect(x, 3, x + w, 3 + m_buttonSize.cy);
      return;
    }
    x += w;
  }
  *rect = CRect();
}

int CToolBar::CommandToIndex(UINT id) const {
  // Returns the first match, so with duplicate ids the later buttons are not reached by id.
  for (int i = 0; i < GetCount(); ++i) {
    if (m_buttons[static_cast<size_t>(i)].id == id) return i;
  }
  return -1;
}

void CToolBar::SetButtonStyle(int index, UINT style) {
  // Switching a button to or from TBSTYLE_SEP shifts those after it, but picture numbers stay as
  // SetButtons gave them.
  if (index >= 0 && index < GetCount()) m_buttons[static_cast<size_t>(index)].style = style;
  Invalidate();
}

UINT CToolBar::GetButtonStyle(int index) const {
  return index >= 0 && index < GetCount() ? m_buttons[static_cast<size_t>(index)].style : 0;
}

void CToolBar::EnableButton(UINT id, BOOL enable) {
  int i = CommandToIndex(id);
  if (i >= 0) m_buttons[static_cast<size_t>(i)].enabled = enable != FALSE;
  Invalidate();
}

void CToolBar::RecalcLayout() {
  // Sizes and bar style may be set before the window exists; CreateEx lays the bar out later.
  if (!m_hWnd) return;
  CWnd* parent = GetParent();
  if (!parent) return;
  CRect pc;
  parent->GetClientRect(&pc);
  int h = BarHeight();
  // In a client area 300 high, a bar of 28 at the bottom starts at y 272.
  int y = (m_barStyle & CBRS_ALIGN_BOTTOM) ? pc.bottom - h : 0;
  MoveWindow(0, y, pc.Width(), h);
  Invalidate();
}

int CToolBar::HitButton(CPoint point) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (m_buttons[static_cast<size_t>(i)].style == TBSTYLE_SEP) continue;
    CRect r;
    GetItemRect(i, &r);
    if (r.PtInRect(point)) return i;
  }
  return -1;
}

void CToolBar::OnMouseMove(UINT, CPoint point) {
  int hot = HitButton(point);
  if (hot != m_hot) {
    m_hot = hot;
    // A leave request ends once it has fired, so it is made anew whenever the hot button changes.
    // Without it the highlight would stay after the pointer left the bar.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
    Invalidate();
  }
}

void CToolBar::OnMouseLeave() {
  m_hot = -1;
  Invalidate();
}

void CToolBar::OnLButtonDown(UINT, CPoint point) {
  int i = HitButton(point);
  if (i < 0 || !m_buttons[static_cast<size_t>(i)].enabled) return;
  m_pressed = i;
  // Capture brings the button release here even when the pointer has left the bar.
  SetCapture();
  Invalidate();
}

void CToolBar::OnLButtonUp(UINT, CPoint point) {
  if (m_pressed < 0) return;
  // The index is copied and the pressed state cleared before the command is sent, so the bar is
  // already at rest while the parent's handler runs.
  int i = m_pressed;
  m_pressed = -1;
  ::ReleaseCapture();
  Invalidate();
  // Letting go elsewhere cancels the click.
  if (HitButton(point) != i) return;
  if (HWND parent = ::GetParent(m_hWnd)) {
    ::SendMessage(parent, WM_COMMAND, MAKELONG(static_cast<WORD>(m_buttons[static_cast<size_t>(i)].id), BN_CLICKED),
                  reinterpret_cast<LPARAM>(m_hWnd));
  }
}

void CToolBar::Paint(CDC& dc) {
  CRect c;
  GetClientRect(&c);
  look::Fill(dc, c, look::kFace);
  bool bottom = (m_barStyle & CBRS_ALIGN_BOTTOM) != 0;
  // The line goes on the side facing the parent's content: the top row for a bottom bar, otherwise
  // the last row.
  look::Fill(dc, bottom ? CRect(0, 0, c.Width(), 1) : CRect(0, c.Height() - 1, c.Width(), c.Height()), look::kBorder);
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  CBitmap* old = m_bitmap.GetSafeHandle() ? memory.SelectObject(&m_bitmap) : nullptr;
  for (int i = 0; i < GetCount(); ++i) {
    const Button& b = m_buttons[static_cast<size_t>(i)];
    CRect r;
    GetItemRect(i, &r);
    if (b.style == TBSTYLE_SEP) {
      look::Fill(dc, CRect(r.CenterPoint().x, r.top + 2, r.CenterPoint().x + 1, r.bottom - 2), look::kBorder);
      continue;
    }
    // Pressed is tested first because the pressed button is usually also the hot one.
    if (i == m_pressed) {
      look::Fill(dc, r, look::kButtonPressed);
      look::Frame(dc, r, look::kAccent);
    } else if (i == m_hot && b.enabled) {
      look::Fill(dc, r, RGB(229, 241, 251));
      look::Frame(dc, r, RGB(0, 120, 215));
    }
    if (old || m_bitmap.GetSafeHandle()) {
      // Centres the picture: 23 minus 16 leaves 7, so it starts 3 pixels in.
      int x = r.left + (r.Width() - m_imageSize.cx) / 2;
      int y = r.top + (r.Height() - m_imageSize.cy) / 2;
      // Pictures lie side by side in the strip; with a width of 16, image 2 starts at x 32.
      dc.BitBlt(x, y, m_imageSize.cx, m_imageSize.cy, &memory, b.image * m_imageSize.cx, 0, SRCCOPY);
    }
  }
  // Frees m_bitmap from the memory context, so it can be selected again or deleted later.
  if (old) memory.SelectObject(old);
}
