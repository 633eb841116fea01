#pragma once
// Helpers of the engine tests: a scratch folder, document files written by the
// test, elements made of numbered fields, and a page store with its application.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/EngineApp.h"
#include "engine/InitCsite.h"
#include "engine/Site.h"
#include "platform/base/CString.h"
#include "platform/base/Paths.h"
#include "tests/support/TempFolder.h"

class ScratchFolder {
 public:
  // Writes the bytes and returns the file's path as the program writes it ("\" separators).
  CString Write(const std::string& name, const std::string& bytes) const {
    m_folder.Write(name, bytes);
    return ProgramPath(name);
  }
  CString ProgramPath(const std::string& name) const { return ToProgramPath(m_folder.Host(name)); }
  std::string Read(const std::string& name) const { return m_folder.Read(name); }
  const std::filesystem::path& path() const { return m_folder.Path(); }

 private:
  TempFolder m_folder{"qm_engine"};
};
// "<tag,1,2,...,n>" where field i is the number i unless `overrides` gives it.
inline std::string NumberedElement(const std::string& tag, int lastField,
                                   const std::map<int, std::string>& overrides = {}) {
  std::string s = "<" + tag;
  for (int i = 1; i <= lastField; ++i) {
    auto it = overrides.find(i);
    s += "," + (it != overrides.end() ? it->second : std::to_string(i));
  }
  return s + ">";
}

inline const std::string kHeader10 = "<mavlen_data>\r\n<Version>Ver=1.0</Version>\r\n</mavlen_data>\r\n";

struct PageFixture {
  PageFixture() {
    app.m_strWorkDir = "C:\\w";
    app.m_strMediaDir = "C:\\m";
    app.m_strDefaultBmp = "C:\\w\\bmp\\default.bmp";
    reader.m_pSite = &site;
  }
  // Parses and builds a document given as text.
  void Load(const std::string& text) {
    for (SHORT layer = 0; layer < site.m_nLayers; ++layer) site.ClearLayer(layer);
    reader.ParseText(CString(text));
    reader.BuildObjects();
  }
  template <class T>
  T* At(int index) {
    return dynamic_cast<T*>(site.GetObjectAt(0, static_cast<SHORT>(index)).first);
  }

  CEngineApp app;
  CSite site{&app};
  CInitCsite reader;
};
