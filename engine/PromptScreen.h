#pragma once
// The modal prompt screen as page objects ask for it: a menu file shown at an
// offset from the main window until the learner closes it. The screen itself
// lives with the application; it installs a runner here at start. Without a
// runner no screen is shown and the request ends as cancelled before the
// screen was up.

#include <functional>

#include "platform/base/CString.h"

struct PromptScreenRun {
  int nResult = 2;     // the dialog's result: 1 ended by its EXIT button, 2 cancelled
  int nInitStage = 0;  // how far the screen got; 7 when it was fully shown
};

// Shows `promptFile` (a full program path) with its window placed at
// (offsetX, offsetY) from the main window's top-left corner, and returns once
// the screen's window is gone. The screen writes the learner's answer into
// the application's answer string.
using PromptScreenRunner = std::function<PromptScreenRun(const CString& promptFile, int offsetX, int offsetY)>;

// An empty runner removes the one installed.
void SetPromptScreenRunner(PromptScreenRunner runner);
PromptScreenRun RunPromptScreen(const CString& promptFile, int offsetX, int offsetY);
