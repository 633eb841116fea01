#pragma once
// Dialog templates defined in code: the dialog's frame, caption, font and
// controls with their positions in dialog units, and the strings a list or
// combo box starts with. Templates are registered by resource number:
//
//   RegisterDialogTemplate(210, DialogTemplateBuilder(0, 0, 303, 273, WS_POPUP)
//       .Font(10, "宋体")
//       .ListBox(1040, 200, 30, 150, 205, LBS_NOTIFY | WS_VSCROLL | WS_BORDER)
//       .ComboBox(1016, 35, 115, 83, 65, CBS_DROPDOWN | WS_VSCROLL)
//       .Strings({"随机", "按学习时序"})
//       .Build());
//
// Dialog units become pixels through fixed base units per template font
// (DialogBaseUnits), not measured text, so a template keeps its layout
// whatever face stands in for its font.

#include <initializer_list>
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/controls/ControlTypes.h"

struct DialogItemTemplate {
  CString className;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "SysListView32", ...
  CString text;
  UINT id = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  CRect rect;  // dialog units
  std::vector<CString> strings;
};

struct DialogTemplate {
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  DWORD exStyle = 0;
  CRect rect;  // dialog units; the position is relative to the owner
  CString caption;
  CString fontFace = "宋体";
  int pointSize = 9;
  std::vector<DialogItemTemplate> items;
};

class DialogTemplateBuilder {
 public:
  DialogTemplateBuilder(int x, int y, int cx, int cy, DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
  DialogTemplateBuilder& Caption(LPCTSTR caption);
  DialogTemplateBuilder& Font(int pointSize, LPCTSTR face);
  DialogTemplateBuilder& ExStyle(DWORD exStyle);
  // Any control by its class name; the child, visible style is added.
  DialogTemplateBuilder& Control(LPCTSTR className, LPCTSTR text, UINT id, int x, int y, int cx, int cy, DWORD style,
                                 DWORD exStyle = 0);
  DialogTemplateBuilder& PushButton(LPCTSTR text, UINT id, int x, int y, int cx, int cy, DWORD style = WS_TABSTOP);
  DialogTemplateBuilder& DefPushButton(LPCTSTR text, UINT id, int x, int y, int cx, int cy, DWORD style = WS_TABSTOP);
  DialogTemplateBuilder& CheckBox(LPCTSTR text, UINT id, int x, int y, int cx, int cy,
                                  DWORD style = BS_AUTOCHECKBOX | WS_TABSTOP, DWORD exStyle = 0);
  DialogTemplateBuilder& RadioButton(LPCTSTR text, UINT id, int x, int y, int cx, int cy,
                                     DWORD style = BS_AUTORADIOBUTTON);
  DialogTemplateBuilder& GroupBox(LPCTSTR text, UINT id, int x, int y, int cx, int cy);
  DialogTemplateBuilder& Label(LPCTSTR text, UINT id, int x, int y, int cx, int cy, DWORD style = SS_LEFT);
  DialogTemplateBuilder& Edit(UINT id, int x, int y, int cx, int cy, DWORD style = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
  DialogTemplateBuilder& ListBox(UINT id, int x, int y, int cx, int cy,
                                 DWORD style = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP);
  DialogTemplateBuilder& ComboBox(UINT id, int x, int y, int cx, int cy,
                                  DWORD style = CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP);
  // The strings the last control starts with.
  DialogTemplateBuilder& Strings(std::initializer_list<LPCTSTR> strings);
  DialogTemplate Build() const { return m_template; }

 private:
  DialogTemplate m_template;
};

void RegisterDialogTemplate(UINT id, DialogTemplate dialog);
const DialogTemplate* FindDialogTemplate(UINT id);

// The fixed base units of a template font: the average character width and
// the character height in pixels (a dialog unit is a quarter of the first
// across and an eighth of the second down).
CSize DialogBaseUnits(const CString& face, int pointSize);
// A rectangle in dialog units in pixels.
CRect DialogUnitsToPixels(const CRect& dialogUnits, CSize baseUnits);
// The pixel height of a font of `pointSize` points on the 96-dpi screen.
int PointsToPixels(int pointSize);
