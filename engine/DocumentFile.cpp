#include "engine/DocumentFile.h"

#include <cstdio>
#include <memory>

#include "platform/base/Encoding.h"

namespace {
// GBK becomes UTF-8 first, and only then "\" becomes "/": a trail byte may be 0x5C.
std::string ToDiskPath(const CString& path) {
  std::string disk = GbkToUtf8(path.view());
  for (char& c : disk) {
    if (c == '\\') c = '/';
  }
  return disk;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

bool ReadDocumentBytes(const CString& path, size_t maxBytes, std::string& out) {
  out.clear();
  FilePtr file(std::fopen(ToDiskPath(path).c_str(), "rb"));
  if (!file) return false;
  out.resize(maxBytes);
  const size_t got = std::fread(out.data(), 1, maxBytes, file.get());
  out.resize(got);
  return !std::ferror(file.get());  // a folder opens but does not read
}

bool WriteDocumentBytes(const CString& path, const std::string& bytes) {
  FilePtr file(std::fopen(ToDiskPath(path).c_str(), "wb"));
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  return std::fflush(file.get()) == 0 && written;
}
