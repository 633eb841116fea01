// The start-up configuration read from "mavlen.ini" in a temporary program
// folder: folders by install type and disc, sound folders, switches, cut
// values, and the missing main menu file.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/FileSystem.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "shell/Configuration.h"
#include "shell/Qm2000App.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestText.h"

namespace {

class ConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDriveFolder(folder.Host("drives"));
    folder.Write("program/menufile.txt", "[mainmenu]\r\n");
    SetMessageBoxHandler([this](HWND, const char* text, const char*, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    SetMessageBoxHandler(nullptr);
    SetDriveFolder("");
  }

  // The program folder is folder/program; drive D: is a CD-ROM when `discDrive`.
  ConfigurationSources Sources(bool discDrive) {
    ConfigurationSources s = ConfigurationSources::System();
    const CString program = folder.Program("program");
    s.currentDirectory = [program] { return program; };
    s.logicalDriveStrings = [discDrive](DWORD size, LPSTR buffer) {
      static const char kList[] = "C:\\\0D:\\\0";  // and the closing zero
      const DWORD length = discDrive ? sizeof kList : 5;
      if (size < length) return length;
      std::copy(kList, kList + length, buffer);
      buffer[length - 1] = '\0';
      return length - 1;
    };
    s.driveType = [](LPCSTR root) { return CString(root) == "D:\\" ? DRIVE_CDROM : DRIVE_FIXED; };
    return s;
  }

  TempFolder folder;
  std::vector<CString> boxes;
};

TEST_F(ConfigurationTest, FoldersFollowTheInstallAndTheDisc) {
  struct Row {
    const char* name;
    const char* ini;       // null: no "mavlen.ini"
    bool discDrive;        // drive D: is a CD-ROM
    const char* discIni;   // null: no disc in it
    const char* media;     // "P" stands for the program folder
    const char* work;
  };
  const Row rows[] = {
      {"no ini", nullptr, false, nullptr, "P", "P"},
      {"not on disc", "[EXE]\nexe_flag=0\n[Install]\nInstallType=最小安装\n", true, "", "P", "P"},
      {"disc, no drive", "[EXE]\nexe_flag=1\n[Install]\nInstallType=典型安装\n", false, nullptr, "VOLMEra", "P"},
      {"disc, drive empty", "[EXE]\nexe_flag=1\n[Install]\nInstallType=最小安装\n", true, nullptr, "D:\\VOLMEra",
       "D:\\VOLMEra"},
      {"disc found", "[EXE]\nexe_flag=1\n[Install]\nInstallType=最小安装\n", true, "[WorkDir]\nworkdir=课程\n",
       "D:\\课程", "D:\\课程"},
      // A disc file without the key names the disc root, not "D:\<none>".
      {"disc without workdir", "[EXE]\nexe_flag= 2\n[Install]\nInstallType=最小安装\n", true, "[DSN]\n", "D:",
       "D:"},
      // Any other install type keeps the data beside the program, not at the root.
      {"other install type", "[EXE]\nexe_flag=1\n[Install]\nInstallType=完全安装\n", false, nullptr, "VOLMEra", "P"},
      {"no install type", "[EXE]\nexe_flag=1\n", false, nullptr, "VOLMEra", "P"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    folder.Write("program/mavlen.ini", row.ini ? row.ini : "");
    if (!row.ini) DeleteFileA(folder.Program("program\\mavlen.ini"));
    DeleteFileA("D:\\mavlen.ini");
    if (row.discIni) folder.Write("drives/d/mavlen.ini", row.discIni);
    CQm2000App app;
    ASSERT_TRUE(ReadConfiguration(app, Sources(row.discDrive)));
    const CString program = folder.Program("program");
    auto expand = [&](const char* f) { return CString(f) == "P" ? program : CString(f); };
    EXPECT_EQ(app.m_strProgramDir, program);
    EXPECT_EQ(app.m_strIniPath, program + "\\mavlen.ini");
    EXPECT_EQ(app.m_strMediaDir, expand(row.media));
    EXPECT_EQ(app.m_strWorkDir, expand(row.work));
    EXPECT_EQ(app.m_strInstallDir, expand(row.work));
    EXPECT_EQ(app.m_strDefaultBmp, expand(row.media) + "\\bmp\\default.bmp");
    EXPECT_EQ(app.m_strDefaultWav, expand(row.media) + "\\wav\\default.wav");
    EXPECT_EQ(app.m_strDefaultAvi, expand(row.media) + "\\avi\\default.avi");
    EXPECT_EQ(app.m_strDefaultBackBmp, expand(row.media) + "\\bmp\\defaultbackbmp.bmp");
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ConfigurationTest, SoundFoldersAndSwitches) {
  struct Row {
    const char* workDirSection;  // the [WorkDir] lines
    const char* switches;        // the [switch_flag] and [transmenu] lines
    bool wordsInWork, sentencesInWork;
    BYTE music, wave, sound, trans;
  };
  const Row rows[] = {
      {"WORDSND@=h\nSENTSND@=Home\n", "[switch_flag]\nmid_flag=1\nwav_flag=0\nsound_flag=2\n[transmenu]\ntransmenu_flag=1\n",
       true, true, 1, 0, 1, 1},
      {"WORDSND@=x\nSENTSND@=H\n", "[switch_flag]\nsound_flag=abc\n[transmenu]\ntransmenu_flag=-1\n", false, true,
       0, 0, 0, 1},
      // Missing keys: sound folders on the media, every switch off.
      {"", "", false, false, 0, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.workDirSection);
    // A disc install without a disc: the media folder differs from the work folder.
    folder.Write("program/mavlen.ini", std::string("[EXE]\nexe_flag=1\n[Install]\nInstallType=典型安装\n[WorkDir]\n") +
                                           row.workDirSection + row.switches);
    CQm2000App app;
    ASSERT_TRUE(ReadConfiguration(app, Sources(false)));
    EXPECT_EQ(app.m_strWordSoundDir, row.wordsInWork ? app.m_strWorkDir : app.m_strMediaDir);
    EXPECT_EQ(app.m_strSentenceSoundDir, row.sentencesInWork ? app.m_strWorkDir : app.m_strMediaDir);
    EXPECT_EQ(app.m_bMusicOn, row.music);
    EXPECT_EQ(app.m_bWaveOn, row.wave);
    // Read where the menu pages look for them.
    const CEngineApp& engine = app;
    EXPECT_EQ(engine.m_bSoundOn, row.sound);
    EXPECT_EQ(engine.m_bTransMenu, row.trans);
  }
}

TEST_F(ConfigurationTest, TextValuesAreCutToTheirBuffers) {
  folder.Write("program/mavlen.ini", "[DSN]\ndsn=" + std::string(40, 'q') + "\n");
  CQm2000App app;
  ASSERT_TRUE(ReadConfiguration(app, Sources(false)));
  EXPECT_EQ(app.m_strDsn, CString(std::string(31, 'q')));

  folder.Write("program/mavlen.ini", "[EXE]\n");
  CQm2000App missing;
  ASSERT_TRUE(ReadConfiguration(missing, Sources(false)));
  EXPECT_EQ(missing.m_strDsn, "<none>");
}

TEST_F(ConfigurationTest, AMissingMainMenuFileIsFatal) {
  DeleteFileA(folder.Program("program\\menufile.txt"));
  CQm2000App app;
  EXPECT_FALSE(ReadConfiguration(app, Sources(false)));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "文件" + folder.Program("program") + "\\menufile.txt不能打开,请检查光盘是否在光驱内。");
}

TEST_F(ConfigurationTest, LongAndRootProgramFolders) {
  // Longer than the 128 bytes the folder was once read into: taken whole.
  const std::string deep = "program/" + std::string(150, 'x');
  folder.Write(deep + "/menufile.txt", "");
  folder.Write(deep + "/mavlen.ini", "[transmenu]\ntransmenu_flag=1\n");
  ConfigurationSources s = Sources(false);
  const CString deepFolder = folder.Program(("program\\" + std::string(150, 'x')).c_str()) + "\\";
  s.currentDirectory = [deepFolder] { return deepFolder; };
  CQm2000App app;
  ASSERT_TRUE(ReadConfiguration(app, s));
  EXPECT_EQ(app.m_strProgramDir + "\\", deepFolder);
  EXPECT_EQ(app.m_bTransMenu, 1);

  // A drive root: the folder is the drive alone.
  folder.Write("drives/c/menufile.txt", "");
  s.currentDirectory = [] { return CString("C:\\"); };
  CQm2000App root;
  ASSERT_TRUE(ReadConfiguration(root, s));
  EXPECT_EQ(root.m_strProgramDir, "C:");
  EXPECT_EQ(root.m_strIniPath, "C:\\mavlen.ini");
}

TEST_F(ConfigurationTest, TheSystemSourcesReadTheProgramFolder) {
  EXPECT_EQ(ConfigurationSources::System().currentDirectory(), GetProgramFolder());
}

}  // namespace
