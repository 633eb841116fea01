#pragma once
// A fresh host folder for one test (or one suite), removed with everything in
// it afterwards. Every test that needs a folder of its own makes it here; a
// folder that cannot be made throws, so the test fails where it starts
// instead of writing somewhere else.

#include <stdlib.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Paths.h"

class TempFolder {
 public:
  // The folder's name is the prefix and six random characters.
  explicit TempFolder(std::string_view prefix = "qm") {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + ".XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
      throw std::runtime_error("cannot make a temporary folder " + pattern + ": " + std::strerror(errno));
    }
    m_path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  // A host path under the folder (relative in UTF-8 with "/"), or the folder.
  std::string Host(const std::string& relative = {}) const {
    return relative.empty() ? m_path.string() : (m_path / relative).string();
  }
  // The folder in the program's form, or a program path under it.
  CString Program(const char* relative = nullptr) const {
    const CString base = ToProgramPath(m_path.string());
    return relative ? base + "\\" + relative : base;
  }

  // Writes a file under the folder, making its folders; its host path.
  std::string Write(const std::string& relative, std::string_view bytes) const {
    const std::filesystem::path path = m_path / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  std::string Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
    return Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(m_path / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(m_path / relative); }

 private:
  std::filesystem::path m_path;
};
