#pragma once
// The program's own command-line options, taken out before the framework
// sees the rest:
//   --headless      run on the headless backend (also when there is no display)
//   --script FILE   replay an event script; exit code 3 when it ends first
//   --log FILE      write the event log
//   --seed N        seed the random generator with N instead of the time

#include <optional>
#include <string>
#include <vector>

struct ProgramOptions {
  bool headless = false;
  std::string scriptPath;
  std::string logPath;
  std::optional<unsigned> seed;
  std::vector<std::string> frameworkArgs;  // what is left, in order
};

// False with a message for the user when an option lacks its value or the
// seed is not a number.
bool ParseProgramOptions(const std::vector<std::string>& args, ProgramOptions* options, std::string* error);

// The exit code for options that cannot be used.
constexpr int kBadOptionsExitCode = 2;
