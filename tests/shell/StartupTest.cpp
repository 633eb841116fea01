// Start-up observed through its calls: the steps in their order, the
// failures that end it, and the loop that follows.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/MessageBox.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/Wnd.h"
#include "shell/DocumentTemplate.h"
#include "shell/Qm2000App.h"
#include "tests/support/TestText.h"

namespace {

// Puts lambdas into the application's m_startup calls that each append a line to one list, so that
// a whole start-up can be compared as a sequence of strings. Message boxes go into the same list,
// which shows their place among the steps. The result fields let a test make a single step fail. A
// start is InitApplication followed by InitInstance; the shell command then reaches the document
// and the frame through the template registered here.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UiStartup(UiBackendKind::Headless));
    // A box is answered at once, so a failing start-up never waits for a user.
    SetMessageBoxHandler([this](HWND, const char* text, const char*, UINT) {
      calls.push_back(std::string("box ") + text);
      return IDOK;
    });
    // The window exists before start-up runs: createFrame only hands out its address, and the
    // sound step compares its handle.
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "MAVLEN", WS_POPUP, CRect(112, 84, 912, 684), nullptr, 0));
    Record(app.m_startup);
  }
  void TearDown() override {
    frame.DestroyWindow();
    SetMessageBoxHandler(nullptr);
    UiShutdown();
  }

  // Every call is written down; the results are the fields below.
  void Record(StartupCalls& c) {
    c.makeGifComponentAvailable = [this] { calls.push_back("gif component"); };
    c.enableControlContainer = [this] { calls.push_back("control container"); };
    // The key is really set as well as noted, because the order test reads m_strRegistryKey
    // afterwards.
    c.setRegistryKey = [this](CWinApp& a, LPCSTR key) {
      a.SetRegistryKey(key);
      calls.push_back(std::string("registry key ") + key);
    };
    c.loadStdProfileSettings = [this](CWinApp&, UINT n) { calls.push_back("profile " + std::to_string(n)); };
    c.oleInit = [this] {
      calls.push_back("ole");
      return oleResult;
    };
    c.coInitialize = [this] {
      calls.push_back("com");
      return comResult;
    };
    c.addFontResource = [this](LPCSTR file) {
      calls.push_back(std::string("font ") + file);
      return 1;
    };
    c.addDocTemplate = [this](CWinApp& a) {
      calls.push_back("template");
      CQmDocTemplate::Parts parts;
      parts.createDocument = [this] {
        calls.push_back("document");
        // Setting the stage size here lets the frame step prove that it comes later: it writes
        // down the size it finds, 800x600.
        app.SetStageSize(800, 600);
        return documentMade;
      };
      parts.createFrame = [this] {
        calls.push_back("frame " + std::to_string(app.m_sizeStage.cx) + "x" + std::to_string(app.m_sizeStage.cy));
        return &frame;
      };
      parts.initialUpdate = [this] { calls.push_back("initial update"); };
      a.AddDocTemplate(new CQmDocTemplate(a, parts));
    };
    // The platform's own shell command still does the work, and the document, frame and initial
    // update entries come from it. The set is captured by value because the lambda runs after
    // Record has returned.
    const StartupCalls platform = StartupCalls::Platform();
    c.processShellCommand = [this, platform](CWinApp& a) {
      calls.push_back("shell command");
      return platform.processShellCommand(a);
    };
    c.setSoundMainWindow = [this](CDDSound&, HWND window) {
      calls.push_back(window == frame.m_hWnd ? "sound window: frame" : "sound window: other");
    };
    c.initSound = [this](CDDSound&) {
      calls.push_back("sound init");
      return soundResult;
    };
    c.startSoundFeeder = [this](CDDSound&) {
      calls.push_back("feeder");
      return TRUE;
    };
    c.showMainWindow = [this](CWnd* window) { calls.push_back(window == &frame ? "show frame" : "show other"); };
  }

  CQm2000App app;
  CWnd frame;
  std::vector<std::string> calls;
  BOOL oleResult = TRUE;
  HRESULT comResult = S_OK;
  bool documentMade = true;
  BOOL soundResult = TRUE;
};

using Calls = std::vector<std::string>;

const Calls kBeforeOle = {"gif component", "control container", "registry key VOLMERA-GZ DownLoad", "profile 4",
                          "ole"};

// The first list is taken by value, so appending to it leaves kBeforeOle unchanged for the other
// tests.
Calls Join(Calls a, const Calls& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(StartupTest, StepsRunInOrder) {
  ASSERT_TRUE(app.InitApplication());
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(calls, Join(kBeforeOle, {"com", "font razi.ttf", "template", "shell command", "document",
                                     "frame 800x600", "initial update", "sound window: frame", "sound init",
                                     "feeder", "show frame"}));
  EXPECT_EQ(app.m_pMainWnd, &frame);
  EXPECT_EQ(app.m_strRegistryKey, "VOLMERA-GZ DownLoad");
}

TEST_F(StartupTest, TheFeederStartsWhenTheSoundDeviceDoesNot) {
  soundResult = FALSE;
  app.InitApplication();
  ASSERT_TRUE(app.InitInstance());
  // The iterator arithmetic below needs at least three entries, so a shorter list must end the
  // test here.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(Calls(calls.end() - 3, calls.end()), Calls({"sound init", "feeder", "show frame"}));
}

TEST_F(StartupTest, FailuresEndStartUp) {
  oleResult = FALSE;
  app.InitApplication();
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(calls, Join(kBeforeOle, {"box OLE初始化出错!"}));

  // The same app is started again for each failure. The list is emptied and the earlier result
  // repaired, so that only the next step fails.
  calls.clear();
  oleResult = TRUE;
  // The high bit makes this a negative HRESULT, which is how COM marks a failure.
  comResult = static_cast<HRESULT>(0x80004005);
  app.InitApplication();
  EXPECT_FALSE(app.InitInstance());  // without a message
  EXPECT_EQ(calls, Join(kBeforeOle, {"com"}));

  calls.clear();
  comResult = S_OK;
  documentMade = false;
  app.InitApplication();
  EXPECT_FALSE(app.InitInstance());
  // With the document as the last entry, neither the frame nor the sound steps were begun.
  EXPECT_EQ(calls.back(), "document");
}

TEST_F(StartupTest, TheLoopRunsUntilQuitAndEndsAtOnceWithoutAMainWindow) {
  EXPECT_EQ(app.Run(), 0);  // no main window: nothing to run

  CQm2000App second;
  second.m_pMainWnd = &frame;
  // Posted before Run, so the loop finds the quit waiting and returns its code; nothing else here
  // would end it.
  PostQuitMessage(7);
  EXPECT_EQ(second.Run(), 7);
}

}  // namespace
