// A folder held open: its identity along the path (links, other names of it,
// bind mounts), what it lists as files, exclusive creation that never follows
// a link, and the trash.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/Encoding.h"
#include "platform/base/HostFolder.h"
#include "tests/support/ScratchTrash.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// prog/zaz/sentwav inside a program folder; outside: a folder "home", a link
// chain to zaz/sentwav and a link to the program folder's parent.
class HostFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(m_temp.Host("prog/zaz/sentwav"));
    fs::create_directories(m_temp.Host("home/music"));
    fs::create_directory_symlink(m_temp.Host("prog/zaz/sentwav"), m_temp.Host("home/one"));
    fs::create_directory_symlink(m_temp.Host("home/one"), m_temp.Host("home/two"));
    fs::create_directory_symlink("../home/two", m_temp.Host("home/three"));
    program = FolderTreeIdentities(m_temp.Host("prog"));
  }
  bool Within(const std::string& host) {
    CHostFolder folder;
    EXPECT_EQ(folder.Open(host), 0) << host;
    return folder.IsWithin(program);
  }
  TempFolder m_temp;
  FolderIdentities program;
};

TEST_F(HostFolderTest, AFolderIsInsideTheProgramFolderByIdentityWhateverItsName) {
  const int zaz = open(m_temp.Host("prog/zaz").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(zaz, 0);
  struct Case {
    std::string host;
    bool within;
  } cases[] = {
      {m_temp.Host("prog"), true},
      {m_temp.Host("prog/zaz/sentwav"), true},
      {m_temp.Host("home/three"), true},  // a chain of links, one relative
      {m_temp.Host("home/music/../three"), true},
      {"/proc/self/fd/" + std::to_string(zaz), true},  // an open folder's name in /proc
      {m_temp.Host("home/music"), false},
      {m_temp.Host("home"), false},
      {m_temp.Host(), false},  // above the program folder: clearing it takes nothing inside
  };
  for (const Case& c : cases) EXPECT_EQ(Within(c.host), c.within) << c.host;
  close(zaz);

  // The process's own folder through /proc: the same folder as its path.
  const FolderIdentities cwd = FolderTreeIdentities(fs::current_path().string(), 1);
  CHostFolder folder;
  ASSERT_EQ(folder.Open("/proc/self/cwd"), 0);
  EXPECT_TRUE(folder.IsWithin(cwd));
  EXPECT_EQ(folder.Path(), fs::current_path().string());
}

TEST_F(HostFolderTest, TheHeldFolderStaysTheChosenOneWhenItsNameMoves) {
  CHostFolder folder;
  ASSERT_EQ(folder.Open(m_temp.Host("home/music")), 0);
  fs::rename(m_temp.Host("home/music"), m_temp.Host("home/moved"));
  fs::create_directory_symlink(m_temp.Host("prog/zaz/sentwav"), m_temp.Host("home/music"));
  // Its path follows it to its new name; the old name leads elsewhere.
  EXPECT_EQ(folder.Path(), fs::canonical(m_temp.Host("home/moved")).string());
  EXPECT_TRUE(folder.IsStillAtPath());
  const char clip[] = "clip";
  EXPECT_EQ(folder.WriteFile("a.mp3", clip, 4, 1, true), 0);
  EXPECT_EQ(folder.WriteFile("b.mp3", clip, 4, 1, true), 0);
  EXPECT_TRUE(fs::exists(m_temp.Host("home/moved/a.mp3")));
  EXPECT_TRUE(fs::is_empty(m_temp.Host("prog/zaz/sentwav")));
  const fs::path trash = ScratchTrash();
  std::string reason;
  EXPECT_TRUE(folder.TrashFile("a.mp3", &reason)) << reason;
  EXPECT_FALSE(fs::exists(m_temp.Host("home/moved/a.mp3")));
  EXPECT_TRUE(fs::exists(trash / "files" / "a.mp3"));
  EXPECT_TRUE(fs::is_empty(m_temp.Host("prog/zaz/sentwav")));

  // A folder deleted meanwhile is at no path: nothing goes to the trash by a name.
  const fs::path gone = fs::canonical(m_temp.Host("home/moved"));
  fs::rename(gone, m_temp.Host("home/gone"));
  fs::create_directory(gone);
  fs::remove_all(m_temp.Host("home/gone"));
  EXPECT_FALSE(folder.IsStillAtPath());
  EXPECT_EQ(folder.Path(), fs::canonical(m_temp.Host("home")).string() + "/music");
  EXPECT_FALSE(folder.TrashFile("b.mp3", &reason));
}

// A bind mount shows a folder of the program under another path with no link
// to follow; its device and inode are the program's folder's. It needs a
// mount namespace of the test's own, which not every machine grants.
TEST_F(HostFolderTest, ABindMountOfAProgramFolderIsThatFolder) {
  const std::string source = m_temp.Host("prog/zaz/sentwav"), target = m_temp.Host("home/music");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // 2: no namespace here; 0: refused as it should be; 1: passed.
    if (unshare(CLONE_NEWNS) != 0) {
      const uid_t uid = getuid();
      const gid_t gid = getgid();
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(2);
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(2);
    if (mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) _exit(2);
    CHostFolder folder;
    if (folder.Open(target) != 0) _exit(2);
    _exit(folder.IsWithin(program) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no private mount namespace on this machine";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the bind mount passed as a folder of the learner's";
}

TEST_F(HostFolderTest, FilesAreCreatedOnlyUnderAFreeNameAndNeverThroughALink) {
  const std::string home = m_temp.Host("home/music/");
  std::ofstream(home + "taken.mp3") << "mine";
  fs::create_symlink(m_temp.Host("prog/zaz/planted.bin"), home + "dangling.mp3");
  fs::create_symlink(m_temp.Host("prog/zaz/kept.bin"), home + "tofile.mp3");
  std::ofstream(m_temp.Host("prog/zaz/kept.bin")) << "program";
  fs::create_directories(home + "sub.mp3");
  fs::create_directory_symlink(home + "sub.mp3", home + "tosub.mp3");
  mkfifo((home + "pipe.mp3").c_str(), 0644);
  CHostFolder folder;
  ASSERT_EQ(folder.Open(home), 0);
  const char clip[] = "ab";
  struct Case {
    const char* name;
    bool exclusive;
    int error;
  } cases[] = {
      {"taken.mp3", true, EEXIST},    {"dangling.mp3", true, EEXIST}, {"tofile.mp3", true, EEXIST},
      {"sub.mp3", true, EEXIST},      {"pipe.mp3", true, EEXIST},     {"dangling.mp3", false, ELOOP},
      {"tofile.mp3", false, ELOOP},   {"pipe.mp3", false, EACCES},    {"..", true, EINVAL},
      {"new.mp3", true, 0},           {"taken.mp3", false, 0},        {"fresh.mp3", false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(folder.WriteFile(c.name, clip, 2, 3, c.exclusive), c.error) << c.name << c.exclusive;
  EXPECT_FALSE(fs::exists(m_temp.Host("prog/zaz/planted.bin")));
  std::ifstream kept(m_temp.Host("prog/zaz/kept.bin"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "program");
  std::ifstream made(home + "new.mp3"), replaced(home + "taken.mp3");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(made), {}), "ababab");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(replaced), {}), "ababab");

  // Files are what is not a folder: links to files and dangling links too.
  std::vector<std::string> names = folder.FileNames();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"dangling.mp3", "fresh.mp3", "new.mp3", "pipe.mp3", "taken.mp3",
                                              "tofile.mp3"}));

  // Removing them all leaves the folders, the link to one, and what the links pointed at.
  std::ofstream(home + "sub.mp3/inside.mp3") << "kept";
  EXPECT_EQ(folder.RemoveAllFiles(), 0);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(home)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"sub.mp3", "tosub.mp3"}));
  EXPECT_TRUE(fs::exists(home + "sub.mp3/inside.mp3"));
  EXPECT_TRUE(fs::exists(m_temp.Host("prog/zaz/kept.bin")));
}

TEST_F(HostFolderTest, TrashedFilesCanBePutBackAndAFileThatCannotGoStays) {
  const fs::path trash = ScratchTrash();
  const std::string home = m_temp.Host("home/music/");
  const std::string song = GbkToUtf8("音乐") + ".mp3";
  std::ofstream(home + song) << "mine";
  fs::create_symlink(m_temp.Host("prog/zaz/planted.bin"), home + "dangling.mp3");
  CHostFolder folder;
  ASSERT_EQ(folder.Open(home), 0);
  std::string reason;
  EXPECT_TRUE(folder.TrashFile(song, &reason)) << reason;
  EXPECT_TRUE(folder.TrashFile("dangling.mp3", &reason)) << reason;
  EXPECT_FALSE(fs::exists(home + song));
  EXPECT_FALSE(fs::is_symlink(home + "dangling.mp3"));
  std::ifstream kept(trash / "files" / song);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine");
  EXPECT_TRUE(fs::is_symlink(trash / "files" / "dangling.mp3"));
  std::ifstream info(trash / "info" / (song + ".trashinfo"));
  const std::string text(std::istreambuf_iterator<char>(info), {});
  EXPECT_NE(text.find("Path="), std::string::npos) << text;

  // A trash that cannot be made: the file stays, with the reason.
  fs::remove_all(trash);
  std::ofstream(trash.string()) << "not a folder";
  std::ofstream(home + "song.mp3") << "mine";
  reason.clear();
  EXPECT_FALSE(folder.TrashFile("song.mp3", &reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_TRUE(fs::exists(home + "song.mp3"));
  fs::remove(trash);
}

TEST_F(HostFolderTest, AFolderInATrashIsKnownWhateverTheTrashOrTheNameLeadingThere) {
  const fs::path trash = ScratchTrash();
  const std::string uid = std::to_string(getuid());
  for (const fs::path& made : {trash / "files" / "old", fs::path(m_temp.Host("vol/.Trash-" + uid + "/files")),
                               fs::path(m_temp.Host("vol/.Trash/" + uid + "/files")),
                               fs::path(m_temp.Host("vol/.Trash-" + uid + "x/files"))})
    fs::create_directories(made);
  fs::create_directory_symlink(trash / "files", m_temp.Host("home/bin"));
  struct Case {
    std::string host;
    bool inTrash;
  } cases[] = {
      {(trash / "files").string(), true},
      {(trash / "files" / "old").string(), true},
      {m_temp.Host("home/bin"), true},  // a link to the trash
      {m_temp.Host("vol/.Trash-" + uid + "/files"), true},
      {m_temp.Host("vol/.Trash/" + uid), true},
      {m_temp.Host("vol/.Trash-" + uid + "x/files"), false},
      {m_temp.Host("vol"), false},
      {m_temp.Host("home/music"), false},
  };
  for (const Case& c : cases) {
    CHostFolder folder;
    ASSERT_EQ(folder.Open(c.host), 0) << c.host;
    EXPECT_EQ(folder.IsInTrash(), c.inTrash) << c.host;
  }
}

}  // namespace
