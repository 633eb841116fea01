#pragma once
// The window a popup object shows its page in. The popup page window derives
// from this; the host that opens the popup stores the window in the object,
// which owns it from then on and deletes it with itself.

class CPopupWindow {
 public:
  virtual ~CPopupWindow() = default;

 protected:
  CPopupWindow() = default;
  CPopupWindow(const CPopupWindow&) = delete;
  CPopupWindow& operator=(const CPopupWindow&) = delete;
};
