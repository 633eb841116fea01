#pragma once
// The base of the standard controls the layer draws: the control font, the
// colours its parent chooses through WM_CTLCOLOR (a hollow brush makes the
// control show its parent's pixels beneath), notifications to the parent
// (offered first to the control's own reflected map entries), owner drawing
// reflected back to the control, and subclassing: an object of the
// system's (a member such as CBitmapButton, or a class derived from a
// control) taking over a control window a dialog created from its template.

#include "platform/gdi/DeviceContext.h"
#include "platform/ui/controls/ControlTypes.h"

class CControlWnd : public CWnd {
 public:
  CControlWnd() = default;

  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();

  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;

  // Owner drawing and colours reflected from the parent.
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  virtual HBRUSH CtlColor(CDC*, UINT) { return nullptr; }
  virtual UINT OnGetDlgCode() { return 0; }

  // The layer made this object for a dialog's template; it deletes itself.
  bool m_bAutoDelete = false;

 protected:
  BOOL CreateControl(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id, DWORD exStyle = 0);

  // The font drawn with when none was set.
  virtual CFont* FallbackFont() const;
  // Draws the whole control; called by OnPaint with the font selected.
  virtual void Paint(CDC& dc) = 0;
  // Takes the state of the object that had the window before.
  virtual void AdoptState(CControlWnd& from) { (void)from; }

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

  // Asks the parent for colours (message WM_CTLCOLORBTN and the like):
  // sets the text colour and returns the brush of the background; null means
  // the control's own `defaultBack`. A hollow brush has already copied the
  // parent's pixels under the control.
  HBRUSH PrepareColors(CDC& dc, UINT ctlColorMessage, COLORREF defaultText);
  // Fills the client area with the background PrepareColors chose.
  void PaintBackground(CDC& dc, HBRUSH brush, COLORREF defaultBack, const CRect* area = nullptr);
  // Copies what the parent shows under the control into its client area.
  void ShowParentBeneath();

  // WM_COMMAND to the parent, after the control's own reflected entries.
  void NotifyParent(UINT code);
  // WM_NOTIFY to the parent, after the control's own reflected entries.
  LRESULT NotifyParent(NMHDR& header);
  // WM_DRAWITEM to the parent; when it does not draw, the control's DrawItem.
  void OwnerDraw(DRAWITEMSTRUCT& item);

  // Set while a control updates its scroll bars.
  struct ScrollUpdateGuard {
    explicit ScrollUpdateGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~ScrollUpdateGuard() { m_flag = false; }
    bool& m_flag;
  };

  // A scroll bar the control was made with. An empty range hides the bar and
  // takes its style bit off, so what the control asked for is read once,
  // before that.
  struct RequestedBar {
    bool read = false;
    bool wanted = false;
  };
  bool WantsBar(RequestedBar& bar, DWORD styleBit) const {
    if (!bar.read) {
      bar.wanted = (GetStyle() & styleBit) != 0;
      bar.read = true;
    }
    return bar.wanted;
  }

  HFONT m_hFont = nullptr;
  bool m_hasFocus = false;
  bool m_inScrollUpdate = false;
};

// Map lookups for notification entries (ON_NOTIFY, ON_NOTIFY_REFLECT,
// ON_CONTROL_REFLECT): true when a handler ran.
bool CallNotifyEntry(CWnd* target, const AFX_MSGMAP* map, UINT message, UINT code, UINT id, NMHDR* header,
                     LRESULT* result);
bool CallCommandEntry(CWnd* target, const AFX_MSGMAP* map, UINT message, UINT code, UINT id);

// The window class of the controls: double-clicks arrive as such.
LPCTSTR ControlClassName();

// Keys held down, as the dialogs and controls saw them (Shift and Control).
bool IsShiftDown();
bool IsControlDown();
void NoteKeyState(UINT message, WPARAM vk);
