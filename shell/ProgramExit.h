#pragma once
// Ends the program at once with `code` from anywhere inside it (a missing main
// menu file, a sign-in given up): the application lets its sound engine go,
// the log gets its exit line, the window layer stops.

[[noreturn]] void ExitProgram(int code);

// The end of every run: the log's exit line, the log closed (a log that lost
// lines turns the code into the failed-run code, with a word on stderr), the
// window layer stopped. Returns the process's exit code.
int FinishRun(int code);
