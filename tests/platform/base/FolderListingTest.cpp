#include "platform/base/FolderListing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/TempFolder.h"

namespace {

// Longer than a tick of the coarse clock the file system stamps changes with.
constexpr auto kTick = std::chrono::milliseconds(20);

void Create(const std::string& path) {
  const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << path;
  close(fd);
}

// Another writer (a thread here, as good as another process: it tells the
// kept names nothing) creates a file in the tick in which this process
// creates one and tells its kept names. Once that tick has ended the other
// file is found, however late this process gets to tell its creation.
// Both ways of keeping names: with the kernel's reports, and without, as
// where it gives none.
class FolderListing : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { SetFolderWatchesForTesting(GetParam()); }
  void TearDown() override { SetFolderWatchesForTesting(true); }
};
INSTANTIATE_TEST_SUITE_P(Ways, FolderListing, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Watched" : "Unwatched"; });

TEST_P(FolderListing, AnotherWritersFileInTheSameTickIsFound) {
  struct Case {
    const char* what;
    bool theirsFirst;
    bool noteLate;  // this process is held up between its creation and the note
  };
  const Case cases[] = {
      {"theirs first, note at once", true, false},
      {"ours first, note at once", false, false},
      {"theirs first, note a tick late", true, true},
      {"ours first, note a tick late", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    dir.Write("out/keep.txt", "x");
    const std::string out = dir.Host("out");
    std::this_thread::sleep_for(kTick);
    ASSERT_EQ(FindNameIgnoringCase(out, "KEEP.TXT"), "keep.txt");

    const FolderStamp before = StampOfFolder(out);
    auto theirs = [&] { std::thread([&] { Create(out + "/Theirs.txt"); }).join(); };
    if (c.theirsFirst) theirs();
    Create(out + "/mine.txt");
    if (!c.theirsFirst) theirs();
    if (c.noteLate) std::this_thread::sleep_for(kTick);
    NoteCreatedName(out + "/mine.txt", before);

    EXPECT_EQ(FindNameIgnoringCase(out, "MINE.TXT"), "mine.txt");
    std::this_thread::sleep_for(kTick);
    EXPECT_EQ(FindNameIgnoringCase(out, "theirs.TXT"), "Theirs.txt");
    EXPECT_EQ(FindNameIgnoringCase(out, "mine.txt"), "mine.txt");
  }
}

}  // namespace

namespace {

// With the kernel's reports, whatever another writer does to a kept folder
// is seen by the very next lookup, without waiting for a tick.
TEST(FolderListingWatched, EveryChangeOfAnotherWriterIsSeenAtOnce) {
  TempFolder dir;
  dir.Write("out/keep.txt", "x");
  dir.Write("elsewhere/moved.txt", "x");
  const std::string out = dir.Host("out");
  namespace fs = std::filesystem;
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* lookup;
    const char* found;
  };
  const Step steps[] = {
      {"a new file", [&] { dir.Write("out/Other.TXT", "y"); }, "other.txt", "Other.TXT"},
      {"a removed file", [&] { fs::remove(dir.Host("out/Other.TXT")); }, "OTHER.TXT", ""},
      {"a file moved in", [&] { fs::rename(dir.Host("elsewhere/moved.txt"), dir.Host("out/Moved.txt")); },
       "moved.TXT", "Moved.txt"},
      {"a file moved out", [&] { fs::rename(dir.Host("out/Moved.txt"), dir.Host("elsewhere/moved.txt")); },
       "moved.txt", ""},
      {"a second case of a name, earlier in byte order", [&] { dir.Write("out/KEEP.txt", "z"); }, "keep.txt",
       "KEEP.txt"},
      {"the earlier one removed", [&] { fs::remove(dir.Host("out/KEEP.txt")); }, "Keep.Txt", "keep.txt"},
      {"a sub-folder", [&] { fs::create_directory(dir.Host("out/Sub")); }, "SUB", "Sub"},
      {"a link", [&] { fs::create_symlink("nowhere", dir.Host("out/Link.mp3")); }, "link.mp3", "Link.mp3"},
      {"another folder in its place",
       [&] {
         fs::rename(out, dir.Host("old"));
         dir.Write("out/fresh.txt", "x");
       },
       "keep.txt", ""},
      {"the new folder's names", [] {}, "FRESH.TXT", "fresh.txt"},
  };
  ASSERT_EQ(FindNameIgnoringCase(out, "KEEP.TXT"), "keep.txt");
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(FindNameIgnoringCase(out, step.lookup), step.found) << step.what;
  }
}

// A child made by fork has its own reports; the parent's kept names miss none.
TEST(FolderListingWatched, AForkedChildAndItsParentBothSeeChanges) {
  TempFolder dir;
  dir.Write("out/keep.txt", "x");
  const std::string out = dir.Host("out");
  ASSERT_EQ(FindNameIgnoringCase(out, "KEEP.TXT"), "keep.txt");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dir.Write("out/Child.txt", "c");
    const bool seen = FindNameIgnoringCase(out, "child.txt") == "Child.txt" &&
                      FindNameIgnoringCase(out, "keep.txt") == "keep.txt";
    _exit(seen ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child missed a change";
  EXPECT_EQ(FindNameIgnoringCase(out, "CHILD.TXT"), "Child.txt");
}

}  // namespace
