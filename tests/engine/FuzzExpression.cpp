// Any bytes as a script expression over a few variables: parse and evaluate.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ActionObjects.h"
#include "tests/engine/FakeVariables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FakeVariables variables;
  static bool defined = false;
  // The table is static and outlives each call, so its two variables are defined on the first
  // input only; the app and the script object below are built anew for every input.
  if (!defined) {
    variables.DefineVariable("a", "3.000000", 1, 0);
    variables.DefineVariable("t", "text", 0, 0);
    defined = true;
  }
  CEngineApp app;
  app.m_pVariables = &variables;
  CQMIFELSE obj(&app);
  CQMIFELSE::Cells cells;
  // Cells are evaluated only if the parse succeeded.
  if (obj.ParseExpression(CString(std::string(reinterpret_cast<const char*>(data), size)), cells))
    CQMIFELSE::EvalPostfix(cells);
  return 0;
}
