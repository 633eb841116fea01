#pragma once
// What menu pages and their buttons need of the application: the program
// folder their file names start from, two switches, and the main window's
// stage. The application object implements it; tests give their own.

#include "platform/base/CString.h"

class CMenuHost {
 public:
  virtual ~CMenuHost() = default;

  // The folder that menu file names beginning with "\" are read from.
  virtual CString MenuProgramDir() const = 0;
  // Buttons are blended with the page behind them.
  virtual bool TransparentMenus() const = 0;
  // Click and hover sounds are allowed.
  virtual bool SoundOn() const = 0;
  // A menu page read its background of that size.
  virtual void SetStageSize(int cx, int cy) = 0;
  // A button's action asked to minimise the main window.
  virtual void MinimizeMainWindow() = 0;
};
