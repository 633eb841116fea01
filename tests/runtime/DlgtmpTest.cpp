// The prompt screen run modally on the headless backend: answers by injected
// clicks, the messages for missing files, placement, choice answers and keys.

#include "runtime/Dlgtmp.h"

#include <filesystem>

#include "platform/base/Clock.h"
#include "platform/os/Shell.h"
#include "tests/runtime/PromptScreenTest.h"
#include "tests/support/JpegTestFile.h"
#include "tests/support/TestText.h"

namespace {

using namespace prompt_test;

// DoModal does not return until the screen closes, so the whole scenario is queued beforehand as
// steps that run from inside it. A step returning false is tried again, one returning true hands
// over to the next. That is how the first step waits for the screen to appear.
TEST_F(DlgtmpTest, ClickedButtonsGiveTheirAnswer) {
  struct Case {
    std::vector<CPoint> clicks;
    const char* result;
  };
  const Case cases[] = {
      {{{60, 85}}, "YES"},
      {{{180, 85}}, "NO"},
      {{{10, 5}, {180, 85}}, "NO"},     // a click off every button changes nothing
      {{{60, 25}, {180, 25}}, "OK"},    // the other menu replaces the screen in place
  };
  for (const Case& c : cases) {
    CDlgtmp dlg(&m_app);
    dlg.m_strPromptFile = m_temp.Program("dlgyn.txt");
    std::vector<std::function<bool()>> steps{[&] { return Shown(dlg); }};
    // One step per click, so that a menu change caused by the first click is in place before the
    // second. The point is captured by value because p ends with its loop pass, long before the
    // step runs.
    for (CPoint p : c.clicks)
      steps.push_back([&dlg, p] {
        Click(dlg, p.x, p.y);
        return true;
      });
    RunSteps(steps);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strResult, CString(c.result));
    // 7 is the stage of a screen that started completely; the missing-file cases of the next test
    // stop at 1 and 3.
    EXPECT_EQ(dlg.m_nInitStage, 7);
    // The steps hold references to this case's dlg, so the task must be gone before dlg is
    // destroyed and the next case queues its own.
    RemoveUiTask(m_task);
    m_task = 0;
  }
  EXPECT_TRUE(Boxes().empty());
  // The screen text's assignments apply at start, the button's when clicked.
  ASSERT_FALSE(m_app.parsed.empty());
  // The list grows over all four cases, so its front is what the very first screen parsed on
  // opening, before any click.
  EXPECT_EQ(m_app.parsed.front(), CString("$YESNO=NO;"));
}

// Failing to open the prompt file ends the start at stage 1, failing to find the background at
// stage 3. Either way DoModal comes back by itself with 2 after exactly one message box. With only
// the jpg present the start runs through to 7 and the screen has to be clicked away.
TEST_F(DlgtmpTest, MissingFilesShowTheirMessageAndEndAtOnce) {
  struct Case {
    const char* promptFile;
    const char* background;  // the background written under this name, or not at all
    int stage;
    std::string box;  // UTF-8; the folder is put in front of the name
  };
  const Case cases[] = {
      {"missing.txt", "back.bmp", 1, "missing.txt"},
      {"dlgyn.txt", "", 3, "back.bmp"},
      {"dlgyn.txt", "back.jpg", 7, ""},  // the "jpg" twin stands in for the picture
  };
  for (const Case& c : cases) {
    // Both names go first, or the back.bmp written for the first case would still be there in the
    // second, which needs neither picture, and in the third, which must fall back to the jpg.
    std::filesystem::remove(m_temp.Host("back.bmp"));
    std::filesystem::remove(m_temp.Host("back.jpg"));
    std::string name = c.background;
    if (name == "back.bmp") m_temp.Write(name, SolidBmp(240, 120, {0x204080}));
    if (name == "back.jpg") m_temp.Write(name, JpegBytes(240, 120, 0x20, 0x40, 0x80));
    CDlgtmp dlg(&m_app);
    dlg.m_strPromptFile = m_temp.Program(c.promptFile);
    // Only the jpg case gets as far as the click on YES. In the other two the steps are still
    // waiting when DoModal returns and are dropped right after it.
    RunSteps({[&] { return Shown(dlg); },
              [&] {
                Click(dlg, 60, 85);
                return true;
              }});
    // Boxes collects over the cases, so each one compares with the count taken just before its own
    // run.
    size_t before = Boxes().size();
    INT_PTR result = dlg.DoModal();
    RemoveUiTask(m_task);
    m_task = 0;
    EXPECT_EQ(dlg.m_nInitStage, c.stage) << c.promptFile;
    auto boxes = Boxes();
    if (c.box.empty()) {
      EXPECT_EQ(result, IDOK);
      EXPECT_EQ(boxes.size(), before);
      continue;
    }
    EXPECT_EQ(result, 2);
    ASSERT_EQ(boxes.size(), before + 1);
    CString path = m_temp.Program() + "\\" + c.box;
    // Lower-casing covers the whole path, folder included, so the expected text has to be changed
    // in full and not only in its file name.
    if (c.stage == 3) path.MakeLower();  // the screen keeps its picture name lower-cased
    EXPECT_EQ(boxes.back(), U8(u8"文件") + GbkToUtf8(path.GetString()) + U8(u8"不能打开."));
  }
}

TEST_F(DlgtmpTest, ButtonsLightUnderThePointerAndDarkenWhenPressed) {
  CDlgtmp dlg(&m_app);
  dlg.m_strPromptFile = m_temp.Program("dlgyn.txt");
  std::vector<COLORREF> seen;
  std::vector<BYTE> states;
  // Samples the YES button's pixel and state together. It runs as a step of its own after each
  // injected event, so that the event can be handled and the button redrawn before the reading.
  auto look = [&] {
    CClientDC dc(&dlg);
    seen.push_back(dc.GetPixel(60, 85));
    states.push_back(dlg.m_menu.GetButton(0, 0)->m_nState);
    return true;
  };
  CRect r;
  RunSteps({[&] {
              if (!Shown(dlg)) return false;
              // The first paint (background only) comes before the pointer.
              dlg.UpdateWindow();
              // Injected mouse input takes screen coordinates, while GetPixel and Click work from
              // the dialog's corner; r converts between them.
              dlg.GetWindowRect(&r);
              InjectMouseMove(r.left + 60, r.top + 85);
              return true;
            },
            look,
            [&] {
              InjectMouseButton(MouseButton::Left, true, r.left + 60, r.top + 85);
              return true;
            },
            look,
            [&] {
              // The pointer leaves with the left button still down: YES must fall back to its
              // normal frame without giving its answer, and the screen must stay open for the
              // later click on NO.
              InjectMouseMove(r.left + 5, r.top + 5);
              return true;
            },
            look,
            [&] {
              Click(dlg, 180, 85);
              return true;
            }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // Frames of the YES strip: normal, pointer over, pressed.
  EXPECT_EQ(seen, (std::vector<COLORREF>{RGB(0, 0xFF, 0), RGB(0, 0x80, 0), RGB(0, 0xC0, 0)}));
  EXPECT_EQ(states, (std::vector<BYTE>{CMenuItem::Over, CMenuItem::Pressed, CMenuItem::Normal}));
}

TEST_F(DlgtmpTest, ShownEditBoxGivesItsTextWhenTheScreenEnds) {
  CDlgtmp dlg(&m_app);
  dlg.m_strPromptFile = m_temp.Program("dlgyn.txt");
  dlg.m_bHideEdit = 0;
  CRect edit;
  RunSteps({[&] {
              if (!Shown(dlg)) return false;
              // The rectangle is read while the screen is up, since the edit control no longer
              // exists once DoModal has returned.
              dlg.GetDlgItem(IDC_PROMPT_EDIT)->GetWindowRect(&edit);
              dlg.GetDlgItem(IDC_PROMPT_EDIT)->SetFocus();
              InjectText(reinterpret_cast<const char*>(u8"张三"));
              return true;
            },
            [&] {
              Click(dlg, 60, 85);
              return true;
            }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_bEditShown, 1);
  EXPECT_EQ(edit.Size(), CSize(170, 20));
  EXPECT_EQ(dlg.m_strEdit, CString("张三"));
}

// The window's corner is the main window's corner plus the offset: 100 + 30 = 130 and 50 + 40 =
// 90. A top of 0 becomes 1, with or without a main window, while a left of 0 is kept.
TEST_F(DlgtmpTest, PlacedByItsOffsetFromTheMainWindow) {
  struct Case {
    CRect main;
    CPoint offset;
    CPoint placed;
  };
  const Case cases[] = {
      {{100, 50, 900, 650}, {30, 40}, {130, 90}},
      {{0, 0, 800, 600}, {20, 0}, {20, 1}},  // never at the very top edge
      {{0, 0, 0, 0}, {0, 0}, {0, 1}},        // no main window: from the screen's corner
  };
  for (const Case& c : cases) {
    CWnd main;
    // An empty rectangle stands for no main window: main then never gets a handle, and the dialog
    // is given a null pointer below.
    if (!c.main.IsRectEmpty()) {
      ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, c.main, nullptr, 0));
    }
    CDlgtmp dlg(&m_app);
    dlg.m_pMainWnd = main.GetSafeHwnd() ? &main : nullptr;
    dlg.m_strPromptFile = m_temp.Program("dlgyn.txt");
    dlg.m_nOffsetX = c.offset.x;
    dlg.m_nOffsetY = c.offset.y;
    CRect placed;
    RunSteps({[&] {
                if (!Shown(dlg)) return false;
                dlg.GetWindowRect(&placed);
                return true;
              },
              [&] {
                Click(dlg, 60, 85);
                return true;
              }});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    RemoveUiTask(m_task);
    m_task = 0;
    EXPECT_EQ(placed, CRect(c.placed.x, c.placed.y, c.placed.x + 240, c.placed.y + 120)) << "sized to the picture";
    if (main.GetSafeHwnd()) main.DestroyWindow();
  }
}

TEST_F(DlgtmpTest, AScreenReadsItsOwnFolderDrawsItsBackgroundInPlaceAndKeepsAChoiceChecked) {
  m_temp.Write("sub/back.bmp", SolidBmp(240, 120, {0x204080}));
  // Two frames of 15 rows, unchecked above checked. Reading the brighter red after a full repaint
  // therefore proves that the check was kept as state and not just drawn by the click.
  m_temp.Write("sub/radio.bmp", SolidBmp(80, 15, {0xC00000, 0xFF0000}));
  m_temp.Write("sub/yes.bmp", SolidBmp(80, 30, {0x00C000, 0x00FF00, 0x008000}));
  m_temp.Write("sub/choice.txt",
               "[mainmenu]\r\nbackbmpfile{\\back.bmp,10,5,0,1,none,,}\r\ngroupnumber{1}\r\nitemnumber{2}\r\n"
               "{甲,\\radio.bmp,20,70,5,0,none,none,note//$Ans=A;,0,20,70,100,85,none}\r\n"
               "{好,\\yes.bmp,140,70,2,0,none,none,note,0,140,70,220,100,EXIT}\r\n");
  CDlgtmp dlg(&m_app);
  dlg.m_strFolder = m_temp.Program("sub");
  dlg.m_strPromptFile = m_temp.Program("sub\\choice.txt");
  std::vector<COLORREF> seen;
  RunSteps({[&] { return Shown(dlg); },
            [&] {
              Click(dlg, 30, 75);
              return true;
            },
            [&] {
              // Covered and shown again: the paint alone draws it.
              dlg.Invalidate();
              dlg.UpdateWindow();
              CClientDC dc(&dlg);
              // The points are inside the choice button (20,70 to 100,85), just inside the
              // background, which starts at 10,5, and just outside that start.
              seen = {dc.GetPixel(30, 75), dc.GetPixel(12, 7), dc.GetPixel(5, 2)};
              Click(dlg, 150, 80);
              return true;
            }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(Boxes().empty()) << "every name was found under the screen's folder";
  EXPECT_EQ(m_app.m_strAnswer, CString("A"));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], RGB(0xFF, 0, 0)) << "the checked frame";
  EXPECT_EQ(seen[1], RGB(0x20, 0x40, 0x80)) << "the background from its own x and y";
  EXPECT_NE(seen[2], RGB(0x20, 0x40, 0x80)) << "nothing of it above and left of them";
}

// RunItemAction is called directly, without a window. Kind 5 holds a single letter, replaced by a
// blank when unchecked. Kind 6 has four places, one per letter: A fills the first, C the third,
// giving "A   ", then "A C ", and unchecking A leaves "  C ". Text without an assignment leaves
// the answer untouched.
TEST_F(DlgtmpTest, ChoiceButtonsSpellTheAnswer) {
  // Each step sets a button's kind and state as the click left it, then runs
  // its action; the answer is checked after every step.
  struct Step {
    BYTE kind;
    BYTE state;
    const char* note;
    const char* answer;
  };
  const std::vector<std::vector<Step>> runs = {
      {{5, CMenuItem::Checked, "x//$Ans=B;", "B"}, {5, CMenuItem::Normal, "x//$Ans=B;", " "}},
      {{6, CMenuItem::Checked, "//$Ans=A", "A   "},
       {6, CMenuItem::Checked, "//$Ans=C;", "A C "},
       {6, CMenuItem::Normal, "//$Ans=A;", "  C "}},
      {{6, CMenuItem::Checked, "//$Ans=Z;", "    "}},  // a letter without a place marks nothing
      {{5, CMenuItem::Checked, "no assignments", ""}},
  };
  for (const auto& run : runs) {
    // The answer lives in the app, which outlasts the dialog, so each run has to start from an
    // empty one. Within a run it carries over from step to step on purpose.
    m_app.m_strAnswer.Empty();
    CDlgtmp dlg(&m_app);
    CMenuItem button;
    for (const Step& s : run) {
      button.m_nPictureKind = s.kind;
      button.m_nState = s.state;
      button.m_strNote = s.note;
      dlg.RunItemAction(&button);
      EXPECT_EQ(m_app.m_strAnswer, CString(s.answer)) << s.note;
    }
  }
}

// The value ends at the semicolon or at the end of the text, and text without $YESNO= leaves the
// earlier result alone. In each case the complete text also goes to the app's parser exactly once.
TEST_F(DlgtmpTest, YesNoValueRunsToTheSemicolonAfterTheAssignments) {
  const struct {
    const char* text;
    const char* result;
  } cases[] = {{"$Dir=a;$YESNO=YES;$Ans=1", "YES"}, {"$YESNO=NO", "NO"}, {"$Dir=b;", "keep"}};
  for (const auto& c : cases) {
    CDlgtmp dlg(&m_app);
    dlg.m_strResult = "keep";
    m_app.parsed.clear();
    dlg.ParseYesNo(c.text);
    EXPECT_EQ(dlg.m_strResult, CString(c.result));
    ASSERT_EQ(m_app.parsed.size(), 1u);
    EXPECT_EQ(m_app.parsed[0], CString(c.text));
  }
}

TEST_F(DlgtmpTest, KeysWaitUntilTheScreenSettled) {
  CDlgtmp dlg(&m_app);
  dlg.m_strPromptFile = m_temp.Program("dlgyn.txt");
  // Starts as 1 so that the check for 0 at the end fails if the step that reads the flag never
  // ran.
  BOOL escapeEarly = 1;
  RunSteps({[&] {
              if (!Shown(dlg)) return false;
              dlg.m_nInitStage = 6;  // as if still starting: a key must be dropped
              InjectKey(VK_ESCAPE, true);
              InjectKey(VK_ESCAPE, false);
              return true;
            },
            [&] {
              escapeEarly = dlg.m_bEscape;
              dlg.m_nInitStage = 7;
              // The stage is back at 7, but keys are also refused for the first 200 ms after
              // opening, so this step repeats until that time has passed. The unsigned difference
              // stays right even if the tick count wraps.
              return GetTickCount() - dlg.m_dwOpenTick >= 200;
            },
            [&] {
              InjectKey(VK_ESCAPE, true);
              InjectKey(VK_ESCAPE, false);
              return true;
            }});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(escapeEarly, 0);
  EXPECT_EQ(dlg.m_bEscape, 1);
}

// The clock moves only when the test moves it, which puts the keys exactly at 150 and 250 ms, on
// either side of the 200 ms limit. Past it, Escape ends with IDCANCEL and sets m_bEscape; Return
// ends with IDOK and hands over the edit text.
TEST_F(DlgtmpTest, KeysCountFromTheOpeningOnTheTickCount) {
  UseFakeClock();
  struct Case {
    BOOL hideEdit;
    std::vector<UINT> early;  // at 150 ms: dropped, the screen stays
    const char8_t* typed;     // into the edit box at 250 ms
    UINT late;                // at 250 ms
    INT_PTR result;
    BOOL escape;
    const char* edit;
  };
  const Case cases[] = {
      {1, {VK_ESCAPE, 'A', VK_RETURN}, u8"", VK_ESCAPE, IDCANCEL, 1, ""},
      {0, {VK_RETURN, VK_ESCAPE}, u8"张三", VK_RETURN, IDOK, 0, "张三"},
      {1, {}, u8"", VK_RETURN, IDOK, 0, ""},
  };
  auto press = [](UINT key) {
    InjectKey(key, true);
    InjectKey(key, false);
  };
  for (const Case& c : cases) {
    // Each case opens a second or more after the last one, so a tick left over from an earlier
    // screen could not pass for this one's opening.
    const std::uint64_t opened = m_nowMs += 1000;
    CDlgtmp dlg(&m_app);
    dlg.m_strPromptFile = m_temp.Program("dlgyn.txt");
    dlg.m_bHideEdit = c.hideEdit;
    bool stayed = false;
    RunSteps({[&] {
                if (!Shown(dlg)) return false;
                if (!c.hideEdit) dlg.GetDlgItem(IDC_PROMPT_EDIT)->SetFocus();
                m_nowMs = opened + 150;
                for (UINT key : c.early) press(key);
                return true;
              },
              [&] {
                // Checked before the clock moves on, while the early keys have had their chance to
                // act at 150 ms.
                stayed = Shown(dlg) && !dlg.m_bEscape;
                m_nowMs = opened + 250;
                if (*c.typed) InjectText(reinterpret_cast<const char*>(c.typed));
                return true;
              },
              [&] {
                // Return is pressed a step after the typing, so that the text is in the edit box
                // before the screen ends and reads it.
                press(c.late);
                return true;
              }});
    EXPECT_EQ(dlg.DoModal(), c.result) << c.late;
    RemoveUiTask(m_task);
    m_task = 0;
    EXPECT_EQ(dlg.m_dwOpenTick, static_cast<DWORD>(opened));
    EXPECT_TRUE(stayed) << "nothing closes the screen within 200 ms of its opening";
    EXPECT_EQ(dlg.m_bEscape, c.escape);
    EXPECT_EQ(dlg.m_strEdit, CString(c.edit));
  }
}

// The address holds a space, &, quotes and a semicolon, which a command line would split or
// interpret. It must arrive whole as the second of two arguments, with only the LINK_ prefix cut
// off.
TEST_F(DlgtmpTest, ALinkReachesTheShellAsOneArgument) {
  const std::string address = "http://example.com/a b?x=1&y='2';z=\"3\"";
  m_temp.Write("link.txt", "[mainmenu]\r\nbackbmpfile{\\back.bmp,0,0,0,1,none,,}\r\ngroupnumber{1}\r\nitemnumber{2}\r\n"
                           "{l,\\no.bmp,20,70,2,0,none,none,note,0,20,70,100,100,LINK_" + address + "}\r\n"
                           "{e,\\no.bmp,140,70,2,0,none,none,note,0,140,70,220,100,EXIT}\r\n");
  std::vector<std::vector<std::string>> launched;
  SetShellLauncher([&](const std::vector<std::string>& argv, const std::string&) {
    launched.push_back(argv);
    return true;
  });
  CDlgtmp dlg(&m_app);
  dlg.m_strPromptFile = m_temp.Program("link.txt");
  // A link leaves the screen open, so a second click, on the EXIT button, is needed to let DoModal
  // return.
  RunSteps({[&] { return Shown(dlg); },
            [&] {
              Click(dlg, 60, 85);
              return true;
            },
            [&] {
              Click(dlg, 180, 85);
              return true;
            }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // The recorder refers to the local list, so it is taken out before the list dies, and ahead of
  // the ASSERT, which would leave the test early.
  SetShellLauncher({});
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0].size(), 2u);
  EXPECT_EQ(launched[0].back(), address) << "a web address goes as it stands";
}

// Three separate switches: ACT_SWAVCTRL flips the app's sound flag and leaves the media player
// alone, ACT_RWAVCTRL flips wave and stops the player with an empty name, ACT_MIDICTRL flips music
// and reports the new value through the callback.
TEST_F(DlgtmpTest, SoundSwitchFlipsBackOnTheSecondClick) {
  CDlgtmp dlg(&m_app);
  BYTE music = 0, wave = 1;
  std::vector<bool> played;
  // The dialog gets pointers to these locals, so a flip shows directly in music and wave.
  dlg.m_switches = {&music, &wave, [&](bool on) { played.push_back(on); }};
  for (BYTE expected : {0, 1}) {
    dlg.DoSoundControl("ACT_SWAVCTRL");
    EXPECT_EQ(m_app.m_bSoundOn, expected);
  }
  EXPECT_TRUE(m_app.media.empty());
  dlg.DoSoundControl("ACT_RWAVCTRL");
  EXPECT_EQ(wave, 0);
  EXPECT_EQ(m_app.media, (std::vector<CString>{""})) << "the voice switch off stops the media player";
  dlg.DoSoundControl("ACT_MIDICTRL");
  dlg.DoSoundControl("ACT_MIDICTRL");
  EXPECT_EQ(music, 0);
  EXPECT_EQ(played, (std::vector<bool>{true, false}));
  EXPECT_FALSE(std::filesystem::exists(m_temp.Host("mavlen.ini"))) << "the switches live in memory only";
}
}  // namespace
