/*
 * Splits the command line in one pass into the program's own options and the arguments left for
 * the framework. A repeated option overwrites the earlier value, and the first error ends the pass
 * with the options before it already stored.
 */
#include "shell/ProgramOptions.h"

#include <cerrno>
#include <cstdlib>

namespace {

bool ParseSeed(const std::string& text, unsigned* seed) {
  // strtoull would accept leading spaces and a sign, so the first character must be a digit.
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFull) return false;
  *seed = static_cast<unsigned>(value);
  return true;
}

}  // namespace

bool ParseProgramOptions(const std::vector<std::string>& args, ProgramOptions* options, std::string* error) {
  *options = ProgramOptions();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool takesValue = arg == "--script" || arg == "--log" || arg == "--seed";
    // Only presence is checked: "--log --headless" takes "--headless" as the log path.
    if (takesValue && i + 1 >= args.size()) {
      *error = arg + " needs a value";
      return false;
    }
    if (arg == "--headless") {
      options->headless = true;
    } else if (arg == "--script") {
      options->scriptPath = args[++i];
    } else if (arg == "--log") {
      options->logPath = args[++i];
    } else if (arg == "--seed") {
      unsigned seed = 0;
      if (!ParseSeed(args[++i], &seed)) {
        *error = "--seed needs a whole number from 0 to 4294967295, not \"" + args[i] + "\"";
        return false;
      }
      options->seed = seed;
    } else {
      options->frameworkArgs.push_back(arg);
    }
  }
  return true;
}
