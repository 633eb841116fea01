#include "shell/Configuration.h"

#include <cstring>
#include <vector>

#include "platform/base/FileSystem.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "shell/Qm2000App.h"

const char kDiscFolderName[] = "VOLMEra";
const char kMenuFileMissingFormat[] = "文件%s不能打开,请检查光盘是否在光驱内。";

namespace {

constexpr char kMissing[] = "<none>";
constexpr char kMinimalInstall[] = "最小安装";
constexpr char kTypicalInstall[] = "典型安装";

// One "\" at the end goes (a GBK trail byte 0x5C is not a separator).
CString WithoutTrailingBackslash(CString folder) {
  if (!folder.IsEmpty() && folder.ReverseFind('\\') == folder.GetLength() - 1) {
    folder = folder.Left(folder.GetLength() - 1);
  }
  return folder;
}

CString ReadText(const CString& iniPath, const char* section, const char* key, DWORD size,
                 const char* fallback = kMissing) {
  std::vector<char> buffer(size, '\0');
  GetPrivateProfileStringA(section, key, fallback, buffer.data(), size, iniPath);
  return CString(buffer.data());
}

int ReadNumber(const CString& iniPath, const char* section, const char* key, DWORD size) {
  return LeadingInt(ReadText(iniPath, section, key, size));
}

BYTE ReadSwitch(const CString& iniPath, const char* section, const char* key) {
  return ReadNumber(iniPath, section, key, 64) != 0 ? 1 : 0;
}

// "h" or "H" first: the work folder; anything else, the media folder.
CString SoundFolder(const CString& iniPath, const char* key, const CQm2000App& app) {
  const CString value = ReadText(iniPath, "WorkDir", key, 64);
  const char first = value.GetAt(0);
  return first == 'h' || first == 'H' ? app.m_strWorkDir : app.m_strMediaDir;
}

// The media folder of a disc install: the first CD-ROM drive whose root holds
// "mavlen.ini", or the fallback folder on the last CD-ROM drive seen.
CString FindDiscMediaFolder(const ConfigurationSources& sources) {
  char drives[128] = {};
  const DWORD needed = sources.logicalDriveStrings(sizeof drives, drives);
  if (needed >= sizeof drives) drives[0] = '\0';  // a list that does not fit was not written
  drives[sizeof drives - 1] = '\0';
  CString lastDiscRoot;
  for (int offset = 0; offset < 127 && drives[offset] != '\0'; offset += 4) {
    const CString root(drives + offset, static_cast<int>(strnlen(drives + offset, 3)));
    if (sources.driveType(root) != DRIVE_CDROM) continue;
    lastDiscRoot = root;
    const CString discIni = root + "mavlen.ini";
    if (sources.fileExists(discIni)) {
      // A disc file without the key names the disc root itself.
      const CString subFolder = ReadText(discIni, "WorkDir", "workdir", 32, "");
      return WithoutTrailingBackslash(root + subFolder);
    }
  }
  return lastDiscRoot + kDiscFolderName;
}

}  // namespace

ConfigurationSources ConfigurationSources::System() {
  ConfigurationSources s;
  s.currentDirectory = [] {
    // Asked for its size first: a long folder is taken whole.
    const DWORD size = GetCurrentDirectoryA(0, nullptr);
    std::vector<char> buffer(size + 1, '\0');
    GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
    return CString(buffer.data());
  };
  s.logicalDriveStrings = [](DWORD size, LPSTR buffer) { return GetLogicalDriveStringsA(size, buffer); };
  s.driveType = [](LPCSTR root) { return GetDriveTypeA(root); };
  // Only a file that can be read counts: a folder, pipe or device of that name does not.
  s.fileExists = [](const CString& path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
  };
  return s;
}

bool ReadConfiguration(CQm2000App& app, const ConfigurationSources& sources) {
  const CString programDir = WithoutTrailingBackslash(sources.currentDirectory());
  app.m_strIniPath = programDir + "\\mavlen.ini";
  const CString& ini = app.m_strIniPath;

  app.m_strDsn = ReadText(ini, "DSN", "dsn", 32);
  const int onDisc = ReadNumber(ini, "EXE", "exe_flag", 32);
  if (onDisc != 0) {
    app.m_strMediaDir = FindDiscMediaFolder(sources);
    const CString installType = ReadText(ini, "Install", "InstallType", 32);
    if (installType == kMinimalInstall) {
      app.m_strInstallDir = app.m_strMediaDir;
      app.m_strWorkDir = app.m_strMediaDir;
    } else if (installType == kTypicalInstall) {
      app.m_strInstallDir = programDir;
      app.m_strWorkDir = programDir;
    }
    // Any other install type: the data stay beside the program rather than
    // under an empty folder, which would put them at the root.
    if (app.m_strWorkDir.IsEmpty()) app.m_strWorkDir = programDir;
    if (app.m_strInstallDir.IsEmpty()) app.m_strInstallDir = programDir;
    app.m_strProgramDir = programDir;
  } else {
    app.m_strProgramDir = programDir;
    app.m_strMediaDir = programDir;
    app.m_strInstallDir = programDir;
    app.m_strWorkDir = programDir;
  }

  app.m_strDefaultAvi = app.m_strMediaDir + "\\avi\\default.avi";
  app.m_strDefaultBmp = app.m_strMediaDir + "\\bmp\\default.bmp";
  app.m_strDefaultWav = app.m_strMediaDir + "\\wav\\default.wav";
  app.m_strDefaultBackBmp = app.m_strMediaDir + "\\bmp\\defaultbackbmp.bmp";

  app.m_strWordSoundDir = SoundFolder(ini, "WORDSND@", app);
  app.m_strSentenceSoundDir = SoundFolder(ini, "SENTSND@", app);

  app.m_bMusicOn = ReadSwitch(ini, "switch_flag", "mid_flag");
  app.m_bWaveOn = ReadSwitch(ini, "switch_flag", "wav_flag");
  app.m_bSoundOn = ReadSwitch(ini, "switch_flag", "sound_flag");
  app.m_bTransMenu = ReadSwitch(ini, "transmenu", "transmenu_flag");

  const CString menuFile = programDir + "\\menufile.txt";
  if (!sources.fileExists(menuFile)) {
    CString text;
    text.Format(kMenuFileMissingFormat, menuFile);
    AfxMessageBox(text);
    return false;
  }
  return true;
}
