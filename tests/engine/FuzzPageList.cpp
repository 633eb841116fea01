// Any bytes as a page list, read for a few rows and columns.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/PageList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const CString text(std::string(reinterpret_cast<const char*>(data), size));
  for (int row : {-1, 0, 1, 2, 7}) {
    for (int column : {0, 1, 3}) {
      const PageListPick pick = ReadPageList(text, row, column);
      PageListPagePath("C:\\w", pick);
    }
  }
  return 0;
}
