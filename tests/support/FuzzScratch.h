#pragma once
// A folder of its own for a fuzz target whose code under test reads only from
// files: made once a process, removed when the process ends. It lives in
// shared memory when the host has that, because a file rewritten on disk
// every run costs more than the run itself.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

class FuzzScratchFolder {
 public:
  explicit FuzzScratchFolder(std::string_view prefix) {
    std::error_code error;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, error)) base = std::filesystem::temp_directory_path();
    m_path = (base / (std::string(prefix) + "_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(m_path, error);
  }
  ~FuzzScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  FuzzScratchFolder(const FuzzScratchFolder&) = delete;
  FuzzScratchFolder& operator=(const FuzzScratchFolder&) = delete;

  const std::string& path() const { return m_path; }
  std::string File(std::string_view name) const { return m_path + "/" + std::string(name); }

  // Replaces the file `name` with the bytes; false when it cannot be written.
  bool Write(std::string_view name, const std::uint8_t* data, std::size_t size) const {
    std::FILE* f = std::fopen(File(name).c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && written;
  }

 private:
  std::string m_path;
};
