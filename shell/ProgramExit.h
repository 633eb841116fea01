#pragma once
// Ends the program at once with `code` from anywhere inside it (a missing main
// menu file, a sign-in given up): the application lets its sound engine go,
// the log gets its exit line, the window layer stops.

[[noreturn]] void ExitProgram(int code);
