// ShellExecute: which targets reach xdg-open and how, always as one argument.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/base/Encoding.h"
#include "platform/os/Shell.h"
#include "platform/ui/EventLog.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestText.h"

namespace {

// A u8 literal is UTF-8 whatever character set the compiler uses for plain strings. Its char8_t
// type does not convert to std::string by itself, hence the cast.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Replaces the launcher with one that records the arguments and folder and reports success, so the
// tests start no program unless they put the real launcher back.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetShellLauncher([this](const std::vector<std::string>& argv, const std::string& folder) {
      launched.push_back(argv);
      folders.push_back(folder);
      return true;
    });
  }
  // The recorder holds a pointer to this fixture, so it must be taken out before the fixture is
  // destroyed. An empty launcher means the real one.
  void TearDown() override { SetShellLauncher({}); }
  // Both lists grow by one entry a launch, so the same index means the same call unless a test
  // clears just one of them.
  std::vector<std::vector<std::string>> launched;
  std::vector<std::string> folders;
  TempFolder temp;
};

TEST_F(ShellTest, LinksGoToXdgOpenAsOneUtf8Argument) {
  // Spaces, quotes, shell operators, schemes in mixed case and Chinese text: each link must arrive
  // unchanged and unsplit.
  const std::string links[] = {
      U8(u8"http://example.com/a b;c\"d'e&f|g$(h)"),
      U8(u8"MAILTO:张三@example.com"),
      U8(u8"Http://x/课件"),
      U8(u8"https://example.com/?q=1;2"),
  };
  for (const std::string& link : links) {
    launched.clear();
    // Callers pass GBK text, while the launcher must receive UTF-8.
    HINSTANCE r = ShellExecute(nullptr, "open", Utf8ToGbk(link).c_str(), nullptr, nullptr, SW_SHOW);
    // ShellExecute reports success with a value above 32; values up to 32 are errors.
    EXPECT_GT(reinterpret_cast<UINT_PTR>(r), 32u) << link;
    ASSERT_EQ(launched.size(), 1u) << link;
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", link}));
  }
}

TEST_F(ShellTest, FilesGoAsHostPathsFoundInAnyCase) {
  temp.Write(U8(u8"课 件;x \"q\".TXT"), "x");
  // Asks for ".txt" while the disk has ".TXT". The launcher must get the spelling on disk, since
  // the host's file names depend on letter case.
  CString target = temp.Program(nullptr) + "\\" + Utf8ToGbk(U8(u8"课 件;x \"q\".txt")).c_str();
  ASSERT_GT(reinterpret_cast<UINT_PTR>(ShellExecute(nullptr, "open", target, nullptr, nullptr, SW_SHOW)), 32u);
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", temp.Host(U8(u8"课 件;x \"q\".TXT"))}));
}

TEST_F(ShellTest, AFolderGivenBecomesTheOpenersWorkingFolderAndAMissingOneStartsNothing) {
  temp.Write(U8(u8"文档/a b;c.txt"), "x");
  const CString folder = temp.Program() + "\\" + Utf8ToGbk(U8(u8"文档")).c_str();
  ASSERT_GT(reinterpret_cast<UINT_PTR>(
                ShellExecute(nullptr, "open", folder + "\\a b;c.txt", nullptr, folder, SW_SHOW)),
            32u);
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(folders[0], temp.Host(U8(u8"文档")));
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(ShellExecute(nullptr, "open", "http://x/", nullptr, nullptr, SW_SHOW)), 42u);
  EXPECT_EQ(folders[1], "") << "no folder: the program's own";
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(
                ShellExecute(nullptr, "open", "http://x/", nullptr, temp.Program("none"), SW_SHOW)),
            static_cast<UINT_PTR>(SE_ERR_PNF));
  // Still the two launches from before: the call with the missing folder added none.
  EXPECT_EQ(launched.size(), 2u);
}

TEST_F(ShellTest, NothingStartsForAMissingFileOrAnotherVerb) {
  // A missing file, a verb other than "open" and an empty target must each give an error value.
  EXPECT_LE(reinterpret_cast<UINT_PTR>(ShellExecute(nullptr, "open", temp.Program("none.txt"), nullptr, nullptr, SW_SHOW)), 32u);
  EXPECT_LE(reinterpret_cast<UINT_PTR>(ShellExecute(nullptr, "print", "http://x", nullptr, nullptr, SW_SHOW)), 32u);
  EXPECT_LE(reinterpret_cast<UINT_PTR>(ShellExecute(nullptr, "open", "", nullptr, nullptr, SW_SHOW)), 32u);
  EXPECT_TRUE(launched.empty());
}

TEST_F(ShellTest, EveryCallWritesTheShellLineOfTheLog) {
  ASSERT_TRUE(EventLog::Open(temp.Host("log")));
  ShellExecute(nullptr, "open", Utf8ToGbk(U8(u8"http://例子")).c_str(), nullptr, nullptr, SW_SHOW);
  // The file does not exist, yet the call is logged, with the target spelled as it was given.
  ShellExecute(nullptr, "open", "LINK\\missing.doc", nullptr, nullptr, SW_SHOW);
  // Closed before reading, so that the lines are complete in the file.
  EventLog::Close();
  std::string log = temp.Read("log");
  EXPECT_NE(log.find(U8(u8"\tshell\thttp://例子\n")), std::string::npos) << log;
  EXPECT_NE(log.find("\tshell\tLINK\\missing.doc\n"), std::string::npos) << log;
}

// The real launcher: a stand-in xdg-open on the PATH records what it got and
// where it ran.
TEST_F(ShellTest, TheRealLauncherPassesTheTargetAsOneArgumentWithoutAShell) {
  // Puts the real launcher back in place of the recorder from SetUp.
  SetShellLauncher({});
  std::string script = temp.Host("xdg-open");
  // Writes the argument count, the first argument and the working folder. The result is renamed
  // into place when complete, so the waiting loop cannot see half of it.
  temp.Write("xdg-open",
             "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" \"$(pwd -P)\" > \"$QM_TEST_OUT.tmp\"\n"
             "mv \"$QM_TEST_OUT.tmp\" \"$QM_TEST_OUT\"\n");
  temp.Write("work/x", "x");
  const std::filesystem::path before = std::filesystem::current_path();
  chmod(script.c_str(), 0755);
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The temporary folder comes first, so this script is found before any installed xdg-open.
  setenv("PATH", (temp.Host() + ":" + oldPath).c_str(), 1);
  setenv("QM_TEST_OUT", temp.Host("out").c_str(), 1);
  // A shell would split this link at the semicolon, create the file "pwned" and run the
  // substitution. Passed as one argument, it stays plain text.
  std::string link = "http://example.com/x;touch " + temp.Host("pwned") + " \"a b\" 'c' $(id)";
  ShellExecute(nullptr, "open", link.c_str(), nullptr, temp.Program("work"), SW_SHOW);
  // The opener runs as a separate process, so its result is awaited for up to 500 * 10 ms, five
  // seconds.
  for (int i = 0; i < 500 && !temp.Exists("out"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Restored before the ASSERT below, which may leave the test early.
  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(temp.Exists("out"));
  // The script prints its folder with symbolic links resolved, so the expected path is resolved
  // too.
  const std::string work = std::filesystem::canonical(temp.Host("work")).string();
  EXPECT_EQ(temp.Read("out"), "1\n" + link + "\n" + work + "\n");
  EXPECT_FALSE(temp.Exists("pwned"));
  EXPECT_EQ(std::filesystem::current_path(), before) << "our own folder never moves";
}

}  // namespace
