// The menu performer on fixture menu files in a temporary program folder:
// navigation with its history, loaded files and their folders, lessons,
// prompt screens, view commands, the review gate and the cue-sound router.

#include "runtime/OprMenu.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineApp.h"
#include "media/sound/DDSound.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowDC.h"
#include "runtime/CueSound.h"
#include "runtime/Dlgtmp.h"
#include "runtime/Dlgtmp1.h"
#include "media/PrivateMessages.h"
#include "tests/media/PictureSupport.h"
#include "tests/support/TempFolder.h"

namespace {

// Takes the place of the application's media side. Each override appends a line to calls and plays
// or records nothing, so a test can compare both what was asked for and the order. GetSoundEngine
// hands out a real CDDSound, so waves are not found in calls; tests look for them in the event
// log.
class FakeApp : public CEngineApp {
 public:
  std::vector<std::string> calls;
  CDDSound sound;
  CDDSound* GetSoundEngine() override { return &sound; }
  void ParseAssignments(const CString& text) override { calls.push_back("assign " + std::string(text)); }
  // The path follows the blank as it is, so an empty path is recorded as "media " with the blank
  // kept. The expectations read that entry as a stop of the media player.
  void PlayMediaFile(const CString& path) override { calls.push_back("media " + std::string(path)); }
  int PlayMS() override { return calls.push_back("PlayMS"), 0; }
  BOOL StartRecording(const CString& path) override {
    calls.push_back("StartRecording " + std::string(path));
    return TRUE;
  }
  void StopRecording() override { calls.push_back("StopRecording"); }
  void PlayRecording() override { calls.push_back("PlayRecording"); }
  void PlayRecordingWait() override { calls.push_back("PlayRecordingWait"); }
};

// The view: records the messages it receives, "send" when they came in
// during a click and "post" when they came from the queue afterwards.
class ViewWnd : public CWnd {
 public:
  std::vector<std::string> got;
  // Tests raise it around the call under test and drop it before pumping the queue. A posted
  // message is therefore delivered while it is false, which is how the two prefixes are told
  // apart.
  bool inClick = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Messages of this range are recorded and answered with 0 without reaching CWnd, so no page is
    // really drawn. Anything outside it, such as the messages of window creation, must still go to
    // the base class.
    if (message >= 0x659 && message <= 0x698) {
      char text[32];
      std::snprintf(text, sizeof text, "%s %#x", inClick ? "send" : "post", message);
      got.emplace_back(text);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// A menu of one group of picture-less buttons, 10 x 10 each, 20 pixels apart.
std::string Menu(const std::string& name, int level, const std::vector<std::string>& actions) {
  // The level is the fifth field of backbmpfile, and itemnumber is taken from the list so that it
  // agrees with the lines that follow. Menu("sub1", 1, ...) with three actions gives "0,0,0,1" and
  // itemnumber{3}.
  std::string s = "[" + name + "]\r\nbackbmpfile{\\back.bmp,0,0,0," + std::to_string(level) +
                  ",none,,}\r\ngroupnumber{1}\r\nitemnumber{" + std::to_string(actions.size()) + "}\r\n";
  for (std::size_t i = 0; i < actions.size(); ++i) {
    // Button i covers x from 20*i to 20*i+10 and y from 0 to 10. Button 2 spans 40 to 50, and
    // Click aims at 45,5 inside it. The action is the last field, behind that rectangle.
    const std::string x = std::to_string(20 * i), right = std::to_string(20 * i + 10);
    s += "{b" + std::to_string(i) + ",," + x + ",0,0,0,none,none,note,0," + x + ",0," + right + ",10," + actions[i] +
         "}\r\n";
  }
  return s;
}

// Runs a performer over a real menu, with the fake application and the recording view around it.
// The performer writes its results into strings of this fixture through m_links, and the view
// collects its messages. A typical test clicks by button index and then compares the answer, the
// messages and the history.
class OprMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UiStartup(UiBackendKind::Headless));
    EventLog::Open(m_temp.Host("events.log"));
    SetMessageBoxScriptMode(true, 0);
    ASSERT_TRUE(m_view.CreateEx(0, nullptr, "view", WS_POPUP, CRect(0, 0, 400, 100), nullptr, 0));
    m_temp.Write("back.bmp", FlatBmpFile(400, 100));
    // The menus in sub name "\back.bmp" as well, and after a load the menu's program folder is
    // expected to be sub, so a second copy lies there.
    m_temp.Write("sub/back.bmp", FlatBmpFile(400, 100));
    // Tests address these actions by position: 0 is "sub1", 1 the load, 3 "EXIT", 4 "RETURN" and
    // 10 "QMTL_TL7.txt". Inserting one in the middle shifts each Click() after it. No menu
    // "nosuchmenu" and no file QMTL_TL7.txt is written, because the failure tests need them
    // absent.
    m_temp.Write("menufile.txt",
                 Menu("mainmenu", 0,
                      {"sub1", "LOAD:sub\\a.txt", "QMTL_TL5.txt", "EXIT", "RETURN", "QMTLEXIT", "nosuchmenu",
                       "ACT_SELBOOK", "QMTL_x", "QMTL_TL3.txt", "QMTL_TL7.txt"}) +
                     Menu("sub1", 1, {"sub2", "sub1b", "RETURN"}) + Menu("sub1b", 1, {"sub2", "RETURN"}) +
                     Menu("sub2", 2, {"RETURN", "EXIT"}));
    // Three menus: "inner" lies one level down so that EXIT has a step to unwind, and "m2" is
    // reached only through the file:menu form of LOAD.
    m_temp.Write("sub/a.txt", Menu("mainmenu", 0, {"EXIT", "inner"}) + Menu("inner", 1, {"EXIT"}) +
                                  Menu("m2", 0, {"EXIT"}));
    m_temp.Write("QMTL_TL5.txt", Menu("mainmenu", 0, {"QMTLEXIT", "helplb"}) + Menu("helplb", 1, {"QMTLEXIT"}));
    // This file and QMTL_TL3.txt exist on disk, so when their buttons are refused the name or the
    // number is the cause, not a missing file.
    m_temp.Write("QMTL_x", Menu("mainmenu", 0, {"QMTLEXIT"}));
    m_temp.Write("QMTL_TL3.txt", Menu("mainmenu", 0, {"QMTLEXIT"}));

    m_app.m_strProgramDir = m_temp.Program();
    m_app.m_strWorkDir = m_temp.Program();
    m_app.m_strMediaDir = m_temp.Program("media");
    m_installDir = m_temp.Program();
    m_menu = std::make_unique<CMMenu>(&m_app);
    m_menu->m_strProgramDir = m_temp.Program();
    // The file has to be named before ParseMenu, which looks the menu up in it. The page must be
    // loaded before Start as well, since the performer takes it over as the bottom step of the
    // history.
    m_menu->SetMenuFile(m_temp.Program("menufile.txt"));
    m_menu->ParseMenu("mainmenu");
    ASSERT_TRUE(m_menu->m_bLoaded);
    m_performer.Start(m_menu.get(), &m_app, m_view.GetSafeHwnd(), m_temp.Program(), m_temp.Program("menufile.txt"));
    // The links are addresses of the fixture's own members, so a test reads what the performer
    // wrote there, or sets them beforehand as its input. The two callbacks start empty; the
    // message one is filled on the next line and the review dialog only by the test that needs it.
    m_performer.m_links = {&m_huanpan, &m_chapter, &m_qmd, &m_qmdt, &m_installDir, &m_cueLevel, {}, {}};
    m_performer.m_links.message = [this](const CString& text) { m_messages.emplace_back(text); };
  }
  void TearDown() override {
    m_view.DestroyWindow();
    // Puts back the message box mode and closes the log before the UI layer shuts down, so that
    // the next test starts from the same state.
    SetMessageBoxScriptMode(false);
    EventLog::Close();
    UiShutdown();
  }

  // Presses and releases button `index` of the page; the messages posted
  // meanwhile are delivered afterwards.
  std::string Click(int index) {
    CClientDC dc(&m_view);
    m_view.inClick = true;
    // Press and release use the same point, the middle of the button. The answer comes from the
    // release; it is the action's text, "no any action" or "-1".
    m_performer.OnLButtonDown(&dc, 20 * index + 5, 5);
    const CString result = m_performer.OnClick(&dc, 20 * index + 5, 5);
    // Has to come before the pump, or messages from the queue would be recorded as sent.
    m_view.inClick = false;
    PumpFor(5);
    return std::string(result);
  }
  // The history as "name/level/loader" steps.
  std::vector<std::string> History() const {
    std::vector<std::string> out;
    // The loader is added only when there is one. A plain step reads "sub1/1", while a step made
    // by LOAD reads "mainmenu/0/LOADBY:" and the path of the loading file.
    for (const CMenuHistoryEntry& e : m_performer.m_history)
      out.push_back(std::string(e.m_strMenuName) + "/" + std::to_string(e.m_nLevel) +
                    (e.m_strLoader.IsEmpty() ? "" : "/" + std::string(e.m_strLoader)));
    return out;
  }
  std::string Shown() const { return std::string(m_menu->m_strMenuName); }
  // Reading also empties the record, so each call covers only what arrived since the last one.
  // Tests call it with no check to drop earlier messages. The clear() is needed because a
  // moved-from vector has no guaranteed content.
  std::vector<std::string> Messages() {
    auto out = std::move(m_view.got);
    m_view.got.clear();
    return out;
  }

  TempFolder m_temp;
  FakeApp m_app;
  ViewWnd m_view;
  // Built in SetUp, once the UI layer is running. The performer is given the raw pointer, so the
  // object is kept for the whole test and reparsed instead of replaced.
  std::unique_ptr<CMMenu> m_menu;
  COprMenu m_performer;
  CString m_huanpan, m_chapter, m_qmd, m_qmdt, m_installDir;
  // Shared with the performer by address. The cue sound test shows its effect: at level 5 the
  // "default" sound plays, at 0 it does not.
  short m_cueLevel = 5;
  std::vector<std::string> m_messages;
};

// What one page change leaves behind: a single message sent during the click, nothing in the
// queue.
const std::vector<std::string> kShown{"send 0x659"};

// The level of the target decides what happens to the history. A deeper page pushes a step, a page
// of the same level changes only what is shown, and RETURN drops the top step and shows the one
// below. From mainmenu/0 the clicks lead to sub1/1 and sub2/2, then back to sub1.
TEST_F(OprMenuTest, DownSidewaysAndReturnFollowTheLevels) {
  EXPECT_EQ(Click(4), "no any action") << "RETURN at the bottom of the history";
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  EXPECT_EQ(Click(0), "sub1");
  EXPECT_EQ(Messages(), kShown);
  EXPECT_EQ(History(), (std::vector<std::string>{"mainmenu/0", "sub1/1"}));
  EXPECT_EQ(Click(0), "sub2");
  EXPECT_EQ(History(), (std::vector<std::string>{"mainmenu/0", "sub1/1", "sub2/2"}));
  EXPECT_EQ(Click(0), "RETURN");
  EXPECT_EQ(Shown(), "sub1");
  EXPECT_EQ(History(), (std::vector<std::string>{"mainmenu/0", "sub1/1"}));
  EXPECT_EQ(Click(1), "sub1b") << "sideways pushes nothing";
  // The step still names sub1 although sub1b is on screen. RETURN from sub1b therefore drops that
  // step and lands on mainmenu, not on sub1.
  EXPECT_EQ(History(), (std::vector<std::string>{"mainmenu/0", "sub1/1"}));
  EXPECT_EQ(Click(1), "RETURN");
  EXPECT_EQ(Shown(), "mainmenu");
  EXPECT_EQ(History(), std::vector<std::string>{"mainmenu/0"});
  // Deeper and "EXIT": the history goes to its level-0 step and the program ends.
  Click(0);
  Click(0);
  // Pressed on sub2 with three steps in the history; all but the level-0 step are dropped. That
  // step has no loader, so the answer stays "EXIT".
  EXPECT_EQ(Click(1), "EXIT");
  EXPECT_EQ(History(), std::vector<std::string>{"mainmenu/0"});
}

// Follows one load into a sub folder and the way back. Several objects hold a copy of the current
// folder, and they have to move together in both directions, or later relative names would resolve
// against different places.
TEST_F(OprMenuTest, ALoadedFileInASubFolderAndExitBackRestoreTheFolders) {
  m_app.m_strMediaDir = m_temp.Program() + "\\media";
  const CString program = m_temp.Program();
  EXPECT_EQ(Click(1), "LOAD:sub\\a.txt");
  EXPECT_EQ(Messages(), kShown);
  EXPECT_EQ(Shown(), "mainmenu");
  EXPECT_EQ(m_menu->m_strMenuFile, m_temp.Program("sub\\a.txt"));
  // The load adds a second step of level 0 instead of replacing the first. Its loader text holds
  // the file to go back to, and EXIT depends on it.
  EXPECT_EQ(History(), (std::vector<std::string>{"mainmenu/0", "mainmenu/0/LOADBY:" +
                                                                    std::string(m_temp.Program("menufile.txt"))}));
  EXPECT_EQ(m_performer.m_strFolder, program + "\\sub");
  EXPECT_EQ(m_app.m_strWorkDir, program + "\\sub");
  EXPECT_EQ(m_menu->m_strProgramDir, program + "\\sub");
  EXPECT_EQ(m_installDir, program + "\\sub");
  // The media folder is not replaced like the other four; the sub folder is appended to it, so
  // program\media becomes program\media\sub.
  EXPECT_EQ(m_app.m_strMediaDir, program + "\\media\\sub");
  // Goes one level down first, so the EXIT that follows has to unwind the step of "inner" as well
  // as the one of the loaded file.
  EXPECT_EQ(Click(1), "inner");
  EXPECT_EQ(Click(0), "RETURN") << "EXIT goes back to the loader";
  EXPECT_EQ(Shown(), "mainmenu");
  EXPECT_EQ(m_menu->m_strMenuFile, m_temp.Program("menufile.txt"));
  EXPECT_EQ(History(), std::vector<std::string>{"mainmenu/0"});
  EXPECT_EQ(m_performer.m_strFolder, program);
  EXPECT_EQ(m_app.m_strWorkDir, program);
  EXPECT_EQ(m_installDir, program);
  EXPECT_EQ(m_app.m_strMediaDir, program + "\\media");
  // The same word as inside the loaded file, but with no loader below it ends the program, and the
  // answer is "EXIT" instead of "RETURN".
  EXPECT_EQ(Click(3), "EXIT") << "on the start-up file";
}

// Calls LoadBy directly, with no button in between, for a file alone, a file with a menu name,
// files that cannot be opened and the file of another disc.
TEST_F(OprMenuTest, LoadSplitsFileAndMenuAndTellsWhatIsMissing) {
  struct Case {
    const char* action;
    const char* shown;     // the page afterwards
    const char* message;   // "" for none; %s is the path
    bool changeDisc;
  };
  // A menu name may follow the file after a colon, and a leading backslash makes no difference.
  // The colon of a drive is not taken for that separator: "C:\x\a.txt:m2" loses only "m2", and the
  // rest is appended to the program folder, as the expected message shows.
  const Case cases[] = {
      {"LOAD:sub\\a.txt", "mainmenu", "", false},
      {"LOAD:sub\\a.txt:m2", "m2", "", false},
      {"LOAD:\\sub\\a.txt:m2", "m2", "", false},
      {"LOAD:C:\\x\\a.txt:m2", "mainmenu", "调入的文件%s\\C:\\x\\a.txt不能打开.", false},
      {"LOAD:none.txt", "mainmenu", "调入的文件%s\\none.txt不能打开.", false},
      {"LOAD:disc\\二号.txt", "mainmenu", "", true},
  };
  // The file named here is asked for as a disc change. The last case names it, so although no such
  // file exists a prompt is prepared and no message appears.
  m_huanpan = "disc\\二号.txt";
  for (const Case& c : cases) {
    // A load that succeeds moves these folders to sub. They are put back, and Start lays a fresh
    // history, so that each case begins from the main menu with one step.
    m_app.m_strWorkDir = m_temp.Program();
    m_installDir = m_temp.Program();
    m_performer.Start(m_menu.get(), &m_app, m_view.GetSafeHwnd(), m_temp.Program(), m_temp.Program("menufile.txt"));
    m_menu->SetMenuFile(m_temp.Program("menufile.txt"));
    m_menu->ParseMenu("mainmenu");
    m_messages.clear();
    Messages();
    m_view.inClick = true;
    m_performer.LoadBy(c.action, 0, 1);
    m_view.inClick = false;
    PumpFor(5);
    EXPECT_EQ(Shown(), c.shown) << c.action;
    std::string message = c.message;
    if (const auto at = message.find("%s"); at != std::string::npos) message.replace(at, 2, m_temp.Program());
    EXPECT_EQ(m_messages, message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message}) << c.action;
    if (c.changeDisc) {
      ASSERT_TRUE(m_performer.m_pPrompt) << c.action;
      // The prompt's file name is built from the disc file: the character in front of "号" in
      // "二号.txt" ends up behind "dlghuanpan".
      EXPECT_EQ(m_performer.m_pPrompt->m_strPromptFile, m_temp.Program("dlghuanpan二.txt"));
      EXPECT_EQ(m_performer.m_pPrompt->m_nOffsetX, 210);
      EXPECT_EQ(m_performer.m_pPrompt->m_nOffsetY, 397);
      EXPECT_EQ(Messages(), std::vector<std::string>{"post 0x65c"});
    }
    // Only a load that took place adds a step. A missing file and a disc change both leave the
    // single bottom step.
    EXPECT_EQ(History().size(), message.empty() && !c.changeDisc ? 2u : 1u) << c.action;
  }
}

TEST_F(OprMenuTest, ALessonStartsWithItsModeAndLeavesToThePageItStartedFrom) {
  Click(0);  // sub1, and back: the lesson leaves to the main menu's level-0 step
  Click(2);
  Messages();
  EXPECT_EQ(Click(2), "QMTL_TL5.txt");
  // The mode is the number in the file name, 5 for "QMTL_TL5.txt".
  EXPECT_EQ(m_performer.m_nNextMode, 5);
  // The page is drawn during the click, while 0x65b is posted and so reaches the view only after
  // the click has returned.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"send 0x659", "post 0x65b"}));
  // The step below now carries the path of the menu file, without "LOADBY:", and the lesson's own
  // page lies on top. QMTLEXIT takes the way back from that path.
  EXPECT_EQ(History(), (std::vector<std::string>{"mainmenu/0/" + std::string(m_temp.Program("menufile.txt")),
                                                  "mainmenu/0"}));
  EXPECT_EQ(m_menu->m_strMenuFile, m_temp.Program("QMTL_TL5.txt"));
  Click(1);  // the lesson's help page
  // Pressed on the help page at level 1, it leaves the whole lesson at once, where RETURN would go
  // up one level.
  EXPECT_EQ(Click(0), "QMTLEXIT");
  EXPECT_EQ(m_performer.m_nNextMode, 0);
  // One drawing for the help page and one for the main menu. 0x65b is posted on leaving too, this
  // time with the mode back at 0.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"send 0x659", "send 0x659", "post 0x65b"}));
  EXPECT_EQ(m_menu->m_strMenuFile, m_temp.Program("menufile.txt"));
  EXPECT_EQ(Shown(), "mainmenu");
  EXPECT_EQ(History().size(), 1u);
}

// Each refusal answers "-1" and must leave page, file and mode untouched, so that the learner can
// go on from the same page.
TEST_F(OprMenuTest, LessonActionsThatCannotStartLeaveThePageAsItWas) {
  // "QMTLEXIT" with no lesson below: the bottom's menu again, the bottom kept.
  EXPECT_EQ(Click(5), "QMTLEXIT");
  EXPECT_EQ(History(), std::vector<std::string>{"mainmenu/0"});
  EXPECT_EQ(Shown(), "mainmenu");
  // Too short to name a lesson, a lesson number no lesson has, a missing file.
  EXPECT_EQ(Click(8), "-1");
  EXPECT_EQ(Click(9), "-1");
  // Here the number is accepted and the file is what fails, which is why the third message names
  // the path.
  EXPECT_EQ(Click(10), "-1");
  EXPECT_EQ(m_performer.m_nNextMode, 0);
  EXPECT_EQ(Shown(), "mainmenu");
  ASSERT_EQ(m_messages.size(), 3u);
  EXPECT_EQ(m_messages[2], "文件" + std::string(m_temp.Program("QMTL_TL7.txt")) + "不能打开.");
  // A lesson whose return file went missing keeps the learner on its page.
  EXPECT_EQ(Click(2), "QMTL_TL5.txt");
  // The lesson is already running when the file it returns to disappears, so the failure occurs on
  // the way out and not at the start.
  std::filesystem::remove(m_temp.Host("menufile.txt"));
  EXPECT_EQ(Click(0), "-1");
  EXPECT_EQ(m_messages.back(), "文件" + std::string(m_temp.Program("menufile.txt")) + "不能打开.");
  EXPECT_EQ(m_menu->m_strMenuFile, m_temp.Program("QMTL_TL5.txt"));
  // The failed read has not emptied the lesson's page: its one group is still there and mode 5
  // still applies.
  EXPECT_EQ(m_menu->m_nGroups, 1);
  EXPECT_EQ(m_performer.m_nNextMode, 5);
}

// An answer from a prompt screen treats a missing lesson differently from a button. It returns -1
// as well, but gives no message through the link and leaves the page unloaded, with no items in
// its group.
TEST_F(OprMenuTest, APromptScreensLessonAnswerWithoutItsFileEmptiesThePageAndSaysSoInTheView) {
  CClientDC dc(&m_view);
  EXPECT_EQ(m_performer.PerformTemplateAction(&dc, "QMTL_TL9.txt"), -1);
  EXPECT_EQ(m_messages, std::vector<std::string>{}) << "no message box";
  EXPECT_EQ(m_menu->m_bLoaded, 0);
  EXPECT_EQ(m_menu->m_groups[0].size(), 0u);
  EXPECT_EQ(m_performer.m_nNextMode, 0);
  PumpFor(5);
  EXPECT_EQ(Messages(), std::vector<std::string>{}) << "no lesson starts";
  // With its file the lesson starts from the program folder.
  EXPECT_EQ(m_performer.PerformTemplateAction(&dc, "QMTL_TL5.txt"), 0);
  // The second call succeeds on the page that the first one emptied, so a failed answer does not
  // block a later one.
  EXPECT_EQ(m_menu->m_strMenuFile, m_temp.Program("QMTL_TL5.txt"));
  EXPECT_EQ(m_performer.m_nNextMode, 5);
}

// Any answer but the empty one enters the current page again without acting on its text: "EXIT"
// does not leave, and "ACT_" and "LINK_" open nothing. An empty answer changes neither page nor
// cursor.
TEST_F(OprMenuTest, APromptScreensOtherAnswerShowsThePageAgainWithItsSoundAndTheArrow) {
  EXPECT_EQ(Click(0), "sub1");
  Messages();
  const std::vector<std::string> history = History();
  // The page's entry sound, played with the cue sounds on.
  m_menu->m_strExtra1 = "default";
  m_app.m_bSoundOn = 1;
  struct Case {
    const char* answer;
    bool shown;  // the page is entered again
  } cases[] = {
      {"ACT_NOTEBOOK", true}, {"LINK_docs\\a.txt", true}, {"EXIT", true}, {"none", true}, {"", false},
  };
  CClientDC dc(&m_view);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Starts from the hand, so that a change to the arrow can be seen and the empty answer can be
    // shown to leave it alone.
    m_performer.m_hCurrentCursor = m_performer.m_hHandCursor;
    // The log only grows, so its length now marks where this answer's entries begin. Without the
    // cut, a sound of an earlier case would count for this one.
    const std::string before = m_temp.Read("events.log");
    m_view.inClick = true;
    EXPECT_EQ(m_performer.PerformTemplateAction(&dc, c.answer), 0);
    m_view.inClick = false;
    EXPECT_EQ(Messages(), c.shown ? kShown : std::vector<std::string>{});
    EXPECT_EQ(History(), history) << "the page's own depth";
    EXPECT_EQ(Shown(), "sub1");
    EXPECT_EQ(m_performer.m_hCurrentCursor, c.shown ? m_performer.m_hArrowCursor : m_performer.m_hHandCursor);
    const bool sounded = m_temp.Read("events.log").substr(before.size()).find("default0.wav") != std::string::npos;
    EXPECT_EQ(sounded, c.shown);
  }
  // Four of the five answers enter the page, and each stops the media player once before the wave.
  // The wave itself goes to the sound engine and so is missing here.
  EXPECT_EQ(m_app.calls, std::vector<std::string>(4, "media ")) << "only sounds, no view command or link opened";
}

TEST_F(OprMenuTest, AMenuThatCannotBeReadLeavesThePageTheClickCameFrom) {
  // The answer is the action's text even though the menu was not found. Failure shows only in what
  // did not change.
  EXPECT_EQ(Click(6), "nosuchmenu");
  EXPECT_EQ(Shown(), "mainmenu");
  EXPECT_TRUE(m_menu->m_bLoaded);
  // The eleven buttons written in SetUp, so the old page is complete and not half overwritten.
  EXPECT_EQ(m_menu->m_groups[0].size(), 11u);
  EXPECT_EQ(History(), std::vector<std::string>{"mainmenu/0"});
  EXPECT_EQ(Messages(), std::vector<std::string>{}) << "no page was shown";
}

// Checks how each keyword travels: some are sent and handled before DoViewCommand returns, some
// are posted for after the click, and the recording and playing ones call the application
// directly.
TEST_F(OprMenuTest, ViewCommandsGoToTheViewOrTheApplication) {
  struct Case {
    const char* keyword;
    std::vector<std::string> messages;
    std::vector<std::string> calls;
  };
  // Keywords are matched with their case, so "selbook" does nothing. Text behind the colon is
  // stored through the links before the message goes out; bare "QMD" and "QMDT" send the same
  // messages without one.
  const Case cases[] = {
      {"ZSD", {"post 0x67c"}, {}},
      {"PLAYMS", {}, {"PlayMS"}},
      {"RECRES", {}, {"StartRecording "}},
      {"STOPRES", {}, {"StopRecording"}},
      {"CTRESMS", {}, {"PlayRecording"}},
      {"PLAYRES", {}, {"PlayRecordingWait"}},
      {"QMD:p.qmd", {"send 0x674"}, {}},
      {"QMDT:l.txt", {"send 0x675"}, {}},
      {"QMD", {"send 0x674"}, {}},
      {"QMDT", {"send 0x675"}, {}},
      {"PAGEDOWN", {"send 0x676"}, {}},
      {"PD", {"send 0x676"}, {}},
      {"PU", {"send 0x677"}, {}},
      {"CR", {"send 0x678"}, {}},
      {"CLEFT", {"send 0x679"}, {}},
      {"NOTEBOOK", {"post 0x695"}, {}},
      {"SELBOOK", {"post 0x696"}, {}},
      {"selbook", {}, {}},
  };
  for (const Case& c : cases) {
    Messages();
    m_app.calls.clear();
    CClientDC dc(&m_view);
    m_view.inClick = true;
    m_performer.DoViewCommand(&dc, c.keyword);
    m_view.inClick = false;
    PumpFor(5);
    EXPECT_EQ(Messages(), c.messages) << c.keyword;
    EXPECT_EQ(m_app.calls, c.calls) << c.keyword;
  }
  // The bare "QMD" ran after "QMD:p.qmd" and has not cleared the stored name.
  EXPECT_EQ(m_qmd, "p.qmd");
  EXPECT_EQ(m_qmdt, "l.txt");
  // A button's "ACT_" answers its keyword.
  EXPECT_EQ(Click(7), "SELBOOK");
  EXPECT_EQ(Messages(), std::vector<std::string>{"post 0x696"});
}

TEST_F(OprMenuTest, TheReviewChapterAsksFirstAndTheNoteSetsTheDiscFile) {
  // IDOK has to come first with its RETURN afterwards, so that both rounds press button 0 on the
  // main menu.
  for (int answer : {IDOK, IDCANCEL}) {
    m_chapter = "复习0";
    m_performer.m_links.runReviewDialog = [answer] { return answer; };
    EXPECT_EQ(Click(0), answer == IDOK ? "sub1" : "no any action");
    // The trailing 0 is taken off whichever way the dialog ended, so the question comes up once
    // and not at each click.
    EXPECT_EQ(m_chapter, "复习");
    m_performer.m_links.runReviewDialog = {};
    if (answer == IDOK) Click(2);  // RETURN
  }
  // What follows the two slashes goes to the assignments whole, and the value of $Huanpan, up to
  // the semicolon, is also copied to the disc file. A note without slashes does neither.
  m_performer.RunItemNote("x//$Huanpan=disc2.txt;$Cha=2;");
  EXPECT_EQ(m_huanpan, "disc2.txt");
  EXPECT_EQ(m_app.calls.back(), "assign $Huanpan=disc2.txt;$Cha=2;");
  m_performer.RunItemNote("no slashes $Huanpan=x");
  EXPECT_EQ(m_huanpan, "disc2.txt");
}

// Kind 0 only prepares a prompt and posts 0x65c for someone to run it later. Kinds 1 and 2 open
// the scrollable window at once.
TEST_F(OprMenuTest, PromptActionsPrepareTheModalOrTheScrollableScreen) {
  CDlgtmp1 scroll(&m_app, &m_view);
  m_performer.m_pScrollPrompt = &scroll;
  m_temp.Write("DLGTMP_s.txt", Menu("mainmenu", 0, {"EXIT"}));
  m_performer.m_strFolder = m_temp.Program();
  std::array<int, 4> box{30, 40, 230, 140};
  // In order: the scroll bars, the four edges of the scrolled area and the line step, as the
  // checks on the scrollable screen show.
  std::array<int, 6> more{1, 5, 6, 90, 80, 12};
  m_view.inClick = true;
  m_performer.OpenPrompt("DLGTMP_p.txt", box, 0, more);
  m_view.inClick = false;
  PumpFor(5);
  ASSERT_TRUE(m_performer.m_pPrompt);
  EXPECT_EQ(m_performer.m_pPrompt->m_strPromptFile, m_temp.Program("DLGTMP_p.txt"));
  EXPECT_EQ(m_performer.m_pPrompt->m_nOffsetX, 30);
  EXPECT_EQ(m_performer.m_pPrompt->m_nOffsetY, 40);
  EXPECT_EQ(Messages(), std::vector<std::string>{"post 0x65c"});
  // A second one replaces the first, which nobody ran.
  m_performer.OpenPrompt("\\DLGTMP_q.txt", box, 0, more);
  // Taking the prompt passes it to the caller and leaves the performer without one. The leading
  // backslash of the name is absorbed when it is joined to the folder.
  EXPECT_EQ(m_performer.TakePendingPrompt()->m_strPromptFile, m_temp.Program("DLGTMP_q.txt"));
  EXPECT_FALSE(m_performer.m_pPrompt);

  for (int kind : {1, 2}) {
    m_performer.OpenPrompt("DLGTMP_s.txt", box, kind, more);
    ASSERT_TRUE(scroll.GetSafeHwnd()) << kind;
    EXPECT_EQ(scroll.m_strPromptFile, m_temp.Program("DLGTMP_s.txt"));
    EXPECT_EQ(scroll.m_nRight, 230);
    EXPECT_EQ(scroll.m_nBottom, 140);
    EXPECT_EQ(scroll.m_nScrollBars, 1);
    EXPECT_EQ(scroll.m_nLineStep, 12);
    // Kind 2 uses the area passed in. Kind 1 ignores it and takes the client area, 230-30 by
    // 140-40, which is 200 by 100.
    const CRect rect = kind == 2 ? CRect(5, 6, 90, 80) : CRect(0, 0, 200, 100);
    EXPECT_EQ(scroll.m_rectScroll, rect) << "kind 1 scrolls the client area";
  }
  m_performer.OpenPrompt("DLGTMP_s.txt", box, 3, more);
  EXPECT_TRUE(scroll.GetSafeHwnd()) << "another kind leaves the open screen alone";
  scroll.DestroyWindow();
}

TEST_F(OprMenuTest, CueSoundsGoWhereTheirKindPlays) {
  m_temp.Write("a.wav", "RIFF");
  // Only the .qmw exists, with no b.wav beside it. The case that asks for b.wav relies on this to
  // end up at the .qmw in the media player.
  m_temp.Write("b.qmw", "x");
  const CString dir = m_temp.Program();
  // Names are lower-cased before they are played; the file layer finds them.
  const std::string low = std::string(CString(dir).MakeLower());
  struct Case {
    CString name;
    CueSoundRules::Switch soundSwitch;
    bool soundOn;
    short cueLevel;
    bool stopOnly;
    std::vector<std::string> calls;  // media player calls; "" stops it
    std::string wave;                // the sound engine's file, "" none
  };
  // The first "media " is the stop of whatever played before, so an empty list means that the call
  // returned ahead of it. With the sound off, Before returns ahead of the stop, After stops and
  // then plays nothing, and Never plays regardless. stopOnly holds back a wave but not an .mp3 or
  // .qmw file.
  const Case cases[] = {
      {"none", CueSoundRules::Switch::After, true, 5, false, {}, ""},
      {"", CueSoundRules::Switch::After, true, 5, false, {}, ""},
      {"default", CueSoundRules::Switch::After, true, 0, false, {}, ""},
      {"default", CueSoundRules::Switch::After, true, 5, false, {"media "}, "default0.wav"},
      {dir + "\\A.MP3", CueSoundRules::Switch::After, true, 5, false, {"media ", "media " + low + "\\a.mp3"}, ""},
      {dir + "\\x.QMW", CueSoundRules::Switch::After, true, 5, true, {"media ", "media " + low + "\\x.qmw"}, ""},
      {dir + "\\b.wav", CueSoundRules::Switch::After, true, 5, false, {"media ", "media " + low + "\\b.qmw"}, ""},
      {dir + "\\a.wav", CueSoundRules::Switch::After, true, 5, false, {"media "}, "a.wav"},
      {dir + "\\a.wav", CueSoundRules::Switch::After, true, 5, true, {"media "}, ""},
      {dir + "\\t.mus", CueSoundRules::Switch::After, true, 5, false, {"media "}, "t.mus"},
      {dir + "\\a.wav", CueSoundRules::Switch::After, false, 5, false, {"media "}, ""},
      {dir + "\\a.wav", CueSoundRules::Switch::Before, false, 5, false, {}, ""},
      {dir + "\\a.wav", CueSoundRules::Switch::Never, false, 5, false, {"media "}, "a.wav"},
  };
  for (const Case& c : cases) {
    m_app.calls.clear();
    m_app.m_bSoundOn = c.soundOn;
    const std::string before = m_temp.Read("events.log");
    CueSoundRules rules;
    rules.defaultSound = dir + "\\menuwav\\default0.wav";
    rules.cueLevel = &c.cueLevel;
    rules.soundSwitch = c.soundSwitch;
    rules.stopOnly = c.stopOnly;
    PlayCueSound(&m_app, c.name, rules);
    EXPECT_EQ(m_app.calls, c.calls) << c.name.GetString();
    const std::string log = m_temp.Read("events.log").substr(before.size());
    // The sound engine's file is read from the log line tagged "sound". The text up to the line's
    // end is cut out and then reduced to what follows the last backslash, as in "default0.wav".
    // With no such line the string is empty; find_last_of gives npos, and npos + 1 is 0, so it
    // stays empty.
    const auto at = log.find("\tsound\t");
    std::string wave = at == std::string::npos ? "" : log.substr(at, log.find('\n', at) - at);
    wave = wave.substr(wave.find_last_of('\\') + 1);
    EXPECT_EQ(wave, c.wave) << c.name.GetString();
  }
}

TEST_F(OprMenuTest, HoverPerformsTheSelectedAndUnselectedTexts) {
  // Written by hand because Menu() has no place for the Selected and Unselected texts, which stand
  // between the rectangle and the action. Button b has neither.
  m_temp.Write("hover.txt",
               "[mainmenu]\r\nbackbmpfile{\\back.bmp,0,0,0,0,none,,}\r\ngroupnumber{1}\r\nitemnumber{2}\r\n"
               "{a,,0,0,0,0,none,none,note,0,0,0,10,10,Selected=ACT_QMD:a.qmd,Unselected=ACT_QMD:b.qmd,none}\r\n"
               "{b,,20,0,0,0,none,none,note,0,20,0,30,10,none}\r\n");
  m_menu->SetMenuFile(m_temp.Program("hover.txt"));
  m_menu->ParseMenu("mainmenu");
  CClientDC dc(&m_view);
  m_performer.OnMouseMove(&dc, 5, 5);
  EXPECT_EQ(m_qmd, "a.qmd");
  EXPECT_EQ(m_performer.m_hCurrentCursor, m_performer.m_hHandCursor);
  // Moving straight from a to b runs the Unselected text of a. Nothing is run for b, so m_qmd
  // keeps "b.qmd".
  m_performer.OnMouseMove(&dc, 25, 5);
  EXPECT_EQ(m_qmd, "b.qmd");
  m_performer.OnMouseMove(&dc, 100, 50);
  EXPECT_EQ(m_performer.m_hCurrentCursor, m_performer.m_hArrowCursor);
  EXPECT_NE(m_performer.m_hHandCursor, m_performer.m_hArrowCursor) << "cursor 133 is the hand";
}

}  // namespace
