// The MP3 and LRC export: lyric texts, file stems and their numbering, the
// clips repeated, the words that must not become files, cancel, and the
// settings dialog's checks.

#include <algorithm>
#include <map>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/base/Encoding.h"
#include "platform/base/Paths.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/controls/FolderBrowser.h"
#include "runtime/panels/ProgressDlg.h"
#include "study/DlgToMp3Set.h"
#include "study/Mp3Export.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"
#include "tests/study/TestDatabase.h"
#include "tests/support/RecordBoxes.h"
#include "tests/support/ScratchTrash.h"

namespace fs = std::filesystem;

namespace {

// Every layout is tried with every repeat count, twelve texts in all. With m_nDelayed 0 the word
// stands at 0:00 and the meaning follows; with 1 they change places. An item switched off is
// replaced by "..." when it would come first, as in the second row, where the spelling is off.
TEST(LrcText, FourLayoutsTimedByTheRepeatCount) {
  struct Layout {
    int delayed, showMeaning, showSpelling;
    const char* first;  // the line at 0:00
    const char* later;  // the timed line
  } layouts[] = {
      {0, 1, 1, "cat", "猫"},
      {0, 1, 0, "...", "猫"},
      {1, 1, 1, "猫", "cat"},
      {1, 0, 1, "...", "cat"},
  };
  // The three tags fit half the count, rounded down, in seconds plus 0.850: a count of 1 gives 0 +
  // 0.850, 3 gives 1 + 0.850 and 10 gives 5 + 0.850.
  struct Repeat {
    int count;
    const char* tag;
  } repeats[] = {{1, "[00:00.850]"}, {3, "[00:01.850]"}, {10, "[00:05.850]"}};
  for (const Layout& l : layouts) {
    for (const Repeat& r : repeats) {
      Mp3ExportSettings s;
      s.m_nDelayed = l.delayed;
      s.m_bShowMeaning = l.showMeaning;
      s.m_bShowSpelling = l.showSpelling;
      s.m_nRepeat = r.count;
      // Lines are joined by CR LF and the last one has no line end, so a trailing break in the
      // text would fail the comparison.
      const std::string expected = std::string("[00:00.0]\r\n") + l.first + "\r\n" + r.tag + "\r\n" + l.later;
      EXPECT_EQ(LrcText("cat", "猫", s), CString(expected.c_str())) << l.delayed << l.showMeaning << l.showSpelling << " x" << r.count;
    }
  }
}

// The limit counts GBK bytes, two for a Chinese character. "applesauce" is cut from 10 bytes to 8
// and six Chinese characters to four. In "abcdefg中文" the first Chinese character would fill bytes
// 8 and 9, so the cut falls back to 7 bytes rather than split it. A word with a character that
// file names can't hold, or that is "..", gives an empty stem instead of a repaired one.
TEST(ExportStem, EightBytesAtACharacterBoundaryOrNothing) {
  struct Case {
    const char* word;
    const char* stem;
  } cases[] = {
      {"cat", "cat"},           {"applesauce", "applesau"}, {"abcdefg中文", "abcdefg"},
      {"中文单词很长", "中文单词"}, {"and/or", ""},            {"a:b", ""},
      {"what?", ""},            {"..", ""},                 {"", ""},
      {"a\\b", ""},             {"x<y>", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExportStem(c.word), CString(c.stem)) << c.word;
}

// Binary mode keeps the CR LF of the lyrics and the raw clip bytes as they are on disk. A file
// that can't be opened reads as an empty string, so comparing with non-empty content fails rather
// than throws.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using Words = std::vector<std::pair<CString, CString>>;

// Feeds the export from a fixed list and lets a test watch or interrupt it. A source is used up by
// one run, since m_next never goes back, so a second export needs a new one.
class ListSource : public CExportSource {
 public:
  explicit ListSource(Words words) : m_words(std::move(words)) {}
  // This is the full length of the list and doesn't shrink as words are taken.
  int Count() override { return static_cast<int>(m_words.size()); }
  bool Next(CString& word, CString& meaning) override {
    if (m_next >= m_words.size()) return false;
    ++taken;
    // The hook runs after the count has gone up but before the word is handed out, so onTake(3)
    // means the third word is about to be exported.
    if (onTake) onTake(taken);
    word = m_words[m_next].first;
    // The index moves on only here, after both halves of the pair have been read from the same
    // entry.
    meaning = m_words[m_next++].second;
    return true;
  }
  std::function<void(int)> onTake;
  // Words handed out so far; 0 after an export shows that it stopped before asking for the first
  // one.
  int taken = 0;

 private:
  Words m_words;
  size_t m_next = 0;
};

// The library: 100 bytes, byte i = i; index rows in "soundindexmp3".
class Mp3ExportTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    trash = ScratchTrash();
    RecordMessageBoxes(boxes);
    fs::create_directories(m_temp.Host("work/zaz"));
    fs::create_directories(m_temp.Host("out"));
    std::string lib;
    // As each byte equals its offset, a clip's expected content follows from its index row alone,
    // and a wrong offset or length shows up in the bytes.
    for (int i = 0; i < 100; ++i) lib += static_cast<char>(i);
    // The stream is a temporary, closed at the end of the statement, so the library is complete on
    // disk before an export reads it.
    std::ofstream(m_temp.Host("work/zaz/soundlib.lib"), std::ios::binary) << lib;
    std::vector<std::string> sql = {"CREATE TABLE soundindexmp3 (word TEXT, libindex INTEGER, bufferlength INTEGER)"};
    // Each row is word, offset and length in the library. Words such as "and/or" and "a:b" have a
    // sound too, so when no file appears for them the reason is their name and not a missing clip.
    for (const char* row : {"('cat', 10, 5)", "('dog', 20, 5)", "('pig', 30, 5)", "('cow', 40, 5)",
                            "('applesauce', 50, 3)", "('applesauce2', 53, 3)", "('applesaucy', 56, 3)",
                            "('and/or', 1, 1)", "('a:b', 1, 1)", "('what?', 1, 1)", "('..', 1, 1)",
                            "('broken', 95, 10)", "('abcdefg中文', 60, 4)"})
      sql.push_back(std::string("INSERT INTO soundindexmp3 VALUES ") + row);
    // The same database is named twice, by its host path and by its program path.
    MakeTestDatabase(m_temp.Host("work/zaz/wordlib.mdb"), m_temp.Program("work\\zaz\\wordlib.mdb"), sql,
                 "4873quivadren");
    workDir = m_temp.Program("work");
    out = m_temp.Program("out");
  }
  void TearDown() override {
    // The recorder set up in SetUp writes into this fixture's boxes, so it is taken away before
    // the fixture is destroyed.
    SetMessageBoxHandler(nullptr);
    ControlsTest::TearDown();
  }
  // Lists the entries directly in the output folder, sub-folders and links included. The directory
  // iterator gives no fixed order, so the names are sorted by byte: "." comes before letters and
  // capitals before small letters.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_temp.Host("out"))) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Builds the expected MP3 content: Lib(10, 5, 3) is the bytes 10 to 14 three times over, 15
  // bytes in all.
  std::string Lib(int offset, int length, int times) {
    std::string clip;
    for (int i = offset; i < offset + length; ++i) clip += static_cast<char>(i);
    std::string all;
    for (int t = 0; t < times; ++t) all += clip;
    return all;
  }
  // Runs an export into the test's output folder, with default settings unless others are given.
  // Those defaults clear the folder first and write lyrics beside each clip.
  void Export(ListSource& source, Mp3ExportSettings settings = {}) {
    CProgressDlg progress;
    ExportWordsToFolder(workDir, out, settings, source, progress, nullptr, "警告");
  }

  CString workDir, out;
  // Each message box as "title:text", in the order shown.
  std::vector<std::string> boxes;
  fs::path trash;
};

TEST_F(Mp3ExportTest, EachWordGetsItsClipRepeatedAndItsLyricsUnderAFreeName) {
  std::ofstream(m_temp.Host("out/old.txt")) << "x";
  fs::create_directories(m_temp.Host("out/sub"));
  // Three words share the stem "applesau" and so become applesau, applesau1 and applesau2 in list
  // order. "nothing" has no index row and gets neither clip nor lyrics. The four words with
  // unusable names are skipped although they do have sounds.
  ListSource source(Words{{"cat", "猫"}, {"applesauce", "苹果酱"}, {"applesauce2", "二"}, {"applesaucy", "三"},
                     {"and/or", "和或"}, {"a:b", ""}, {"what?", ""}, {"..", ""},
                     {"nothing", "没有音"}, {"abcdefg中文", "混合"}});
  Mp3ExportSettings settings;
  settings.m_nRepeat = 3;
  Export(source, settings);
  // Clearing (the default) takes only what an export writes: the learner's own file stays.
  EXPECT_EQ(Files(), (std::vector<std::string>{"abcdefg.lrc", "abcdefg.mp3", "applesau.lrc", "applesau.mp3",
                                              "applesau1.lrc", "applesau1.mp3", "applesau2.lrc", "applesau2.mp3",
                                              "cat.lrc", "cat.mp3", "old.txt", "sub"}));
  EXPECT_EQ(ReadAll(m_temp.Host("out/cat.mp3")), Lib(10, 5, 3));
  EXPECT_EQ(ReadAll(m_temp.Host("out/applesau1.mp3")), Lib(53, 3, 3));
  EXPECT_EQ(ReadAll(m_temp.Host("out/cat.lrc")), std::string("[00:00.0]\r\ncat\r\n[00:01.850]\r\n猫"));
  // Only the file name is shortened and numbered; the lyrics carry the whole word.
  EXPECT_EQ(ReadAll(m_temp.Host("out/applesau2.lrc")), std::string("[00:00.0]\r\napplesaucy\r\n[00:01.850]\r\n三"));
  // Used as a path, "and/or" would need a folder "and", so such a folder in either place would
  // show that the word had reached the file system.
  EXPECT_FALSE(fs::exists(m_temp.Host("and"))) << "nothing outside the folder";
  EXPECT_FALSE(fs::exists(m_temp.Host("out/and")));
  // Words skipped for their name or for want of a sound are passed over without a message.
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Mp3ExportTest, ClearingTheFolderTakesOnlyExportFilesAndKeepsSubFolders) {
  // The last extension decides, in any case: Old.MP3 and old.lrc go, while notes.mp3.txt counts as
  // a .txt file and stays.
  for (const char* name : {"thesis.doc", ".bashrc", "notes.mp3.txt", "Old.MP3", "old.lrc"})
    std::ofstream(m_temp.Host(std::string("out/") + name)) << "mine";
  fs::create_directories(m_temp.Host("out/sub"));
  std::ofstream(m_temp.Host("out/sub/kept.mp3")) << "k";
  // This folder lies outside the output folder and is reached only through out/link. Its file
  // would be lost if clearing followed links.
  fs::create_directories(m_temp.Host("elsewhere"));
  std::ofstream(m_temp.Host("elsewhere/kept.mp3")) << "k";
  fs::create_directory_symlink(m_temp.Host("elsewhere"), m_temp.Host("out/link"));
  std::ofstream(m_temp.Host("out/cat.mp3")) << "old";
  ListSource source(Words{{"cat", "猫"}});
  Mp3ExportSettings settings;
  // With both the meaning and the spelling off there is nothing to put in the lyrics, so the
  // export writes no LRC file at all.
  settings.m_bShowMeaning = settings.m_bShowSpelling = 0;
  Export(source, settings);
  // A link to a folder counts as a folder; the earlier cat.mp3 went, so no cat1; no LRC.
  EXPECT_EQ(Files(), (std::vector<std::string>{".bashrc", "cat.mp3", "link", "notes.mp3.txt", "sub", "thesis.doc"}));
  EXPECT_TRUE(fs::exists(m_temp.Host("out/sub/kept.mp3")));
  EXPECT_TRUE(fs::exists(m_temp.Host("elsewhere/kept.mp3")));

  // Not clearing: the earlier export's names are taken.
  settings.m_bClearFolder = 0;
  // The first source is exhausted, so the same word is offered by a new one. cat.mp3 is still
  // there from the first run, and the clip goes to cat1.mp3.
  ListSource again(Words{{"cat", "猫"}});
  Export(again, settings);
  EXPECT_TRUE(fs::exists(m_temp.Host("out/cat1.mp3")));
}

// Each row puts one more entry into the folder, the way another writer
// would (nothing tells the kept names), and asks for the next free name.
TEST_F(Mp3ExportTest, AFreeNameIsOneThatNoEntryTakesInAnyCase) {
  struct Row {
    const char* what;
    std::function<void()> put;
    const char* free;
  };
  // The row order matters, because each entry takes the name that the row before it found free:
  // AD.mp3 blocks ad.mp3, then Ad1.MP3 blocks ad1.mp3, and so on. The dangling link counts as
  // taken although a test that follows links would report that nothing exists there.
  const Row rows[] = {
      {"an empty folder", [] {}, "ad.mp3"},
      {"the name in other letters", [&] { std::ofstream(m_temp.Host("out/AD.mp3")) << "x"; }, "ad1.mp3"},
      {"the next one in other letters", [&] { std::ofstream(m_temp.Host("out/Ad1.MP3")) << "x"; }, "ad2.mp3"},
      {"a folder", [&] { fs::create_directory(m_temp.Host("out/ad2.mp3")); }, "ad3.mp3"},
      {"a link to nothing", [&] { fs::create_symlink("missing.bin", m_temp.Host("out/aD3.mp3")); }, "ad4.mp3"},
      {"a file of an earlier export", [&] { std::ofstream(m_temp.Host("out/ad4.mp3")) << "x"; }, "ad5.mp3"},
  };
  // Entries are never removed between rows, so a row can't be run or moved on its own without
  // changing its expected number.
  for (const Row& row : rows) {
    row.put();
    EXPECT_EQ(FreeMp3Path(out, "ad"), out + "\\" + row.free) << row.what;
  }
}

TEST_F(Mp3ExportTest, TheProgramsFoldersAreRefusedAndKeptAsTheyAre) {
  // "work2" begins with the same letters as "work", so a comparison of bare path prefixes would
  // wrongly refuse it.
  fs::create_directories(m_temp.Host("work2"));
  fs::create_directory_symlink(m_temp.Host("work/zaz"), m_temp.Host("out/link"));
  struct Case {
    CString folder;
    bool refused;
  } cases[] = {
      {workDir, true},
      {workDir + "\\zaz", true},
      {out + "\\..\\work\\zaz", true},
      {out + "\\link", true},  // a link to the program's folder is that folder
      {ToProgramPath(fs::current_path().string()), true},
      {m_temp.Program("work2"), false},  // beside the work folder, not in it
      {out, false},
  };
  // The paths are judged by the folder they lead to: "..", a link and the current directory are
  // refused even where their text doesn't begin with the work folder.
  for (const Case& c : cases) EXPECT_EQ(IsInsideProgramFolder(workDir, c.folder), c.refused) << c.folder.str();

  // Default settings clear the folder, so this file survives only if the refusal comes before the
  // clearing.
  std::ofstream(m_temp.Host("work/zaz/old.mp3")) << "kept";
  ListSource source(Words{{"cat", "猫"}});
  CProgressDlg progress;
  ExportWordsToFolder(workDir, workDir + "\\zaz", {}, source, progress, nullptr, "警告");
  EXPECT_EQ(boxes, std::vector<std::string>{std::string("提示:") + kProgramFolderRefused});
  EXPECT_TRUE(fs::exists(m_temp.Host("work/zaz/old.mp3")));
  EXPECT_FALSE(fs::exists(m_temp.Host("work/zaz/cat.mp3")));
  // The refusal comes before the source is asked for a word, not merely before a file is written.
  EXPECT_EQ(source.taken, 0);
}

TEST_F(Mp3ExportTest, CancelStopsAfterTheCurrentWord) {
  ListSource source(Words{{"cat", "猫"}, {"dog", "狗"}, {"pig", "猪"}, {"cow", "牛"}});
  CProgressDlg progress;
  // The message is only queued here, while the third word is being taken. "pig" is therefore still
  // written in full, and the cancel takes effect before "cow" is fetched.
  source.onTake = [&](int taken) {
    if (taken == 3) progress.PostMessage(WM_COMMAND, IDCANCEL, 0);
  };
  ExportWordsToFolder(workDir, out, {}, source, progress, nullptr, "警告");
  EXPECT_EQ(Files(), (std::vector<std::string>{"cat.lrc", "cat.mp3", "dog.lrc", "dog.mp3", "pig.lrc", "pig.mp3"}));
}

TEST_F(Mp3ExportTest, MissingIndexOrLibraryStopsTheExport) {
  // The index is still in place, so this run finds the word's row and lacks only the library that
  // holds its bytes.
  fs::remove(m_temp.Host("work/zaz/soundlib.lib"));
  ListSource source(Words{{"cat", "猫"}});
  Export(source);
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(boxes.empty()) << "a missing library is silent";
  // Now the index is gone as well, and this time the export reports it, under the title passed as
  // its last argument.
  fs::remove(m_temp.Host("work/zaz/wordlib.mdb"));
  ListSource again(Words{{"cat", "猫"}});
  CProgressDlg progress;
  ExportWordsToFolder(workDir, out, {}, again, progress, nullptr, "警告2");
  // The next line reads boxes[0], so the test must stop here if no message was recorded.
  ASSERT_EQ(boxes.size(), 1u);
  // Finding the prefix at position 0 means "starts with". Only the title is compared; the text
  // after it is left open.
  EXPECT_EQ(boxes[0].rfind("警告2:", 0), 0u);
}

// The settings dialog, run as the learner runs it.
using ToMp3SetTest = Mp3ExportTest;

// Three OK presses go to one dialog. "x" and 11 each bring a message and leave it open for the
// next step, and 3 closes it.
TEST_F(ToMp3SetTest, BadRepeatCountsAreRefusedOnceAndTheLaterLineIsAlwaysShown) {
  CDlgTOMP3SET dialog;
  std::vector<std::string> seen;
  // The steps are handed over before DoModal, which doesn't return until the dialog closes. The
  // first one holds only when the window is visible, so the later ones find its controls.
  RunSteps({[&] { return dialog.m_hWnd != nullptr && ::IsWindowVisible(dialog.m_hWnd); },
            [&] {
              // The digits are the states of clear, meaning, spelling and "meaning later", in that
              // order, read before anything is changed.
              seen.push_back(std::to_string(dialog.IsDlgButtonChecked(1060)) + std::to_string(dialog.IsDlgButtonChecked(1056)) +
                             std::to_string(dialog.IsDlgButtonChecked(1057)) + std::to_string(dialog.IsDlgButtonChecked(1058)));
              dialog.SetDlgItemText(1054, "x");
              dialog.SendMessage(WM_COMMAND, IDOK, 0);
              return true;
            },
            [&] {
              dialog.SetDlgItemText(1054, "11");
              dialog.SendMessage(WM_COMMAND, IDOK, 0);
              return true;
            },
            [&] {
              dialog.SetDlgItemText(1054, "3");
              // Choosing 1059 puts the spelling on the later line, which sets up the next step:
              // the spelling is then unchecked, yet OK must switch it on again because the later
              // line can't be hidden.
              dialog.CheckRadioButton(1058, 1059, 1059);
              dialog.CheckDlgButton(1057, BST_UNCHECKED);
              dialog.SendMessage(WM_COMMAND, IDOK, 0);
              return true;
            }});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(seen, std::vector<std::string>{"1111"}) << "defaults: clear, meaning, spelling, meaning later";
  EXPECT_EQ(boxes, (std::vector<std::string>{std::string("") + ":" + "请输入一个整数。",
                                             std::string("") + ":" + "请输入一个在 1 和 10 之间的整数。"}));
  Mp3ExportSettings s = dialog.Settings();
  EXPECT_EQ(s.m_nRepeat, 3);
  EXPECT_EQ(s.m_nDelayed, 1);
  EXPECT_EQ(s.m_bShowSpelling, 1) << "set again on OK";
}

TEST_F(ToMp3SetTest, AnEmptyListShowsBothDialogsAndWritesNothing) {
  // The folder browser opens on the output folder, so accepting it at once chooses that folder.
  SetFolderBrowserStart(m_temp.Host("out"));
  std::ofstream(m_temp.Host("out/keep.txt")) << "k";
  CLessonWordList rows;
  CWordListExportSource source(rows);
  std::vector<std::string> captions;
  // Gives an empty text while no window is active, which lets a step wait for the next dialog
  // instead of failing between two of them.
  auto activeCaption = [&] {
    HWND active = ::GetActiveWindow();
    if (!active) return std::string();
    char text[128] = {};
    GetWindowTextA(active, text, sizeof text);
    return std::string(text);
  };
  // The first pair of steps accepts whichever dialog comes up first. The second pair waits for the
  // settings dialog by its title, so it can't press OK on the first one again.
  RunSteps({[&] { return !activeCaption().empty(); },
            [&] {
              captions.push_back(activeCaption());
              ::SendMessage(::GetActiveWindow(), WM_COMMAND, IDOK, 0);
              return true;
            },
            [&] { return activeCaption() == std::string("生成MP3功能设置"); },
            [&] {
              captions.push_back(activeCaption());
              // Clearing is switched off, so the final listing depends only on what the export
              // itself writes.
              static_cast<CDialog*>(CWnd::FromHandle(::GetActiveWindow()))->CheckDlgButton(1060, BST_UNCHECKED);
              ::SendMessage(::GetActiveWindow(), WM_COMMAND, IDOK, 0);
              return true;
            }});
  RunMp3Export(workDir, source, nullptr, "警告");
  EXPECT_EQ(captions.size(), 2u);
  EXPECT_EQ(Files(), std::vector<std::string>{"keep.txt"});
}


// Every entry under a folder but `skip` and the word library the export
// reads (the database keeps its own files): a file's bytes, a link's target,
// a folder's mark.
std::map<std::string, std::string> Snapshot(const fs::path& root, const fs::path& skip) {
  std::map<std::string, std::string> entries;
  // The iterator doesn't enter linked folders by default, so a link is recorded as an entry and
  // its target's content isn't counted twice.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& p = it->path();
    if (p == skip) {
      // Skipping the entry alone isn't enough: without this call the iterator would still go down
      // into the folder.
      it.disable_recursion_pending();
      continue;
    }
    if (p.filename().string().rfind("wordlib.mdb", 0) == 0 || p.filename() == "events.log") continue;
    // The link test must come first, since is_directory follows links and would mark a link to a
    // folder as a plain folder. Files are kept as a hash of their bytes, so changed content shows
    // as well as a changed name.
    entries[p.string()] = it->is_symlink() ? "-> " + fs::read_symlink(p).string()
                          : it->is_directory() ? "folder" : std::to_string(std::hash<std::string>()(ReadAll(p.string())));
  }
  return entries;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Folders chosen as the learner may choose them: only that folder is cleared
// (its export files into the trash) and written, nothing else changes, and
// whatever stays where it was is said.
TEST_F(Mp3ExportTest, OnlyTheChosenFolderIsClearedIntoTheTrashAndWritten) {
  // Literals here are GBK while names on the host are UTF-8, hence the conversion. 0x5C is also
  // the backslash, so code that looks for separators byte by byte would take the end of this name
  // for one.
  const std::string gequ = GbkToUtf8("歌曲乗");  // its last byte in GBK is 0x5C
  struct Row {
    const char* what;
    // Makes the row's files; it runs after the trash is renewed and before the snapshot is taken.
    std::function<void()> arrange;
    std::string chosen;               // host path, under the scratch folder
    bool clear;
    std::vector<std::string> after;   // the chosen folder's names after the export
    std::vector<std::string> trashed;
    std::vector<std::string> boxes;
  };
  auto write = [&](const std::string& relative, const char* bytes = "mine") { m_temp.Write(relative, bytes); };
  const Row rows[] = {
      {"a name ending in a space beside its trimmed name in other letters",
       [&] {
         // These are all files that clearing would take. They must stay, and the trash must be
         // empty, since trimming the space or ignoring case would turn "x/music " into this
         // folder.
         for (const char* f : {"x/Music/song.mp3", "x/Music/Lecture.MP3", "x/Music/notes.lrc"}) write(f);
         fs::create_directories(m_temp.Host("x/music "));
       },
       "x/music ", true, {"cat.lrc", "cat.mp3", "dog.lrc", "dog.mp3"}, {}, {}},
      {"a link to the program's folder beside a real folder of that name and a space",
       [&] {
         // With its final space lost, the chosen path would lead through the link into the
         // program's own folder and this file would be cleared.
         write("work/zaz/sentwav/s0001.mp3");
         fs::create_directories(m_temp.Host("y"));
         fs::create_directory_symlink(m_temp.Host("work/zaz/sentwav"), m_temp.Host("y/sentwav"));
         write("y/sentwav /old.mp3");
       },
       "y/sentwav ", true, {"cat.lrc", "cat.mp3", "dog.lrc", "dog.mp3"}, {"old.mp3"}, {}},
      {"a GBK name whose last byte is that of \"\\\"",
       [&] {
         // This neighbour is what the folder name and "x.mp3" run together would give, if the
         // name's last byte passed for the separator between them.
         write("z/" + gequ + "x.mp3");
         write("z/" + gequ + "/old.lrc");
       },
       "z/" + gequ, true, {"cat.lrc", "cat.mp3", "dog.lrc", "dog.mp3"}, {"old.lrc"}, {}},
      {"the learner's own songs, hidden ones and links among them",
       [&] {
         for (const std::string& f : std::vector<std::string>{"song.mp3", "Lecture.MP3", "notes.lrc", ".hidden.mp3", "my song.mp3", GbkToUtf8("音乐") + ".mp3",
                               "thesis.doc", ".bashrc"})
           write("h/" + f);
         // The link to this file goes into the trash as a link. The target lies outside the chosen
         // folder, so the snapshot shows whether it was touched.
         write("target.bin", "kept");
         fs::create_symlink(m_temp.Host("target.bin"), m_temp.Host("h/link.mp3"));
       },
       "h", true, {".bashrc", "cat.lrc", "cat.mp3", "dog.lrc", "dog.mp3", "thesis.doc"},
       {".hidden.mp3", "Lecture.MP3", "link.mp3", "my song.mp3", "notes.lrc", "song.mp3", GbkToUtf8("音乐") + ".mp3"}, {}},
      {"a dangling link and the learner's own lyrics named as export files",
       [&] {
         fs::create_directories(m_temp.Host("d"));
         // Writing through this link would create planted.bin in the program's folder. The link
         // counts as taking the name, so "cat" becomes cat1 and the link stays.
         fs::create_symlink(m_temp.Host("work/zaz/planted.bin"), m_temp.Host("d/cat.mp3"));
         // dog.mp3 is free, so "dog" keeps its plain stem; the existing dog.lrc is what the
         // message names.
         write("d/dog.lrc");
       },
       "d", false, {"cat.mp3", "cat1.lrc", "cat1.mp3", "dog.lrc", "dog.mp3"}, {},
       {"提示:有1个单词未能生成MP3文件：文件" + ToProgramPath(m_temp.Host("d/dog.lrc")).str() + "已存在。"}},
      {"a trash that takes nothing",
       [&] {
         write("t/song.mp3");
         // A plain file takes the place of the trash folder, so nothing can be moved there. The
         // song stays and is reported, and the export still goes on.
         fs::remove_all(trash);
         std::ofstream(trash) << "not a folder";
       },
       "t", true, {"cat.lrc", "cat.mp3", "dog.lrc", "dog.mp3", "song.mp3"}, {},
       {"提示:有1个文件未能移到回收站，仍留在文件夹中：" + ToProgramPath(m_temp.Host("t/song.mp3")).str()}},
  };
  for (const Row& row : rows) {
    // Each row starts with a new trash, set before arrange because the last row replaces it with a
    // file.
    trash = ScratchTrash();
    row.arrange();
    const fs::path chosen = m_temp.Host(row.chosen);
    // Taken after arranging, so that the row's own preparations don't count as changes.
    const auto before = Snapshot(m_temp.Path(), chosen);
    boxes.clear();
    ListSource source(Words{{"cat", "猫"}, {"dog", "狗"}});
    Mp3ExportSettings settings;
    settings.m_bClearFolder = row.clear;
    CProgressDlg progress;
    ExportWordsToFolder(workDir, ToProgramPath(chosen.string()), settings, source, progress, nullptr, "警告");
    EXPECT_EQ(Names(chosen), row.after) << row.what;
    EXPECT_EQ(Snapshot(m_temp.Path(), chosen), before) << row.what << ": nothing outside the chosen folder changes";
    // Trashed entries lie under "files". That folder may be absent when nothing was moved, which
    // counts as an empty list.
    std::vector<std::string> trashed = fs::exists(trash / "files") ? Names(trash / "files") : std::vector<std::string>{};
    EXPECT_EQ(trashed, row.trashed) << row.what;
    EXPECT_EQ(boxes, row.boxes) << row.what;
  }
  EXPECT_FALSE(fs::exists(m_temp.Host("work/zaz/planted.bin")));
  // The last row left a plain file at the trash path, and it is removed so that it isn't left
  // behind.
  if (fs::is_regular_file(trash)) fs::remove(trash);
}

}  // namespace
