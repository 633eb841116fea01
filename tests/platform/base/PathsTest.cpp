#include "platform/base/Paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/base/Encoding.h"
#include "platform/base/File.h"
#include "platform/base/FileSystem.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestText.h"

namespace {

// "淺" is 0x9C 0x5C in GBK: a byte-wise "\" replacement would split it.
const char kShallowGbk[] = "\x9C\x5C";

TEST(Paths, ResolvesEachComponentIgnoringCase) {
  TempFolder dir;
  const std::string menu = GbkToUtf8("主界面");
  const std::string shallow = GbkToUtf8(kShallowGbk);
  dir.Write("zaz/bmp/" + menu + "/x.BMP", "picture");
  dir.Write("a/" + shallow + ".txt", "text");
  dir.Write("exact/README", "upper");
  dir.Write("exact/readme", "lower");

  struct Case {
    CString program;
    std::string host;
  } cases[] = {
      {dir.Program("zaz\\BMP\\主界面\\X.bmp"), dir.Host("zaz/bmp/" + menu + "/x.BMP")},
      {dir.Program(CString("a\\") + kShallowGbk + ".txt"), dir.Host("a/" + shallow + ".txt")},
      {dir.Program(CString("A\\") + kShallowGbk + ".TXT"), dir.Host("a/" + shallow + ".txt")},
      // The existing part resolves, the missing rest stays as given.
      {dir.Program("ZAZ\\Bmp\\Missing.bmp"), dir.Host("zaz/bmp/Missing.bmp")},
      {dir.Program("zaz\\nothing\\X.bmp"), dir.Host("zaz/nothing/X.bmp")},
      // An exact name wins over a case-folded one.
      {dir.Program("exact\\README"), dir.Host("exact/README")},
      {dir.Program("exact\\readme"), dir.Host("exact/readme")},
      {dir.Program("zaz\\\\bmp\\.\\"), dir.Host("zaz/bmp")},
  };
  for (const auto& c : cases) EXPECT_EQ(ToHostPath(c.program), c.host) << GbkToUtf8(c.program.view());
  EXPECT_EQ(dir.Read("a/" + shallow + ".txt"), "text");
  EXPECT_FALSE(std::filesystem::exists(ToHostPath(dir.Program("zaz\\BMP\\Missing.bmp"))));

  // Bytes that are not GBK give a path that names nothing, inside the folder.
  const std::string bad = ToHostPath(dir.Program("zaz\\\xFF\xFF\x81.bmp"));
  EXPECT_EQ(bad.rfind(dir.Host("zaz/"), 0), 0u) << bad;
  EXPECT_FALSE(std::filesystem::exists(bad));
}

TEST(Paths, RelativePathsAndDrives) {
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(ToHostPath("no-such-folder\\x.txt"), cwd + "/no-such-folder/x.txt");
  EXPECT_EQ(ToHostPath(GetProgramFolder() + "\\no-such-folder"), cwd + "/no-such-folder");

  TempFolder drives;
  SetDriveFolder(drives.Host());
  EXPECT_EQ(ToHostPath("C:\\recordqmtmp.wav"), drives.Host("c/recordqmtmp.wav"));
  EXPECT_EQ(ToHostPath("d:tmp\\a"), drives.Host("d/tmp/a"));
  EXPECT_TRUE(std::filesystem::is_directory(drives.Host("c")));
  SetDriveFolder({});
}

TEST(Paths, DocumentPathAddsOneSeparator) {
  const struct {
    const char* folder;
    const char* name;
    const char* joined;
  } rows[] = {
      {"C:\\w", "a.qmd", "C:\\w\\a.qmd"},
      {"C:\\w", "\\sub\\a.qmd", "C:\\w\\sub\\a.qmd"},
      {"C:\\w", "", "C:\\w\\"},  // an empty name reads no byte past its end
      {"", "a.qmd", "\\a.qmd"},
  };
  for (const auto& row : rows) EXPECT_EQ(DocumentPath(row.folder, row.name), CString(row.joined)) << row.name;
}

// Only plain files exist for the readers: not folders, not pipes a read would block on.
TEST(Paths, FileExistsWantsAPlainFile) {
  TempFolder dir;
  dir.Write("file.txt", "x");
  dir.Write("folder/inside.txt", "x");
  ASSERT_EQ(::mkfifo(dir.Host("pipe").c_str(), 0600), 0);
  EXPECT_TRUE(FileExists(dir.Program("file.txt")));
  EXPECT_TRUE(FileExists(dir.Program("FOLDER\\Inside.TXT")));  // found without regard to case
  EXPECT_FALSE(FileExists(dir.Program("folder")));
  EXPECT_FALSE(FileExists(dir.Program("pipe")));
  EXPECT_FALSE(FileExists(dir.Program("missing.txt")));
  EXPECT_FALSE(FileExists(""));
}

TEST(Paths, ProgramFolderHasTheProgramForm) {
  const std::string cwd = std::filesystem::current_path().string();
  CString folder = GetProgramFolder();
  EXPECT_EQ(folder, ToProgramPath(cwd));
  EXPECT_EQ(folder.Find('/'), -1);
  EXPECT_NE(folder.Right(1), "\\");

  const DWORD needed = GetCurrentDirectoryA(0, nullptr);
  EXPECT_EQ(needed, static_cast<DWORD>(folder.GetLength() + 1));
  char tooSmall[2] = {'x', 'x'};
  EXPECT_EQ(GetCurrentDirectoryA(2, tooSmall), needed);
  std::string buffer(needed, '\0');
  EXPECT_EQ(GetCurrentDirectoryA(needed, buffer.data()), needed - 1);
  EXPECT_EQ(CString(buffer.c_str()), folder);

  EXPECT_EQ(ToProgramPath("/home/u/" + GbkToUtf8("主界面")), CString("\\home\\u\\主界面"));
  EXPECT_EQ(ToProgramPath("/"), CString(""));
}

// Only separators go from the end: "乗" (81 5C) ends in the byte of "\".
TEST(Paths, TrailingSeparatorsGoOnlyAtCharacterBoundaries) {
  struct Case {
    std::string host;
    const char* program;
  } cases[] = {
      {"/x/" + GbkToUtf8("歌曲乗"), "\\x\\歌曲乗"},
      {"/x/" + GbkToUtf8("歌曲乗") + "/", "\\x\\歌曲乗"},
      {"/x/" + GbkToUtf8("乗") + "//", "\\x\\乗"},
      {"/x/music ", "\\x\\music "},
      {"//", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ToProgramPath(c.host), CString(c.program)) << c.host;
  EXPECT_EQ(ToHostPath(CString("\\x\\歌曲乗")), "/x/" + GbkToUtf8("歌曲乗"));
}

// A name kept on disk in GBK bytes, as unpacking an archive made on Windows
// leaves it, comes into the program as those bytes and leads back to itself,
// in any ASCII case, with new files beside it; a "\" trail byte stays inside.
TEST(Paths, NamesInGbkBytesLeadBackToThemselves) {
  TempFolder dir;
  const std::string gbkName = "My \xC8\xED\xBC\xFE\x81\x5C";  // "My 软件乗" in GBK bytes
  dir.Write(gbkName + "/bmp/x.bmp", "picture");
  const std::string folder = dir.Host(gbkName);

  const CString program = ToProgramPath(folder + "/bmp/x.bmp");
  EXPECT_EQ(program, dir.Program("My 软件乗\\bmp\\x.bmp"));
  struct Case {
    CString program;
    std::string host;
  } cases[] = {
      {program, folder + "/bmp/x.bmp"},
      {dir.Program("my 软件乗\\BMP\\X.bmp"), folder + "/bmp/x.bmp"},
      {dir.Program("My 软件乗\\zaz\\新.mdb"), folder + "/zaz/" + GbkToUtf8("新") + ".mdb"},
      {dir.Program("My 软件乗"), folder},
  };
  for (const auto& c : cases) EXPECT_EQ(ToHostPath(c.program), c.host) << GbkToUtf8(c.program.view());

  // A name in UTF-8 keeps its conversion even where it would also be GBK.
  EXPECT_EQ(ToProgramPath("/x/" + GbkToUtf8("软件") + "/y"), CString("\\x\\软件\\y"));
}

}  // namespace

namespace {

// The names of a folder are kept between lookups, so every change must still
// be seen: files made by the program, and files made or removed by others
// (a tick of the file system's clock later, as a change racing a lookup may
// be seen or not).
TEST(Paths, KeptNamesOfAFolderFollowItsChanges) {
  TempFolder dir;
  dir.Write("out/keep.txt", "x");
  const CString out = dir.Program("out\\");
  auto resolved = [&](const char* name) {
    const std::string host = ToHostPath(out + name);
    return host.substr(host.rfind('/') + 1);
  };
  EXPECT_EQ(resolved("KEEP.TXT"), "keep.txt");
  for (int i = 0; i < 50; ++i) {
    CFile file;
    const CString name = CString("w") + CString(std::to_string(i).c_str()) + ".mp3";
    ASSERT_TRUE(file.Open(out + name, CFile::modeCreate | CFile::modeWrite));
    file.Close();
    EXPECT_EQ(resolved(("W" + std::to_string(i) + ".MP3").c_str()), "w" + std::to_string(i) + ".mp3");
  }
  const auto tick = std::chrono::milliseconds(20);
  std::this_thread::sleep_for(tick);
  dir.Write("out/Other.TXT", "y");
  EXPECT_EQ(resolved("other.txt"), "Other.TXT");
  std::this_thread::sleep_for(tick);
  std::filesystem::remove(dir.Host("out/keep.txt"));
  dir.Write("out/KEEP.txt", "z");
  EXPECT_EQ(resolved("keep.txt"), "KEEP.txt");
  std::this_thread::sleep_for(tick);
  dir.Write("out/Keep.txt", "z");
  EXPECT_EQ(resolved("keep.txt"), "KEEP.txt") << "the first in byte order";
  std::this_thread::sleep_for(tick);
  std::filesystem::remove(dir.Host("out/w7.mp3"));
  EXPECT_EQ(resolved("W7.MP3"), "W7.MP3") << "a removed name resolves as given";
}

}  // namespace
