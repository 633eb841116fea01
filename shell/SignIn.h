#pragma once
// The sign-in that opens the program, run by the view's first update through
// the start-up table (StartupCalls::signIn).

#include "platform/base/WinTypes.h"

class CQm2000App;

// Runs the sign-in dialog with the application's prompt screens; on IDOK the
// application's current user name is set.
INT_PTR RunSignInDialog(CQm2000App& app);
