#pragma once
// Helpers of the tests that play the demo pages of the built program folder.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "media/Dib.h"
#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Surface.h"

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

// Numbered bitmap resources (the text patterns) come from the folder's "res".
inline void LoadDemoBitmapResources(const std::filesystem::path& program) {
  SetBitmapResourceLoader([program](UINT id) -> HBITMAP {
    CDib pattern;
    if (!ReadDemoPicture(pattern, program / "res" / ("bitmap" + std::to_string(id) + ".bmp"))) return nullptr;
    return pattern.CreateDeviceBitmap(nullptr);
  });
}

// Copies a shot into a sheet of shots at (ox, oy).
inline void PasteShot(Surface& sheet, const Surface& shot, int ox, int oy) {
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x) sheet.SetPixel(ox + x, oy + y, shot.Pixel(x, y));
}
