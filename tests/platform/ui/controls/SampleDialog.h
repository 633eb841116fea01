#pragma once
// A skinned sample dialog with every control the layer draws: its own
// background picture, the dialog and its labels hollow over it.

#include <memory>

#include "platform/ui/controls/Animate.h"
#include "platform/ui/controls/Bars.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Dialog.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ListCtrl.h"
#include "platform/ui/controls/Spin.h"
#include "platform/ui/controls/ToolBar.h"

constexpr UINT kSampleTemplate = 9100;
// The sample's colours: the picture's top and bottom and its title band.
constexpr COLORREF kSampleTop = RGB(222, 236, 250);
constexpr COLORREF kSampleBottom = RGB(186, 212, 240);
constexpr COLORREF kSampleBand = RGB(40, 90, 160);

void RegisterSampleTemplate();
// Writes the tool bar's picture strip into `resFolder` (a host folder).
void WriteSampleToolBar(const std::string& resFolder);

class CSampleDlg : public CDialog {
 public:
  CSampleDlg() : CDialog(kSampleTemplate) {}

 protected:
  BOOL OnInitDialog() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT item) override;

  CListCtrl m_list;
  CBitmapButton m_picture;
  CToolBar m_toolbar;
};
