#pragma once
// The start shared by the bookmark and sound option screens: prompt screens
// that place their own page box and run no button timer. A missing prompt
// file or picture ends them with 2 after "BMP文件%s不能打开.".

#include "platform/base/WinTypes.h"
#include "runtime/Dlgtmp.h"

class CPanelScreen : public CDlgtmp {
 public:
  using CDlgtmp::CDlgtmp;

 protected:
  // The screen's start with the page box at `edit` (client pixels) unless it
  // is hidden; FALSE once the screen has ended with 2.
  BOOL StartScreen(const CRect& edit);
  // Button `index` of the first group, or null.
  CMenuItem* FirstGroupButton(int index) const;

 private:
  void Refuse(const CString& name);
};
