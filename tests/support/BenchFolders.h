#pragma once
// Where a benchmark finds the build's demo program folder and the sources'
// data folder: from the benchmark binary's own place, so that `make bench`
// and a benchmark run by hand work from any current folder.

#include <filesystem>
#include <system_error>

namespace bench_folders {

// The nearest folder at or above the running binary's folder that holds
// `relative`; empty when none does.
inline std::filesystem::path AboveBinaryHolding(const std::filesystem::path& relative) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  for (; !error && !folder.empty(); folder = folder.parent_path()) {
    if (std::filesystem::exists(folder / relative, error)) return folder;
    if (folder == folder.root_path()) break;
  }
  return {};
}

// The build's demo program folder (build/program); empty until it is built.
inline std::filesystem::path ProgramFolder() {
  const std::filesystem::path build = AboveBinaryHolding("program/menufile.txt");
  return build.empty() ? build : build / "program";
}

// The source folder, the one that holds data/: above the build folder, or
// else where the build was configured from.
inline std::filesystem::path SourceFolder() {
  std::filesystem::path source = AboveBinaryHolding("data/program");
#ifdef QM_SOURCE_FOLDER
  if (source.empty()) source = QM_SOURCE_FOLDER;
#endif
  return source;
}

}  // namespace bench_folders
