#pragma once
// The start-up configuration: the program folder, "mavlen.ini" in it, the data
// folders (program folder, disc or installation folder), the default media
// paths and the four switches, all kept in the application object.

#include <functional>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CQm2000App;

// What the configuration asks of the system; each defaults to the platform's call.
struct ConfigurationSources {
  // The current folder at start, in the program's form, however long.
  std::function<CString()> currentDirectory;
  // GetLogicalDriveStringsA and GetDriveTypeA.
  std::function<DWORD(DWORD size, LPSTR buffer)> logicalDriveStrings;
  std::function<UINT(LPCSTR root)> driveType;
  std::function<bool(const CString& path)> fileExists;

  static ConfigurationSources System();
};

// The disc fallback folder, and the text of the missing-menu-file message.
extern const char kDiscFolderName[];
extern const char kMenuFileMissingFormat[];

// Fills the folders, paths and switches of `app` from "mavlen.ini". Returns
// false when the main menu file "menufile.txt" is missing; the message has
// then been shown and the caller ends the program with exit code 1.
bool ReadConfiguration(CQm2000App& app, const ConfigurationSources& sources = ConfigurationSources::System());
