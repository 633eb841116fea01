#include "engine/PromptScreen.h"

#include <utility>

namespace {

PromptScreenRunner& Runner() {
  static PromptScreenRunner runner;
  return runner;
}

}  // namespace

void SetPromptScreenRunner(PromptScreenRunner runner) { Runner() = std::move(runner); }

PromptScreenRun RunPromptScreen(const CString& promptFile, int offsetX, int offsetY) {
  // A copy, so that a runner that replaces itself while its screen is up stays alive.
  const PromptScreenRunner runner = Runner();
  if (!runner) return PromptScreenRun{};
  return runner(promptFile, offsetX, offsetY);
}
