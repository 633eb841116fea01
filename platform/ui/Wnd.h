#pragma once
// CWnd: a window of the system, addressed by an opaque handle. The framework's
// message maps become virtual handlers (override OnPaint, OnTimer, ...), plus
// a per-class table for private messages, commands and control notifications:
//
//   class CMyView : public CWnd {
//     afx_msg LRESULT OnStepDone(WPARAM, LPARAM);
//     DECLARE_MESSAGE_MAP()
//   };
//   BEGIN_MESSAGE_MAP(CMyView, CWnd)
//     ON_WM_PAINT()
//     ON_MESSAGE(UM_STEPDONE, &CMyView::OnStepDone)
//     ON_COMMAND(ID_NOTEBOOK, OnNotebook)          // void OnNotebook()
//     ON_BN_CLICKED(IDC_OK_BUTTON, OnOkButton)     // void OnOkButton()
//   END_MESSAGE_MAP()
//
// ON_MESSAGE takes a qualified member pointer; the command and notification
// entries take the bare member name, as the framework's maps write them.

#include "platform/base/CString.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/UiTypes.h"

class CDC;
class CWnd;
class CScrollBar;
using LPINT = int*;

using AFX_PMSG_MESSAGE = LRESULT (CWnd::*)(WPARAM, LPARAM);
using AFX_PMSG_COMMAND = void (CWnd::*)();

struct AFX_MSGMAP_ENTRY {
  UINT message;  // WM_COMMAND entries give the notification code and control id
  UINT code;
  UINT id;
  AFX_PMSG_MESSAGE onMessage;
  AFX_PMSG_COMMAND onCommand;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*baseMap)();
  const AFX_MSGMAP_ENTRY* entries;
};

#define afx_msg

#define DECLARE_MESSAGE_MAP()                      \
 protected:                                        \
  static const AFX_MSGMAP* GetThisMessageMap();    \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                     \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                               \
    using ThisClass [[maybe_unused]] = theClass;                                   \
    using TheBaseClass = baseClass;                                                \
    static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                              \
  {0, 0, 0, nullptr, nullptr}};                                        \
  static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                         \
  }

#define ON_MESSAGE(message, memberFn) \
  {static_cast<UINT>(message), 0, 0, static_cast<AFX_PMSG_MESSAGE>(memberFn), nullptr},
#define ON_COMMAND(id, memberFn) \
  {WM_COMMAND, 0, static_cast<UINT>(id), nullptr, static_cast<AFX_PMSG_COMMAND>(&ThisClass::memberFn)},
#define ON_CONTROL(code, id, memberFn) \
  {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), nullptr, static_cast<AFX_PMSG_COMMAND>(&ThisClass::memberFn)},
#define ON_BN_CLICKED(id, memberFn) ON_CONTROL(BN_CLICKED, id, memberFn)
#define ON_EN_CHANGE(id, memberFn) ON_CONTROL(EN_CHANGE, id, memberFn)
#define ON_LBN_SELCHANGE(id, memberFn) ON_CONTROL(LBN_SELCHANGE, id, memberFn)
#define ON_LBN_DBLCLK(id, memberFn) ON_CONTROL(LBN_DBLCLK, id, memberFn)

// The standard messages reach their virtual handlers without a map entry.
#define ON_WM_CREATE()
#define ON_WM_DESTROY()
#define ON_WM_PAINT()
#define ON_WM_ERASEBKGND()
#define ON_WM_LBUTTONDOWN()
#define ON_WM_LBUTTONUP()
#define ON_WM_LBUTTONDBLCLK()
#define ON_WM_RBUTTONDOWN()
#define ON_WM_RBUTTONUP()
#define ON_WM_MOUSEMOVE()
#define ON_WM_MOUSEHOVER()
#define ON_WM_MOUSELEAVE()
#define ON_WM_KEYDOWN()
#define ON_WM_KEYUP()
#define ON_WM_CHAR()
#define ON_WM_TIMER()
#define ON_WM_SIZE()
#define ON_WM_MOVE()
#define ON_WM_SETCURSOR()
#define ON_WM_CLOSE()
#define ON_WM_SETFOCUS()
#define ON_WM_KILLFOCUS()
#define ON_WM_SHOWWINDOW()
#define ON_WM_HSCROLL()
#define ON_WM_VSCROLL()

// RunModalLoop flags.
constexpr DWORD MLF_NOIDLEMSG = 0x0001;
constexpr DWORD MLF_SHOWONIDLE = 0x0004;

class CWnd {
 public:
  CWnd();
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }
  // The object attached to a live window, or null.
  static CWnd* FromHandle(HWND hWnd);

  // Creation. `className` names a class registered with AfxRegisterWndClass
  // (or null for the default class); `parent` is the owner of a pop-up.
  virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                      UINT id, void* createParam = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                int height, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                CWnd* parent, UINT id, LPVOID param = nullptr);
  virtual BOOL DestroyWindow();

  // The tree.
  CWnd* GetParent() const;
  CWnd* GetOwner() const;
  CWnd* GetTopLevelParent() const;
  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const;
  BOOL IsChild(const CWnd* wnd) const;

  // Show, move and size.
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  BOOL IsIconic() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  void GetWindowRect(LPRECT rect) const;
  void GetClientRect(LPRECT rect) const;
  void ClientToScreen(LPPOINT point) const;
  void ClientToScreen(LPRECT rect) const;
  void ScreenToClient(LPPOINT point) const;
  void ScreenToClient(LPRECT rect) const;
  void BringWindowToTop();
  void CenterWindow(CWnd* alternateOwner = nullptr);

  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
  void SetWindowText(LPCTSTR text);
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  void SetDlgCtrlID(int id);

  // Painting.
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
  void ValidateRect(LPCRECT rect);
  void UpdateWindow();
  BOOL GetUpdateRect(LPRECT rect, BOOL erase = FALSE);

  // Scroll bars of the window's own frame.
  int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
  int GetScrollPos(int bar) const;
  void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
  void GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const;
  void ShowScrollBar(UINT bar, BOOL show = TRUE);
  // Moves the client area's pixels (and, without a rectangle, the child
  // windows) by dx, dy; the uncovered part is invalidated.
  void ScrollWindow(int dx, int dy, LPCRECT rect = nullptr, LPCRECT clip = nullptr);

  BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const;
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement);

  // Messages and timers.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc);
  BOOL KillTimer(UINT_PTR id);

  // Input.
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  static CWnd* GetActiveWindow();
  CWnd* SetActiveWindow();

  int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);

  // Device contexts of the window (free them with ReleaseDC).
  CDC* GetDC();
  CDC* GetWindowDC();
  int ReleaseDC(CDC* dc);

  // Modal loops: dispatch every message until EndModalLoop. The owner is
  // disabled for the time of the loop. A quit ends the loop with -1 and is
  // passed on to the loop outside.
  virtual int RunModalLoop(DWORD flags = 0);
  virtual void EndModalLoop(int result);
  virtual BOOL ContinueModal();

  virtual BOOL PreTranslateMessage(MSG* msg);
  LRESULT SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep = TRUE);

  // Called by the layer to deliver a message; public for the dispatcher.
  LRESULT DispatchToWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    return WindowProc(message, wParam, lParam);
  }

 protected:
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The default handling of the message being dispatched.
  LRESULT Default();
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual void PostNcDestroy() {}
  virtual BOOL PreCreateWindow(CREATESTRUCT&) { return TRUE; }

  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

  afx_msg virtual int OnCreate(LPCREATESTRUCT) { return 0; }
  afx_msg virtual void OnDestroy() {}
  afx_msg virtual void OnPaint();
  afx_msg virtual BOOL OnEraseBkgnd(CDC* dc);
  afx_msg virtual void OnLButtonDown(UINT, CPoint) {}
  afx_msg virtual void OnLButtonUp(UINT, CPoint) {}
  afx_msg virtual void OnLButtonDblClk(UINT, CPoint) {}
  afx_msg virtual void OnRButtonDown(UINT, CPoint) {}
  afx_msg virtual void OnRButtonUp(UINT, CPoint) {}
  afx_msg virtual void OnMouseMove(UINT, CPoint) {}
  afx_msg virtual void OnMouseHover(UINT, CPoint) {}
  afx_msg virtual void OnMouseLeave() {}
  afx_msg virtual void OnKeyDown(UINT, UINT, UINT) {}
  afx_msg virtual void OnKeyUp(UINT, UINT, UINT) {}
  afx_msg virtual void OnChar(UINT, UINT, UINT) {}
  afx_msg virtual void OnTimer(UINT_PTR) {}
  afx_msg virtual void OnSize(UINT, int, int) {}
  afx_msg virtual void OnMove(int, int) {}
  afx_msg virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg virtual void OnClose();
  afx_msg virtual void OnSetFocus(CWnd*) {}
  afx_msg virtual void OnKillFocus(CWnd*) {}
  afx_msg virtual void OnShowWindow(BOOL, UINT) {}
  afx_msg virtual void OnHScroll(UINT, UINT, CScrollBar*) {}
  afx_msg virtual void OnVScroll(UINT, UINT, CScrollBar*) {}

  int m_nModalResult = -1;
  int m_nFlags = 0;

 private:
  friend struct WndAccess;
  BOOL DispatchMapEntry(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
};

// A window class: the cursor and background of the windows created with it.
// A null brush leaves the background to the window (no erase).
LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr, HICON icon = nullptr);
