/*
 * Reaches the learner interface through a run-time cast of the application object.
 */
#include "accounts/LearnerApp.h"

#include "platform/ui/WinApp.h"

CLearnerApp* LearnerApp() { return dynamic_cast<CLearnerApp*>(AfxGetApp()); }
