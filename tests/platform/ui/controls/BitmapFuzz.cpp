// Bitmap resources are files of the program folder: any bytes must give a
// bitmap or nothing.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ui/controls/BitmapResources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HBITMAP bitmap = BitmapFromBmpBytes(std::string(reinterpret_cast<const char*>(data), size));
  if (bitmap) DeleteObject(bitmap);
  return 0;
}
