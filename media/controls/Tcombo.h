#pragma once
// The lessons' combo box: a plain combo box that takes its own close-up
// notification, so that its parent does not hear it.

#include "platform/ui/controls/ComboBox.h"

class CTcombo : public CComboBox {
 public:
  CTcombo() = default;

 protected:
  afx_msg void OnCloseup() {}
  DECLARE_MESSAGE_MAP()
};
