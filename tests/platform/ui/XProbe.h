#pragma once
// A test's own view of an X display, kept apart from the tests because the
// X headers define names (None, Bool, Status) that clash with other code.

#include <memory>
#include <string>

#include "platform/gdi/Surface.h"

class XProbe {
 public:
  // Null when the display cannot be opened.
  static std::unique_ptr<XProbe> Open();
  ~XProbe();
  // The X window of a top-level window with this title, or 0.
  unsigned long FindWindow(const std::string& title);
  // Sends a left button press and release at a point of the window.
  void Click(unsigned long window, int x, int y);
  // Moves the display's pointer to a point of the screen, as a hand on the mouse would.
  void MovePointer(int x, int y);
  // Sends a key press and release, by the key's X name ("a", "Return"), with shift held or not.
  void Key(unsigned long window, const char* name, bool shift);
  // What the display shows of the window.
  Surface Screenshot(unsigned long window, int width, int height);

 private:
  void* m_display = nullptr;
};

// Starts Xvfb on a free display number and points DISPLAY at it; returns its
// process id, or 0 when it did not start.
int StartXvfb();
void StopXvfb(int pid);
