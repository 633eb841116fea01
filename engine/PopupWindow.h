#pragma once
// The window a popup object shows its page in. The popup page window derives
// from this; the host that opens the popup stores the window in the object,
// which owns it from then on and deletes it with itself.

#include <functional>

class CPopupWindow {
 public:
  virtual ~CPopupWindow() {
    if (m_onGone) m_onGone();
  }

  // Called once when the window goes, so that whoever opened it forgets it.
  std::function<void()> m_onGone;

 protected:
  CPopupWindow() = default;
  CPopupWindow(const CPopupWindow&) = delete;
  CPopupWindow& operator=(const CPopupWindow&) = delete;
};
