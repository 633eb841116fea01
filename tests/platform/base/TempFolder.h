#pragma once
// A fresh host folder for one test, removed with everything in it afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/CString.h"
#include "platform/base/Paths.h"

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-base-XXXXXX").string();
    m_host = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!m_host.empty()) std::filesystem::remove_all(m_host, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder in the program's form, or a program path under it.
  CString Program(const char* relative = nullptr) const {
    CString base = ToProgramPath(m_host);
    return relative ? base + "\\" + relative : base;
  }
  // A host path under the folder (relative in UTF-8 with "/").
  std::string Host(const std::string& relative = {}) const { return relative.empty() ? m_host : m_host + "/" + relative; }

  // Writes a host file, making its folders.
  void Write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path path(Host(relative));
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(Host(relative)); }

 private:
  std::string m_host;
};
