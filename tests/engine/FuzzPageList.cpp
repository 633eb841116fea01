// Any bytes as a page list, read for a few rows and columns.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/PageList.h"

// Every line is read the same way whatever its length; longer lists only
// slow each of the fifteen reads down.
constexpr size_t kMaxBytes = 1024;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxBytes) size = kMaxBytes;
  const CString text(std::string(reinterpret_cast<const char*>(data), size));
  for (int row : {-1, 0, 1, 2, 7}) {
    for (int column : {0, 1, 3}) {
      const PageListPick pick = ReadPageList(text, row, column);
      PageListPagePath("C:\\w", pick);
    }
  }
  return 0;
}
