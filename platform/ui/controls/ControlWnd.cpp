/*
 * Gives the drawn controls a common window procedure, a painting frame and a way to talk to their
 * parent. Messages enter WindowProc, which keeps the font handle and the focus flag and
 * invalidates; OnPaint then selects the font and hands over to the derived Paint, which can take a
 * brush from PrepareColors and pass it to PaintBackground. A window record's object pointer and
 * the object's m_hWnd refer to each other, so the subclassing calls change both together.
 */
#include "platform/ui/controls/ControlWnd.h"

#include <algorithm>

#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/controls/Look.h"
#include "platform/ui/controls/Spin.h"
#include "platform/ui/WindowDC.h"

namespace {
// Filled from messages by NoteKeyState and ORed with GetKeyState, so either source is enough to
// report a key as held.
bool g_shift = false;
bool g_control = false;
}  // namespace

bool IsShiftDown() { return g_shift || ::GetKeyState(VK_SHIFT) < 0; }
bool IsControlDown() { return g_control || ::GetKeyState(VK_CONTROL) < 0; }

LPCTSTR ControlClassName() {
  // Registered on the first call; later calls reuse the name.
  static LPCTSTR name = AfxRegisterWndClass(CS_DBLCLKS, nullptr, nullptr);
  return name;
}
// The WM_SYSKEY forms count too, because Shift or Control pressed while Alt is down arrives that
// way. Other messages leave both flags as they were.
void NoteKeyState(UINT message, WPARAM vk) {
  bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
  if (!down && !up) return;
  if (vk == VK_SHIFT) g_shift = down;
  if (vk == VK_CONTROL) g_control = down;
}

// Searches the most derived map first and then its bases, so a derived handler hides a base one.
// The first match ends the search; without a match `result` keeps the caller's value.
bool CallNotifyEntry(CWnd* target, const AFX_MSGMAP* map, UINT message, UINT code, UINT id, NMHDR* header,
                     LRESULT* result) {
  for (; map; map = map->baseMap ? map->baseMap() : nullptr) {
    // A table ends at the entry that has neither handler set.
    for (const AFX_MSGMAP_ENTRY* e = map->entries; e->onMessage || e->onCommand; ++e) {
      if (e->message != message || e->code != code || !e->onCommand) continue;
      // The id selects among a parent's many controls. A reflected message is looked up in the
      // sender's own map, so its id is not compared.
      if (message == WM_NOTIFY && e->id != id) continue;
      // The map stores the handler under the command type; it has to regain its notification
      // signature before it can be called with arguments.
      AFX_PMSG_NOTIFY fn = CommandAsNotifyHandler(e->onCommand);
      (target->*fn)(header, result);
      return true;
    }
  }
  return false;
}

// The same walk as CallNotifyEntry for handlers without parameters; here the id counts for
// WM_COMMAND itself and not for its reflected form.
bool CallCommandEntry(CWnd* target, const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
  for (; map; map = map->baseMap ? map->baseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->entries; e->onMessage || e->onCommand; ++e) {
      if (e->message != message || e->code != code || !e->onCommand) continue;
      if (message == WM_COMMAND && e->id != id) continue;
      (target->*(e->onCommand))();
      return true;
    }
  }
  return false;
}

BOOL CControlWnd::CreateControl(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id, DWORD exStyle) {
  return CWnd::CreateEx(exStyle, ControlClassName(), text, style, rect, parent, id);
}

// Fails when the window has no record or this object already holds a window.
BOOL CControlWnd::SubclassWindow(HWND hwnd) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r || m_hWnd) return FALSE;
  CWnd* old = r->wnd;
  auto* oldControl = dynamic_cast<CControlWnd*>(old);
  // State is taken while the old object is still attached and alive; further down it loses its
  // handle and may be deleted.
  if (oldControl) AdoptState(*oldControl);
  r->wnd = this;
  m_hWnd = hwnd;
  if (old) {
    old->m_hWnd = nullptr;
    if (oldControl && oldControl->m_bAutoDelete) delete oldControl;
  }
  Invalidate();
  return TRUE;
}

BOOL CControlWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (!parent) return FALSE;
  HWND h = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
  return h ? SubclassWindow(h) : FALSE;
}

HWND CControlWnd::UnsubclassWindow() {
  HWND h = m_hWnd;
  WindowRef r = FindWindowRecord(h);
  if (!r || r->wnd != this) return nullptr;
  // The window lives on without an object, and the caller gets its handle.
  r->wnd = nullptr;
  m_hWnd = nullptr;
  return h;
}

void CControlWnd::SetFont(CFont* font, BOOL redraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? static_cast<HFONT>(*font) : nullptr), redraw);
}

CFont* CControlWnd::GetFont() const {
  return m_hFont ? CFont::FromHandle(m_hFont) : FallbackFont();
}

CFont* CControlWnd::FallbackFont() const { return look::DefaultCFont(); }

void CControlWnd::OnPaint() {
  CPaintDC dc(this);
  if (!dc.GetSafeHdc()) return;
  CFont* old = dc.SelectObject(GetFont());
  Paint(dc);
  if (old) dc.SelectObject(old);
}

LRESULT CControlWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFONT:
      // Just the handle is stored and nothing here deletes it, so the font's creator must keep it
      // alive while the control uses it.
      m_hFont = reinterpret_cast<HFONT>(wParam);
      if (lParam) Invalidate();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(m_hFont);
    case WM_ENABLE:
      Invalidate();
      break;
    case WM_SETFOCUS:
      m_hasFocus = true;
      Invalidate();
      break;
    case WM_KILLFOCUS:
      m_hasFocus = false;
      Invalidate();
      break;
    case WM_GETDLGCODE:
      return OnGetDlgCode();
    case WM_KEYDOWN:
      // A spin control's buddy gives it the Up and Down keys.
      if (wParam == VK_UP || wParam == VK_DOWN) {
        // Up steps by 1 and Down by -1. The key is consumed only when the target really is a spin
        // control; otherwise it takes the normal route.
        if (HWND spin = ArrowKeyTarget(m_hWnd)) {
          if (auto* s = dynamic_cast<CSpinButtonCtrl*>(CWnd::FromHandle(spin))) {
            s->Step(wParam == VK_UP ? 1 : -1);
            return 0;
          }
        }
      }
      break;
    case WM_SETTEXT: {
      LRESULT r = CWnd::WindowProc(message, wParam, lParam);
      Invalidate();
      return r;
    }
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CControlWnd::PostNcDestroy() {
  // Must stay the last act on the object, since no member may be touched afterwards.
  if (m_bAutoDelete) delete this;
}

void CControlWnd::ShowParentBeneath() {
  WindowRef r = FindWindowRecord(m_hWnd);
  if (!r || !r->IsChild() || !r->parent) return;
  // Held across the whole copy, because it reads the parent's surface and writes the control's.
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  const WindowRecord& p = *r->parent;
  CRect pc = ClientRectInWindow(p);
  // Example: a parent client area at (4, 24), a control at (10, 30) within it and a control border
  // of 2 make the copy start at (16, 56) in the parent's surface.
  CRect mine = ClientRectInWindow(*r);
  // Where the client area lies in the parent's surface.
  CPoint at(pc.left + r->rect.left + mine.left, pc.top + r->rect.top + mine.top);
  for (int y = 0; y < mine.Height(); ++y) {
    int sy = at.y + y;
    // Rows and columns outside the parent's surface are skipped, so those pixels of the control
    // keep their old content.
    if (sy < 0 || sy >= p.surface.Height()) continue;
    for (int x = 0; x < mine.Width(); ++x) {
      int sx = at.x + x;
      if (sx < 0 || sx >= p.surface.Width()) continue;
      r->surface.SetPixel(mine.left + x, mine.top + y, p.surface.Pixel(sx, sy));
    }
  }
  r->surface.MarkDirty();
}

HBRUSH CControlWnd::PrepareColors(CDC& dc, UINT ctlColorMessage, COLORREF defaultText) {
  // Set before the parent is asked, so that a parent changing the colour or mode on this DC has
  // the last word.
  dc.SetTextColor(IsWindowEnabled() ? defaultText : look::kGrayText);
  dc.SetBkMode(TRANSPARENT);
  HBRUSH brush = nullptr;
  // GetParent also returns the owner of a popup, hence the WS_CHILD test.
  if (HWND parent = ::GetParent(m_hWnd); parent && (GetStyle() & WS_CHILD)) {
    brush = reinterpret_cast<HBRUSH>(
        ::SendMessage(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), reinterpret_cast<LPARAM>(m_hWnd)));
  }
  // The difference turns the message into its CTLCOLOR index: WM_CTLCOLORBTN gives 3,
  // CTLCOLOR_BTN.
  if (!brush) brush = CtlColor(&dc, ctlColorMessage - WM_CTLCOLORMSGBOX);
  if (brush && brush == static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH))) ShowParentBeneath();
  return brush;
}

void CControlWnd::PaintBackground(CDC& dc, HBRUSH brush, COLORREF defaultBack, const CRect* area) {
  CRect r;
  if (area) {
    r = *area;
  } else {
    GetClientRect(&r);
  }
  if (!brush) {
    // A hollow brush matches neither branch, which leaves the parent's pixels copied by
    // PrepareColors in place.
    look::Fill(dc, r, defaultBack);
  } else if (brush != static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH))) {
    dc.FillRect(&r, brush);
  }
}

void CControlWnd::NotifyParent(UINT code) {
  // A reflected handler ends the matter; the parent is then not told.
  if (CallCommandEntry(this, GetMessageMap(), WM_REFLECT_BASE + WM_COMMAND, code, 0)) return;
  HWND parent = ::GetParent(m_hWnd);
  if (!parent) return;
  ::SendMessage(parent, WM_COMMAND, MAKELONG(static_cast<WORD>(GetDlgCtrlID()), static_cast<WORD>(code)),
                reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT CControlWnd::NotifyParent(NMHDR& header) {
  // The sender fields are filled in here; the caller supplies header.code and any data behind the
  // header.
  header.hwndFrom = m_hWnd;
  header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  LRESULT result = 0;
  if (CallNotifyEntry(this, GetMessageMap(), WM_REFLECT_BASE + WM_NOTIFY, header.code, 0, &header, &result))
    return result;
  HWND parent = ::GetParent(m_hWnd);
  if (!parent) return 0;
  return ::SendMessage(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void CControlWnd::OwnerDraw(DRAWITEMSTRUCT& item) {
  item.hwndItem = m_hWnd;
  item.CtlID = static_cast<UINT>(GetDlgCtrlID());
  HWND parent = ::GetParent(m_hWnd);
  // A nonzero answer counts as drawn. CDialog answers TRUE after calling the control's DrawItem
  // itself, so the item is not drawn twice.
  if (parent && ::SendMessage(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item))) return;
  DrawItem(&item);
}
