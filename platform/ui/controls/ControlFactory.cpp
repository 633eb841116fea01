// The controls a dialog template names, by their class names.

#include "platform/ui/controls/Animate.h"
#include "platform/ui/controls/Bars.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Dialog.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ListCtrl.h"
#include "platform/ui/controls/Spin.h"
#include "platform/ui/controls/Static.h"

namespace {
// Allocates the control and creates its window from the template item. A failed creation deletes
// the object and returns null.
template <typename T>
CControlWnd* Make(const DialogItemTemplate& item, const CRect& r, CWnd* parent, LPCTSTR text) {
  auto* c = new T;
  // Nobody keeps the returned object as an owner, so it is marked to delete itself, and this is
  // set before the window exists.
  c->m_bAutoDelete = true;
  BOOL ok = c->CreateEx(item.exStyle, ControlClassName(), text, item.style, r, parent, item.id);
  if (!ok) {
    delete c;
    return nullptr;
  }
  return c;
}
}  // namespace

// Picks the class by name and returns null for a name it does not know, which the caller must
// expect.
CControlWnd* CreateTemplateControl(const DialogItemTemplate& item, const CRect& r, CWnd* parent) {
  CString name = item.className;
  // Templates may spell a class name in any letter case; the names compared below must therefore
  // be written in capitals, or they would never match.
  name.MakeUpper();
  LPCTSTR text = item.text;
  if (name == "BUTTON") return Make<CButton>(item, r, parent, text);
  if (name == "EDIT") return Make<CEdit>(item, r, parent, text);
  if (name == "STATIC") return Make<CStatic>(item, r, parent, text);
  if (name == "LISTBOX") return Make<CListBox>(item, r, parent, text);
  if (name == "COMBOBOX") return Make<CComboBox>(item, r, parent, text);
  if (name == "SYSLISTVIEW32") return Make<CListCtrl>(item, r, parent, text);
  if (name == "MSCTLS_TRACKBAR32") return Make<CSliderCtrl>(item, r, parent, text);
  if (name == "MSCTLS_PROGRESS32") return Make<CProgressCtrl>(item, r, parent, text);
  if (name == "SCROLLBAR") return Make<CScrollBar>(item, r, parent, text);
  if (name == "MSCTLS_UPDOWN32") return Make<CSpinButtonCtrl>(item, r, parent, text);
  if (name == "SYSANIMATE32") return Make<CAnimateCtrl>(item, r, parent, text);
  return nullptr;
}
