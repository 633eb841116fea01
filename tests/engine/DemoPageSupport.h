#pragma once
// Helpers of the tests that play the demo pages of the built program folder.

#include <cstdlib>
#include <filesystem>

#include "media/Dib.h"
#include "platform/base/File.h"
#include "platform/base/Paths.h"

// The demo program folder the build made (QM_BINARY_DIR/program).
inline std::filesystem::path DemoProgramFolder() {
  const char* binary = std::getenv("QM_BINARY_DIR");
  return std::filesystem::path(binary ? binary : "build") / "program";
}

// Reads a picture of the program folder into the picture object.
inline bool ReadDemoPicture(CDib& dib, const std::filesystem::path& file) {
  CFile f;
  return f.Open(ToProgramPath(file.string()), CFile::modeRead) && dib.Read(&f);
}
