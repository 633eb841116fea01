/*
 * Registers font files with the text layer after turning their names into host paths; removal only
 * checks its argument and unregisters nothing.
 */
#include "platform/os/Fonts.h"

#include "platform/base/CString.h"
#include "platform/base/Paths.h"
#include "platform/gdi/text/TextRenderer.h"

namespace {
// The file name after the last "\" or "/", as the program wrote it.
CString BaseName(const CString& path) {
  int cut = -1;
  for (int i = 0; i < path.GetLength(); ++i) {
    auto c = static_cast<unsigned char>(path[i]);
    // The second byte of a double-byte character can be 0x5C, so it is skipped, not taken for a
    // backslash.
    if (c >= 0x81 && c <= 0xFE) {
      ++i;
    } else if (c == '\\' || c == '/') {
      cut = i;
    }
  }
  return path.Mid(cut + 1);
}
}  // namespace

int AddFontResourceA(LPCSTR file) {
  if (!file || !*file) return 0;
  if (BaseName(file).CompareNoCase("razi.ttf") == 0) return 1;
  return RegisterFontFile(ToHostPath(file)) ? 1 : 0;
}

BOOL RemoveFontResourceA(LPCSTR file) { return file && *file ? TRUE : FALSE; }
