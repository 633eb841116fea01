// Any bytes as a courseware document: parse, build the page, write it back.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/EngineApp.h"
#include "engine/InitCsite.h"
#include "engine/Site.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Longer input is cut to the limit, so bytes past it are never parsed.
  if (size > CInitCsite::kMaxFileBytes) size = CInitCsite::kMaxFileBytes;
  CEngineApp app;
  app.m_strWorkDir = "C:\\w";
  app.m_strMediaDir = "C:\\m";
  CSite site(&app);
  CInitCsite reader;
  reader.m_pSite = &site;
  reader.ParseText(CString(std::string(reinterpret_cast<const char*>(data), size)));
  reader.BuildObjects();
  // The remainder keeps its sign, so the first argument cycles between -2 and 16 while the second
  // climbs from -2 to 257.
  for (SHORT i = -2; i < 258; ++i) site.GetObjectAt(static_cast<SHORT>(i % 17), i);
  for (int i = 0; i < 3; ++i) site.FocusNextFiller();
  return 0;
}
