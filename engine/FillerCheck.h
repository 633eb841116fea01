#pragma once
// Judging a fill-in box when its edit box reports Enter: the view and the
// popup page window both handle the answer messages with these, on their own
// page store.

#include <functional>

#include "platform/base/CString.h"

class CSite;

// What judging needs of the window that hosts the page.
struct FillerHost {
  // Sets a page variable to a text (a "$$name" answer).
  std::function<void(const CString& name, const CString& value)> setVariable;
  // Shows a message box.
  std::function<void(const CString& text)> messageBox;
};

// The answer of the plain fill-in at (layer, index) of the store
// (UM_FILLERANSWER). Does nothing when no fill-in box is there.
void CheckFillerAnswer(CSite& site, const FillerHost& host, int layer, int index);
// The formula of the arithmetic fill-in at (layer, index) (UM_MASKFILLERANSWER).
void CheckFormulaAnswer(CSite& site, const FillerHost& host, int layer, int index);
