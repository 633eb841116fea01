// Any bytes (GBK included) as a condition and as a statement of a script
// object over a small page store and variable table.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ActionObjects.h"
#include "engine/Site.h"
#include "engine/TextObjects.h"
#include "platform/base/Clock.h"
#include "platform/base/MessageBox.h"
#include "tests/engine/FakeVariables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FakeVariables variables;
  static CEngineApp app;
  static CSite site(&app);
  static bool ready = false;
  if (!ready) {
    SetMessageBoxHandler([](HWND, const char*, const char*, UINT) { return IDOK; });
    SetSleepHook([](DWORD) {});
    variables.DefineVariable("a", "3.000000", 1, 0);
    variables.DefineVariable("t", "text", 0, 0);
    app.m_pVariables = &variables;
    app.m_strWorkDir = "C:\\w";
    for (int i = 0; i < 4; ++i) {
      auto text = std::make_unique<CQMText>(&app);
      text->m_strLabel = i % 2 ? "x" : "y";
      text->m_nStep = i * 100 - 50;  // steps outside the layer as well
      site.AddObject(0, std::move(text), QMK_TEXT);
    }
    ready = true;
  }
  const CString text(std::string(reinterpret_cast<const char*>(data), size));
  CQMIFELSE obj(&app);
  obj.m_pSite = &site;
  obj.EvalCondition(text);
  CString statement = text;
  obj.RunScript(statement);
  obj.RunScript(statement);  // a "#" statement runs again on its rewritten text
  variables.DefineVariable("a", "3.000000", 1, 0);
  return 0;
}
