#pragma once
// The program's run from its entry point: its own options, the window layer
// (on the display, or headless), the event log and script, the media layer's
// host, then the application's start-up and message loop. Returns the exit
// code: the program's own, 3 when a script ended first, 1 when start-up
// failed, 2 for options that cannot be used.

class CQm2000App;

int RunProgram(CQm2000App& app, int argc, char** argv);
