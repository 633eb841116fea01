#pragma once
// The document that a LOAD: or CALL: target names: the text after the
// five-character keyword, under the work folder. It becomes the application's
// current page path, which the load-page and run-document messages read.

#include "engine/EngineApp.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The work folder + the file, with one "\" between them unless the file
// begins with one.
CString PageTargetPath(const CString& workDir, const CString& file);
// Stores the path of the document named after the keyword of `target` as the
// application's current page path.
void StorePageTarget(CEngineApp* app, const CString& target);
// Whether the window is a popup page's: it carries the title "Overlapped",
// and what its links run goes to the window that holds it.
bool IsPopupPage(HWND wnd);
