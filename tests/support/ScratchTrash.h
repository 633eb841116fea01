#pragma once
// A desktop trash of the test process's own: the home and data folders point
// at one scratch folder for the rest of the process (GLib reads them once), so
// what a test sends to the trash never reaches the user's. Call it before
// anything is trashed; every call gives the same trash, emptied.

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"

// The trash folder ("<data>/Trash"): its "files" hold what was trashed.
inline std::filesystem::path ScratchTrash() {
  static TempFolder* home = [] {
    auto* folder = new TempFolder("qm-home");
    std::filesystem::create_directories(folder->Path() / "data");
    ::setenv("HOME", folder->Host().c_str(), 1);
    ::setenv("XDG_DATA_HOME", folder->Host("data").c_str(), 1);
    // Removed at exit with the folder, whatever the tests left there.
    ::atexit([] { delete home; });
    return folder;
  }();
  const std::filesystem::path trash = home->Path() / "data" / "Trash";
  std::error_code ignored;
  std::filesystem::remove_all(trash, ignored);
  return trash;
}
