/*
 * Runs the Windows-style file layer on real temporary folders and checks return values, error
 * codes and the bytes on disk. In each test a TempFolder supplies both kinds of name: Program for
 * the calls under test, Host for the real path, while its Read and Write reach the files without
 * going through the layer. Program names match files in any letter case, and HookRecorder shows
 * which host paths were announced before a change. Hooks, the write fault and the drive folder
 * stay set until cleared, so a test that sets one also resets it.
 */
#include <gtest/gtest.h>
#include <cerrno>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/base/Encoding.h"
#include "platform/base/File.h"
#include "platform/base/FileFind.h"
#include "platform/base/FileHooks.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Profile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestText.h"

namespace {

// Records the host paths the file layer announces before changing them.
class HookRecorder {
 public:
  HookRecorder() {
    // The callback captures this recorder, so it must be unregistered before the recorder is
    // destroyed.
    SetBeforeFileChangeHook([this](const std::string& path) { paths.push_back(path); });
  }
  ~HookRecorder() { SetBeforeFileChangeHook(nullptr); }
  std::vector<std::string> paths;
};

// Runs `f` and returns the cause of the CFileException* it throws, or -1.
template <class F>
int CauseThrownBy(F f) {
  try {
    f();
  } catch (CFileException* e) {
    int cause = e->m_cause;
    // The exception arrives as a pointer that the catcher has to release, so the cause is copied
    // out before Delete.
    e->Delete();
    return cause;
  }
  // Lets a caller state that nothing was thrown by expecting -1. Exceptions of other types pass
  // through to the test.
  return -1;
}

TEST(CFile, WritesReadsSeeksAndKeepsOrTruncates) {
  TempFolder dir;
  CString name = dir.Program("data.bin");
  {
    CFile f;
    ASSERT_TRUE(f.Open(name, CFile::modeCreate | CFile::modeWrite));
    f.Write("hello world", 11);
    EXPECT_EQ(f.GetPosition(), 11u);
    EXPECT_EQ(f.GetLength(), 11u);
    EXPECT_EQ(f.Seek(6, CFile::begin), 6u);
    // Writing at position 6 replaces "world" in place, so the length stays 11.
    f.Write("WORLD", 5);
    f.Close();
    EXPECT_EQ(f.m_hFile, CFile::hFileNull);
  }
  {
    CFile f(name, CFile::modeRead | CFile::shareDenyNone);
    char buffer[32] = {};
    EXPECT_EQ(f.Read(buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(f.Seek(-5, CFile::end), 6u);
    // 32 bytes are asked for and 5 remain, so the count is short. The next read returns 0, which
    // marks the end without an exception.
    EXPECT_EQ(f.Read(buffer, sizeof buffer), 5u);
    EXPECT_EQ(std::string(buffer, 5), "WORLD");
    EXPECT_EQ(f.Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(CauseThrownBy([&] { f.Seek(-100, CFile::begin); }), CFileException::badSeek);
    EXPECT_EQ(f.GetFileName(), "data.bin");
    EXPECT_EQ(f.GetFileTitle(), "data");
  }
  {
    // modeNoTruncate keeps the 11 bytes of the existing file; without it, as in the last open of
    // this test, modeCreate empties the file.
    CFile f(name, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
    EXPECT_EQ(f.GetLength(), 11u);
    f.SeekToEnd();
    f.Write("!", 1);
  }
  EXPECT_EQ(dir.Read("data.bin"), "hello WORLD!");
  { CFile f(name, CFile::modeCreate | CFile::modeWrite); }
  EXPECT_EQ(dir.Read("data.bin"), "");
}

TEST(CFile, FailuresAreReportedTheFrameworksWay) {
  TempFolder dir;
  dir.Write("folder/inside.txt", "x");
  dir.Write("plain.txt", "x");
  struct Case {
    CString name;
    UINT flags;
    // What blocks the path decides the cause: a file standing where a folder is needed gives
    // badPath, while missing parent folders give fileNotFound even when creating.
    int cause;
  } cases[] = {
      {dir.Program("missing.txt"), CFile::modeRead, CFileException::fileNotFound},
      {dir.Program("folder"), CFile::modeRead, CFileException::accessDenied},  // a folder where a file is expected
      {dir.Program("folder"), CFile::modeCreate | CFile::modeWrite, CFileException::accessDenied},
      {dir.Program("plain.txt\\x"), CFile::modeRead, CFileException::badPath},
      {dir.Program("no\\such\\x.txt"), CFile::modeCreate | CFile::modeWrite, CFileException::fileNotFound},
  };
  for (const auto& c : cases) {
    CFile f;
    CFileException error;
    EXPECT_FALSE(f.Open(c.name, c.flags, &error)) << c.name.GetString();
    EXPECT_EQ(error.m_cause, c.cause) << c.name.GetString();
    // The constructor has no error argument, so it must throw the same cause that Open reports
    // through its return value and error object.
    EXPECT_EQ(CauseThrownBy([&] { CFile g(c.name, c.flags); }), c.cause) << c.name.GetString();
  }
  CFileException error(CFileException::fileNotFound, 2, "\\zaz\\词库.mdb");
  char text[256];
  ASSERT_TRUE(error.GetErrorMessage(text, sizeof text));
  EXPECT_NE(std::string(text).find("\\zaz\\词库.mdb"), std::string::npos);
  // Six bytes hold five characters and the terminator. A longer message is cut to fit, and the
  // call still succeeds.
  char small[6];
  ASSERT_TRUE(error.GetErrorMessage(small, sizeof small));
  EXPECT_EQ(std::string(small).size(), 5u);

  CFile closed;
  char byte;
  // Without an open file a read quietly returns 0, but a write throws, so lost data does not go
  // unnoticed.
  EXPECT_EQ(closed.Read(&byte, 1), 0u);
  EXPECT_EQ(CauseThrownBy([&] { closed.Write("x", 1); }), CFileException::invalidFile);
}

TEST(FileSystem, PipesAndDevicesNamedLikeFilesAreRefusedAtOnce) {
  // Opening a pipe for reading waits for a writer: none ever comes here, so a
  // reader that opened it would hang the test.
  TempFolder dir;
  ASSERT_EQ(mkfifo(dir.Host("pipe.ini").c_str(), 0644), 0);
  dir.Write("plain.ini", "[a]\r\nk=v\r\n");
  for (UINT flags : {UINT{CFile::modeRead}, UINT{CFile::modeReadWrite}, UINT{CFile::modeCreate | CFile::modeWrite}}) {
    CFile f;
    CFileException error;
    EXPECT_FALSE(f.Open(dir.Program("pipe.ini"), flags, &error)) << flags;
    EXPECT_EQ(error.m_cause, CFileException::accessDenied) << flags;
  }
  CFile device;
  // This device yields zero bytes without end, so code reading it to the end of the file would
  // never finish.
  EXPECT_FALSE(device.Open("/dev/zero", CFile::modeRead));
  EXPECT_EQ(GetFileAttributesA(dir.Program("pipe.ini")), FILE_ATTRIBUTE_DEVICE);
  char value[16] = {};
  // A profile that cannot be opened counts as one without the key, so the default comes back. The
  // same call on plain.ini shows that the key is otherwise found.
  GetPrivateProfileStringA("a", "k", "dflt", value, sizeof value, dir.Program("pipe.ini"));
  EXPECT_STREQ(value, "dflt");
  GetPrivateProfileStringA("a", "k", "dflt", value, sizeof value, dir.Program("plain.ini"));
  EXPECT_STREQ(value, "v");
  EXPECT_FALSE(CopyFileA(dir.Program("pipe.ini"), dir.Program("copy.ini"), TRUE));
  EXPECT_EQ(OpenRegularStream(dir.Host("pipe.ini"), "rb"), nullptr);
  std::FILE* plain = OpenRegularStream(dir.Host("plain.ini"), "rb");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(std::fgetc(plain), '[');  // blocking reads again once open
  std::fclose(plain);
}

TEST(CFile, StatusRenameAndRemove) {
  TempFolder dir;
  dir.Write("Old.txt", "old");
  dir.Write("taken.txt", "taken");
  dir.Write("sub/x", "");
  HookRecorder hook;

  CFileStatus status;
  ASSERT_TRUE(CFile::GetStatus(dir.Program("OLD.TXT"), status));
  EXPECT_EQ(status.m_size, 3);
  EXPECT_EQ(status.m_attribute & CFile::directory, 0);
  // The status repeats the name as it was asked for, not the spelling on disk.
  EXPECT_EQ(std::string(status.m_szFullName), dir.Program("OLD.TXT").str());
  ASSERT_TRUE(CFile::GetStatus(dir.Program("sub"), status));
  EXPECT_NE(status.m_attribute & CFile::directory, 0);
  EXPECT_FALSE(CFile::GetStatus(dir.Program("none.txt"), status));

  // Renaming onto an existing file fails and changes nothing.
  EXPECT_EQ(CauseThrownBy([&] { CFile::Rename(dir.Program("old.txt"), dir.Program("taken.txt")); }),
            CFileException::accessDenied);
  EXPECT_EQ(dir.Read("Old.txt"), "old");
  EXPECT_EQ(dir.Read("taken.txt"), "taken");

  hook.paths.clear();
  EXPECT_EQ(CauseThrownBy([&] { CFile::Rename(dir.Program("old.txt"), dir.Program("sub\\new.txt")); }), -1);
  EXPECT_EQ(dir.Read("sub/new.txt"), "old");
  // The hook gets the spelling on disk, Old.txt, although the call said old.txt. Only the source
  // is announced, since the new name had no file to change.
  EXPECT_EQ(hook.paths, std::vector<std::string>{dir.Host("Old.txt")});

  hook.paths.clear();
  EXPECT_EQ(CauseThrownBy([&] { CFile::Remove(dir.Program("SUB\\NEW.TXT")); }), -1);
  EXPECT_FALSE(dir.Exists("sub/new.txt"));
  EXPECT_EQ(hook.paths, std::vector<std::string>{dir.Host("sub/new.txt")});
  EXPECT_EQ(CauseThrownBy([&] { CFile::Remove(dir.Program("sub\\new.txt")); }), CFileException::fileNotFound);
  // Remove works on files only; a folder is refused even though its name resolves.
  EXPECT_EQ(CauseThrownBy([&] { CFile::Remove(dir.Program("sub")); }), CFileException::accessDenied);
}

// A change the claim refuses (another process has the file open as a
// database) is not made, whichever call would make it; an allowed change is
// released after it is made.
TEST(FileSystem, AChangeTheClaimRefusesIsNotMade) {
  TempFolder dir;
  dir.Write("held.mdb", "held");
  dir.Write("src.dat", "source");
  std::vector<std::string> released;
  // Both callbacks refer to locals of this test, so they must be unregistered before it returns.
  SetFileClaimHooks([&](const std::string& path) { return path != dir.Host("held.mdb"); },
                    [&](const std::string& path) { released.push_back(path); });
  const CString held = dir.Program("held.mdb");
  EXPECT_FALSE(DeleteFileA(held));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(MoveFileA(held, dir.Program("moved.mdb")));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  // Here the held file is the target, so the claim must be asked for what a copy overwrites, not
  // just for what is deleted or moved.
  EXPECT_FALSE(CopyFileA(dir.Program("src.dat"), held, FALSE));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CFile truncating;
  // modeCreate would empty the file as part of opening it, so the claim has to be asked before the
  // open.
  EXPECT_FALSE(truncating.Open(held, CFile::modeCreate | CFile::modeWrite));
  EXPECT_EQ(dir.Read("held.mdb"), "held");
  EXPECT_FALSE(dir.Exists("moved.mdb"));
  // A claim that was refused was never held, so the four refusals above must release nothing. The
  // deletion below is the first to add an entry.
  EXPECT_TRUE(released.empty());
  EXPECT_TRUE(DeleteFileA(dir.Program("src.dat")));
  EXPECT_EQ(released, std::vector<std::string>{dir.Host("src.dat")});
  SetFileClaimHooks(nullptr, nullptr);
}

TEST(CFile, AWriteFaultFailsLikeAFullDisk) {
  TempFolder dir;
  CFile file;
  ASSERT_TRUE(file.Open(dir.Program("out.bin"), CFile::modeCreate | CFile::modeWrite));
  SetFileWriteFault(ENOSPC);
  EXPECT_EQ(CauseThrownBy([&] { file.Write("abc", 3); }), CFileException::diskFull);
  SetFileWriteFault(0);
  // The failed write must leave the position at 0 and no bytes behind, or the file would not hold
  // exactly "abc" after this retry.
  file.Write("abc", 3);
  file.Close();
  EXPECT_EQ(dir.Read("out.bin"), "abc");
}

TEST(CStdioFile, LinesInTextMode) {
  TempFolder dir;
  {
    CStdioFile f(dir.Program("lines.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    f.WriteString("第一行\n");
    // Text mode writes each "\n" as "\r\n". The last piece has no newline and none is added.
    f.WriteString("second\nthird");
  }
  EXPECT_EQ(dir.Read("lines.txt"), std::string("第一行\r\nsecond\r\nthird"));

  // Mixes both line endings, an empty line and a last line without an ending. The empty line must
  // come back as "" and not be taken for the end.
  dir.Write("mixed.txt", "a\r\nb\n\nlast");
  CStdioFile f;
  ASSERT_TRUE(f.Open(dir.Program("mixed.txt"), CFile::modeRead));
  std::vector<std::string> lines;
  CString line;
  while (f.ReadString(line)) lines.push_back(line.str());
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "", "last"}));
  EXPECT_FALSE(f.ReadString(line));

  f.SeekToBegin();
  char buffer[8];
  // The buffer form keeps the newline, while the CString form above drops it.
  EXPECT_STREQ(f.ReadString(buffer, sizeof buffer), "a\n");
  // Three counts the bytes of "a\r\n" in the file, not the two characters handed back.
  EXPECT_EQ(f.GetPosition(), 3u);
  // Two bytes hold one character and the terminator, so the newline after "b" stays unread. The
  // raw read below then starts with it.
  EXPECT_STREQ(f.ReadString(buffer, 2), "b");
  char rest[4] = {};
  EXPECT_EQ(f.Read(rest, 3), 3u);
  EXPECT_EQ(std::string(rest, 3), "\n\nl");
}

TEST(CStdioFile, LongLinesAndEmptyFiles) {
  TempFolder dir;
  // The line must come back whole, so ReadString may not depend on a fixed maximum line length.
  const std::string longLine(20000, 'x');
  dir.Write("long.txt", longLine + "\r\nend");
  dir.Write("empty.txt", "");
  CStdioFile f(dir.Program("long.txt"), CFile::modeRead);
  CString line;
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line.str(), longLine);
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, "end");
  CStdioFile empty(dir.Program("empty.txt"), CFile::modeRead);
  EXPECT_FALSE(empty.ReadString(line));
  // A read that finds nothing clears the string, so "end" from the other file does not remain.
  EXPECT_EQ(line, "");
}

// Byte-by-byte reads, seeks back and forth and large reads through the
// read-ahead give the file's bytes and positions, and a write after them lands
// where the reader stood.
TEST(CStdioFile, ReadsAndSeeksAgreeWithTheFileAcrossTheReadAhead) {
  TempFolder dir;
  std::string bytes(20000, '\0');
  // Letters repeat every 26 bytes, so a read at the wrong offset shows unless the error is a
  // multiple of 26.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  dir.Write("bytes.bin", bytes);
  CStdioFile f(dir.Program("bytes.bin"), CFile::modeReadWrite | CFile::typeBinary);
  char c = 0;
  for (size_t i = 0; i < 10; ++i) {
    ASSERT_EQ(f.Read(&c, 1), 1u);
    EXPECT_EQ(c, bytes[i]);
  }
  EXPECT_EQ(f.GetPosition(), 10u);
  // Moves run in order, and each is followed by a one-byte read that counts for the next. After
  // seeking to 3 and reading, the reader stands at 4, so 5000 onward is 5004; likewise 12001 -
  // 6000 is 6001. A relative seek must start from what the caller has read, not from how far the
  // read-ahead went.
  struct Move { LONGLONG offset; UINT from; ULONGLONG at; };
  for (Move m : {Move{3, CFile::begin, 3}, Move{5000, CFile::current, 5004}, Move{8191, CFile::begin, 8191},
                 Move{12000, CFile::begin, 12000}, Move{-6000, CFile::current, 6001}, Move{-1, CFile::end, 19999}}) {
    SCOPED_TRACE(m.at);
    EXPECT_EQ(f.Seek(m.offset, m.from), m.at);
    EXPECT_EQ(f.GetPosition(), m.at);
    ASSERT_EQ(f.Read(&c, 1), 1u);
    EXPECT_EQ(c, bytes[m.at]);
  }
  EXPECT_EQ(f.Read(&c, 1), 0u) << "the end";
  f.Seek(100, CFile::begin);
  // This read puts data into the read-ahead, so the 9000 bytes that follow must join buffered
  // bytes to later ones without a gap. They start at 101 and end at 9101.
  ASSERT_EQ(f.Read(&c, 1), 1u);
  std::string large(9000, '\0');
  ASSERT_EQ(f.Read(large.data(), 9000), 9000u);
  EXPECT_EQ(large, bytes.substr(101, 9000));
  EXPECT_EQ(f.GetPosition(), 9101u);
  // If the write went to where the read-ahead had left the file, the mark would not be at 9101.
  f.Write("!", 1);
  f.Close();
  EXPECT_EQ(dir.Read("bytes.bin")[9101], '!');
}

TEST(FileSystem, CopyMoveAndDeleteRespectExistingTargets) {
  TempFolder dir;
  dir.Write("src.dat", "source");
  dir.Write("dst.dat", "target");
  dir.Write("folder/keep", "");
  HookRecorder hook;

  EXPECT_FALSE(CopyFileA(dir.Program("src.dat"), dir.Program("dst.dat"), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(dir.Read("dst.dat"), "target");
  // A refused copy changes nothing, so nothing may be announced.
  EXPECT_TRUE(hook.paths.empty());

  EXPECT_TRUE(CopyFileA(dir.Program("SRC.DAT"), dir.Program("DST.DAT"), FALSE));
  EXPECT_EQ(dir.Read("dst.dat"), "source");
  // Only the target is announced, in its spelling on disk, because the source is just read.
  EXPECT_EQ(hook.paths, std::vector<std::string>{dir.Host("dst.dat")});

  EXPECT_TRUE(CopyFileA(dir.Program("src.dat"), dir.Program("new.dat"), TRUE));
  EXPECT_EQ(dir.Read("new.dat"), "source");
  // Opening the target for writing would empty the source too, so copying a file onto itself must
  // be refused first. The content is checked below.
  EXPECT_FALSE(CopyFileA(dir.Program("src.dat"), dir.Program("src.dat"), FALSE));
  EXPECT_FALSE(CopyFileA(dir.Program("folder"), dir.Program("f2"), FALSE));
  EXPECT_FALSE(CopyFileA(dir.Program("src.dat"), dir.Program("folder"), FALSE));
  EXPECT_FALSE(CopyFileA(dir.Program("missing"), dir.Program("m2"), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(dir.Read("src.dat"), "source");

  hook.paths.clear();
  // Unlike CopyFileA, a move has no argument that allows overwriting, so an existing target makes
  // it fail.
  EXPECT_FALSE(MoveFileA(dir.Program("new.dat"), dir.Program("dst.dat")));
  EXPECT_TRUE(hook.paths.empty());  // nothing was about to change
  EXPECT_EQ(dir.Read("dst.dat"), "source");
  EXPECT_TRUE(dir.Exists("new.dat"));
  EXPECT_TRUE(MoveFileA(dir.Program("new.dat"), dir.Program("folder\\moved.dat")));
  EXPECT_EQ(dir.Read("folder/moved.dat"), "source");
  EXPECT_TRUE(MoveFileA(dir.Program("folder"), dir.Program("renamed")));
  EXPECT_TRUE(dir.Exists("renamed/keep"));

  hook.paths.clear();
  EXPECT_TRUE(DeleteFileA(dir.Program("Renamed\\Moved.dat")));
  EXPECT_EQ(hook.paths, std::vector<std::string>{dir.Host("renamed/moved.dat")});
  EXPECT_FALSE(DeleteFileA(dir.Program("renamed\\moved.dat")));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // A folder is not deleted by the file call, even when its name matches.
  EXPECT_FALSE(DeleteFileA(dir.Program("renamed")));
  EXPECT_TRUE(dir.Exists("renamed"));
}

TEST(FileSystem, FoldersAndAttributes) {
  TempFolder dir;
  dir.Write("file.txt", "x");
  EXPECT_TRUE(CreateDirectoryA(dir.Program("listword"), nullptr));
  // The name differs only in case, so it counts as the existing folder and no second one is made
  // beside it.
  EXPECT_FALSE(CreateDirectoryA(dir.Program("LISTWORD"), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // Only the last part of a path is created; a missing parent is an error.
  EXPECT_FALSE(CreateDirectoryA(dir.Program("a\\b"), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  struct Case {
    const char* name;
    DWORD attributes;
  } cases[] = {
      {"listword", FILE_ATTRIBUTE_DIRECTORY},
      {"FILE.TXT", FILE_ATTRIBUTE_ARCHIVE},
      {"none", INVALID_FILE_ATTRIBUTES},
      {"file.txt\\none", INVALID_FILE_ATTRIBUTES},
  };
  for (const auto& c : cases) EXPECT_EQ(GetFileAttributesA(dir.Program(c.name)), c.attributes) << c.name;
  EXPECT_EQ(GetDriveTypeA(dir.Program().Left(3)), DRIVE_NO_ROOT_DIR);  // "\tm" names no root
  TempFolder driveFolder;
  // While a drive folder is set, "c:\\" counts as a fixed drive; the empty value below removes it.
  SetDriveFolder(driveFolder.Host());
  EXPECT_EQ(GetDriveTypeA("c:\\"), DRIVE_FIXED);
  SetDriveFolder({});
  // Filled with other characters first, so the check below proves that the call wrote the
  // terminator even with no drive to list.
  char drives[128] = {'x', 'x'};
  EXPECT_EQ(GetLogicalDriveStringsA(sizeof drives, drives), 0u);
  EXPECT_EQ(drives[0], '\0');
  EXPECT_TRUE(RemoveDirectoryA(dir.Program("listword")));
  EXPECT_FALSE(dir.Exists("listword"));
}

TEST(CFileFind, ListsAFolderInNameOrder) {
  TempFolder dir;
  dir.Write("list/b.txt", "bb");
  dir.Write("list/A.mp3", "a");
  dir.Write("list/" + GbkToUtf8("单词") + ".mp3", "");
  dir.Write("list/sub/x", "");

  CFileFind find;
  std::vector<std::string> names;
  std::vector<std::string> files;
  BOOL more = find.FindFile(dir.Program("LIST\\*.*"));
  ASSERT_TRUE(more);
  // FindNextFile loads an entry and tells whether another follows. The entry must be read even
  // when it returns false, or the last name would be lost.
  while (more) {
    more = find.FindNextFile();
    names.push_back(find.GetFileName().str());
    if (!find.IsDots() && !find.IsDirectory()) files.push_back(find.GetFilePath().str());
  }
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "A.mp3", "b.txt", "sub", "单词.mp3"}));
  // The folder part keeps the spelling of the search pattern, while the file name has the spelling
  // on disk.
  EXPECT_EQ(files.front(), dir.Program("LIST\\A.mp3").str());
  EXPECT_EQ(files.size(), 3u);

  struct Case {
    // "sub.*" also matches a name without a dot. With no match FindFile returns false, so the loop
    // below is skipped and the list stays empty.
    const char* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"*.MP3", {"A.mp3", "单词.mp3"}},
      {"?.txt", {"b.txt"}},
      {"sub.*", {"sub"}},
      {"*.wav", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> found;
    more = find.FindFile(dir.Program("list\\") + c.pattern);
    while (more) {
      more = find.FindNextFile();
      found.push_back(find.GetFileName().str());
    }
    EXPECT_EQ(found, c.names) << c.pattern;
  }
  EXPECT_FALSE(find.FindFile(dir.Program("missing\\*.*")));
  EXPECT_FALSE(find.FindFile(dir.Program("list\\b.txt\\*.*")));
}

}  // namespace
