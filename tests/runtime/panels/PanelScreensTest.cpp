// The bookmark and sound option screens run modally on the headless backend:
// their buttons, the page box, the starting looks and the missing files.

#include "runtime/panels/DlgBM.h"
#include "runtime/panels/DlgOption.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/EngineApp.h"
#include "media/menu/MenuItem.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "tests/media/PictureSupport.h"
#include "tests/support/LogBoxes.h"
#include "tests/support/TempFolder.h"

namespace {

// Runs real modal screens from small prompt files and drives them with injected mouse input. Since
// DoModal blocks the test, a repeating UI task plays a list of steps from inside the modal loop,
// and the last step clicks OK to end it. Message boxes are answered by script and leave their
// texts in the event log, where the tests find them. Click points are client coordinates and have
// to stay inside the rectangles given in the prompt files.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// A 300 x 180 bookmark screen: page down and up, the bookmark switch as the
// third button of the first group, and OK.
const char* kBookmarkFile =
    "[mainmenu]\r\n"
    "backbmpfile{\\back.bmp,0,0,0,1,none,,}\r\n"
    "groupnumber{2}\r\n"
    "itemnumber{3}\r\n"
    "{上,\\b.bmp,130,80,2,0,none,none,note,0,130,80,200,108,ACT_TMM}\r\n"
    "{下,\\b.bmp,210,80,2,0,none,none,note,0,210,80,280,108,ACT_TPP}\r\n"
    "{签,\\t.bmp,210,34,6,0,none,none,note,0,210,34,280,62,ACT_BOOKMARK}\r\n"
    "itemnumber{1}\r\n"
    "{好,\\b.bmp,100,130,2,0,none,none,note,0,100,130,170,158,EXIT}\r\n";

// The three sound switches, each pressing with an MP3 cue, and OK.
const char* kOptionFile =
    "[mainmenu]\r\n"
    "backbmpfile{\\back.bmp,0,0,0,1,none,,}\r\n"
    "groupnumber{2}\r\n"
    "itemnumber{3}\r\n"
    "{乐,\\t.bmp,210,10,6,0,none,\\cue.mp3,note,0,210,10,280,38,ACT_MIDICTRL}\r\n"
    "{提,\\t.bmp,210,50,6,0,none,\\cue.mp3,note,0,210,50,280,78,ACT_SWAVCTRL}\r\n"
    "{读,\\t.bmp,210,90,6,0,none,\\cue.mp3,note,0,210,90,280,118,ACT_RWAVCTRL}\r\n"
    "itemnumber{1}\r\n"
    "{好,\\b.bmp,100,130,2,0,none,none,note,0,100,130,170,158,EXIT}\r\n";

// Counts the cue sounds that reach the media player.
class CueApp : public CEngineApp {
 public:
  int cues = 0;
  // An empty path carries no sound, so it is not counted as a cue.
  void PlayMediaFile(const CString& path) override { cues += path.IsEmpty() ? 0 : 1; }
};

class PanelScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UiStartup(UiBackendKind::Headless));
    EventLog::Open(m_temp.Host("events.log"));
    // Without script mode a message box would wait for an answer and hang the missing-file test.
    SetMessageBoxScriptMode(true, 0);
    m_app.m_strProgramDir = m_temp.Program();
    m_app.m_strWorkDir = m_temp.Program();
    m_temp.Write("back.bmp", FlatBmpFile(300, 180, 0x60));
    // The buttons are 28 pixels high: this picture stacks three such frames, the switch picture
    // below two.
    m_temp.Write("b.bmp", FlatBmpFile(70, 28 * 3, 0xA0));
    m_temp.Write("t.bmp", FlatBmpFile(70, 28 * 2, 0xC0));
    m_temp.Write("cue.mp3", "not really");
    m_temp.Write("bm.txt", kBookmarkFile);
    m_temp.Write("option.txt", kOptionFile);
  }
  void TearDown() override {
    // The id is nonzero here only when Run was left before it removed its own task.
    if (m_task) RemoveUiTask(m_task);
    SetMessageBoxScriptMode(false);
    EventLog::Close();
    UiShutdown();
  }
  // Runs the steps on the loop once the screen is up, one each pass; after
  // a click the loop delivers it before the next step.
  INT_PTR Run(CDialog& dlg, std::vector<std::function<void()>> steps) {
    m_steps = std::move(steps);
    m_next = 0;
    m_settle = 0;
    // The task has to exist before DoModal, which returns only when the screen ends. A list whose
    // steps do not close the screen would therefore leave the test waiting.
    m_task = AddUiTask(
        [this, &dlg] {
          // Ticks before the window is visible are dropped without using up a step, so no click
          // lands on a screen that is still being built.
          if (!dlg.GetSafeHwnd() || !dlg.IsWindowVisible() || m_next >= m_steps.size()) return;
          if (m_settle > 0) {
            --m_settle;
            return;
          }
          m_steps[m_next++]();
          // Three ticks of 5 ms are skipped after each step and the fourth runs the next one. This
          // gives the queued mouse input time to be handled before a later step reads the result.
          m_settle = 3;
        },
        5);
    const INT_PTR result = dlg.DoModal();
    // The task holds a reference to the caller's dialog, so it has to go before that dialog does.
    // Zeroing the id keeps TearDown from removing it a second time.
    RemoveUiTask(m_task);
    m_task = 0;
    return result;
  }
  static std::function<void()> Click(CDialog& dlg, int x, int y) {
    // Only the point is fixed now; the window rectangle is read when the step runs, because the
    // window does not exist while the list is being built. The dialog is held by reference and
    // must outlive the run.
    return [&dlg, x, y] {
      CRect r;
      dlg.GetWindowRect(&r);
      InjectMouseMove(r.left + x, r.top + y);
      InjectMouseButton(MouseButton::Left, true, r.left + x, r.top + y);
      InjectMouseButton(MouseButton::Left, false, r.left + x, r.top + y);
    };
  }
  std::vector<std::string> Boxes() { return LoggedBoxTexts(m_temp.Read("events.log")); }

  TempFolder m_temp;
  CueApp m_app;
  std::vector<std::function<void()>> m_steps;
  size_t m_next = 0;
  int m_settle = 0;
  UiTaskId m_task = 0;
};

TEST_F(PanelScreens, PageButtonsStayWithinTheCountAndExitTakesThePage) {
  struct Case {
    int start;
    CPoint button;
    int page;
  };
  // The first point lies in the ACT_TMM rectangle, 130 to 200 across, and lowers the page; the
  // second lies in ACT_TPP, 210 to 280 across, and raises it.
  const CPoint down(165, 94), up(245, 94);
  const Case cases[] = {{10, up, 10}, {1, down, 1}, {3, up, 4}, {3, down, 2}};
  for (const Case& c : cases) {
    CDlgBM dlg(&m_app);
    dlg.m_strPromptFile = m_temp.Program("bm.txt");
    dlg.m_nPageCount = 10;
    dlg.m_nChosenPage = c.start;
    CString shown;
    // The page box is read between the two clicks, while its window still exists. Point (135,144)
    // is inside the OK button, so from page 3 the up button shows 4 and OK then returns with 4
    // chosen.
    EXPECT_EQ(Run(dlg, {Click(dlg, c.button.x, c.button.y), [&] { dlg.GetDlgItemText(IDC_PROMPT_EDIT, shown); },
                        Click(dlg, 135, 144)}),
              IDOK);
    EXPECT_EQ(dlg.m_nChosenPage, c.page) << c.start;
    EXPECT_EQ(shown, CString(std::to_string(c.page).c_str()));
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PanelScreens, ATypedPageOutsideTheCountPutsThePreviousOneBack) {
  CDlgBM dlg(&m_app);
  dlg.m_strPromptFile = m_temp.Program("bm.txt");
  dlg.m_nPageCount = 10;
  dlg.m_nChosenPage = 3;
  std::vector<CString> shown;
  auto type = [&](const char* text) {
    return [&dlg, &shown, text] {
      // Setting the text from code already triggers the page check: the read right after it, in
      // the same step, sees the corrected text. From page 3, typing 11 reads back as 3, while 7
      // stays.
      dlg.SetDlgItemText(IDC_PROMPT_EDIT, text);
      CString now;
      dlg.GetDlgItemText(IDC_PROMPT_EDIT, now);
      shown.push_back(now);
    };
  };
  EXPECT_EQ(Run(dlg, {type("0"), type("11"), type("abc"), type("7"), Click(dlg, 135, 144)}), IDOK);
  EXPECT_EQ(shown, (std::vector<CString>{"3", "3", "3", "7"}));
  EXPECT_EQ(dlg.m_nChosenPage, 7);
  EXPECT_TRUE(Boxes().empty()) << "a refused page is put back without a message";
}

TEST_F(PanelScreens, TheBookmarkSwitchShowsSelectedWhileThereIsNoBookmark) {
  CDlgBM dlg(&m_app);
  dlg.m_strPromptFile = m_temp.Program("bm.txt");
  dlg.m_nPageCount = 5;
  dlg.m_nChosenPage = 2;
  std::vector<int> states, marks;
  auto look = [&] {
    // The indices count from zero, button first and group second, so (2, 0) is the third button of
    // the first group. Look and mark run opposite ways: a mark of 0 goes with the checked look.
    states.push_back(dlg.m_menu.GetButton(2, 0)->m_nState);
    marks.push_back(dlg.m_bBookmark);
  };
  // A press on the selected switch sets the bookmark; a click on the
  // normal one clears it again.
  EXPECT_EQ(Run(dlg, {look, Click(dlg, 245, 48), look, Click(dlg, 245, 48), look, Click(dlg, 135, 144)}), IDOK);
  EXPECT_EQ(states, (std::vector<int>{CMenuItem::Checked, CMenuItem::Normal, CMenuItem::Checked}));
  EXPECT_EQ(marks, (std::vector<int>{0, 1, 0}));
}

TEST_F(PanelScreens, AMissingPromptFileOrPictureEndsWithTwo) {
  for (bool pictureMissing : {false, true}) {
    // The first pass has all pictures but names a prompt file that is not there; the second names
    // real prompt files after the background is gone. The order matters, as the removal is not
    // undone.
    if (pictureMissing) std::filesystem::remove(m_temp.Host("back.bmp"));
    CDlgBM bookmark(&m_app);
    bookmark.m_strPromptFile = m_temp.Program(pictureMissing ? "bm.txt" : "none.txt");
    // No steps are needed here: the screen ends by itself during its start, once the scripted
    // answer has closed the message box.
    EXPECT_EQ(bookmark.DoModal(), 2);
    CDlgOption options(&m_app);
    options.m_strPromptFile = m_temp.Program(pictureMissing ? "option.txt" : "none.txt");
    EXPECT_EQ(options.DoModal(), 2);
  }
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    // A match at position 0 means that the text begins with these words. Boxes 0 and 1 come from
    // the first pass and name the prompt file, boxes 2 and 3 name the picture.
    EXPECT_EQ(boxes[i].rfind(U8(u8"BMP文件"), 0), 0u) << boxes[i];
    EXPECT_NE(boxes[i].find(U8(i < 2 ? u8"none.txt不能打开." : u8"back.bmp不能打开.")), std::string::npos) << boxes[i];
  }
}

TEST_F(PanelScreens, TheOptionScreenStartsFromTheSwitchesAndTheCueSwitchSoundsOnlyWhenTurnedOn) {
  BYTE music = 0, wave = 1;
  std::vector<bool> played;
  m_app.m_bSoundOn = 1;
  CDlgOption dlg(&m_app);
  dlg.m_strPromptFile = m_temp.Program("option.txt");
  // The screen works through pointers to these locals, and the callback fills the list of starts
  // and stops; all of them are declared before the dialog and so outlive it.
  dlg.m_switches = {&music, &wave, [&](bool on) { played.push_back(on); }};
  std::vector<int> states;
  std::vector<int> cues;
  auto count = [&] { cues.push_back(m_app.cues); };
  // The first step reads the starting looks and the cue count before any click. The clicks at y 64
  // hit the second switch, those at y 24 the music switch. The music clicks come after the last
  // count, so their cues do not enter the differences below.
  EXPECT_EQ(Run(dlg,
                {[&] {
                   for (int i = 0; i < 3; ++i) states.push_back(dlg.m_menu.GetButton(i, 0)->m_nState);
                   count();
                 },
                 Click(dlg, 245, 64), count,   // cue sounds on: turned off
                 Click(dlg, 245, 64), count,   // off: turned on again
                 Click(dlg, 245, 24), Click(dlg, 245, 24), Click(dlg, 135, 144)}),
            IDOK);
  EXPECT_EQ(states, (std::vector<int>{CMenuItem::Normal, CMenuItem::Checked, CMenuItem::Checked}));
  EXPECT_EQ(cues[1] - cues[0], 0) << "turning cue sounds off is silent";
  EXPECT_EQ(cues[2] - cues[1], 1) << "turning them on sounds the press";
  // Two clicks took the switch from 1 to 0 and back to 1, in the application's own field.
  EXPECT_EQ(m_app.m_bSoundOn, 1);
  EXPECT_EQ(played, (std::vector<bool>{true, false})) << "the music starts and stops";
}

}  // namespace
