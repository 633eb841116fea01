#pragma once
// Dialogs from templates: DoModal (a modal loop of its own; the owner takes
// no input meanwhile) and modeless Create, OnInitDialog (EndDialog may be
// called inside it: the dialog then never shows; a dialog it did not move is
// centred on its owner, or on the screen), the keys of a dialog (Tab
// and Shift+Tab through the tab stops, Enter for the focused push button or
// the default button, Esc for IDCANCEL, arrows within a radio group),
// UpdateData over DoDataExchange, and the colours of the dialog and its
// controls through OnCtlColor (a hollow brush leaves the dialog unpainted,
// for dialogs that paint a picture of their own).

#include "platform/gdi/GdiClasses.h"
#include "platform/ui/controls/ControlWnd.h"
#include "platform/ui/controls/DialogTemplate.h"

class CDataExchange;

class CDialog : public CWnd {
 public:
  CDialog() = default;
  explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}
  ~CDialog() override;

  virtual INT_PTR DoModal();
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* dx) { (void)dx; }

  void SetDefID(UINT id);
  DWORD GetDefID() const;
  void NextDlgCtrl();
  void PrevDlgCtrl();
  void GotoDlgCtrl(CWnd* control);

  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
  int GetDlgItemText(int id, CString& text) const;
  void SetDlgItemText(int id, LPCTSTR text);
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int firstId, int lastId, int checkId);

  // The colours of the dialog (CTLCOLOR_DLG) and of its controls; the
  // default gives the control's own colours back (null) and the plain face
  // for the dialog.
  virtual HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  virtual void OnDrawItem(int id, LPDRAWITEMSTRUCT item);

  UINT m_nIDTemplate = 0;
  CWnd* m_pParentWnd = nullptr;
  // The template's font, given to every control but the edit and combo boxes.
  CFont m_font;
  // The template's size in the face of what is typed and picked, for its
  // edit and combo boxes (list boxes keep the template's font: their rows
  // may line up columns in its fixed-width Latin letters).
  CFont m_fieldFont;

 protected:
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnPaint() override;
  void OnClose() override { OnCancel(); }

  // Sends WM_INITDIALOG; centres the dialog when that did not place it.
  BOOL InitDialogAndPlace();
  // Builds the window and its controls; false when the template is missing.
  bool CreateFromTemplate(CWnd* owner);
  HWND TabStopAfter(HWND from, bool backwards) const;
  HWND ControlOf(HWND focus) const;  // the dialog's own child that holds `focus`
  void FocusControl(HWND control);
  bool HandleDialogKey(const MSG& msg);

  bool m_modal = false;
  bool m_ended = false;
  UINT m_defId = IDOK;
  int m_result = IDCANCEL;
};

// Creates the control a template item names, owned by the window (null for
// an unknown class).
CControlWnd* CreateTemplateControl(const DialogItemTemplate& item, const CRect& pixels, CWnd* parent);
