#pragma once
// The prompt screens' test fixture: the headless backend, a temporary
// program folder holding a small yes/no screen, and an application that
// records the assignments it is given.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/EngineApp.h"
#include "platform/base/Clock.h"
#include "platform/base/Encoding.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"
#include "runtime/Dlgtmp.h"
#include "tests/media/PictureSupport.h"
#include "tests/support/LogBoxes.h"
#include "tests/support/QueuedInput.h"
#include "tests/support/TempFolder.h"

namespace prompt_test {

inline std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class AnswerApp : public CEngineApp {
 public:
  std::vector<CString> parsed;
  std::vector<CString> media;  // what the media player was given; "" stops it
  void ParseAssignments(const CString& text) override { parsed.push_back(text); }
  void PlayMediaFile(const CString& path) override { media.push_back(path); }
};

// A solid 24-bit BMP of `frames` equal frames stacked top to bottom.
inline std::string SolidBmp(int width, int frameHeight, std::vector<std::uint32_t> frames) {
  BmpLayout bmp;
  bmp.width = width;
  bmp.height = frameHeight * static_cast<int>(frames.size());
  const std::size_t stride = Stride(width, 24);
  bmp.bits.assign(stride * static_cast<std::size_t>(bmp.height), 0);
  for (int y = 0; y < bmp.height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint32_t c = frames[static_cast<std::size_t>(y / frameHeight)];
      std::uint8_t* p = bmp.bits.data() + stride * static_cast<std::size_t>(bmp.height - 1 - y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(c);
      p[1] = static_cast<std::uint8_t>(c >> 8);
      p[2] = static_cast<std::uint8_t>(c >> 16);
    }
  auto bytes = bmp.Build();
  return std::string(bytes.begin(), bytes.end());
}

// A yes/no screen: 240 x 120, YES at (20,70)-(100,100), NO at (140,70)-(220,100);
// a third button switches to the menu "second", whose only button ends it.
inline const char* const kPromptFile =
    "确认。\r\n"
    "[mainmenu]\r\n"
    "backbmpfile{\\back.bmp,0,0,0,1,none,,//$YESNO=NO;}\r\n"
    "groupnumber{1}\r\n"
    "itemnumber{3}\r\n"
    "{是,\\yes.bmp,20,70,2,0,none,none,note//$YESNO=YES;,0,20,70,100,100,EXIT}\r\n"
    "{否,\\no.bmp,140,70,2,0,none,none,note//$YESNO=NO;,0,140,70,220,100,EXIT}\r\n"
    "{转,\\no.bmp,20,10,2,0,none,none,note,0,20,10,100,40,second}\r\n"
    "[second]\r\n"
    "backbmpfile{\\back.bmp,0,0,0,1,none,,}\r\n"
    "groupnumber{1}\r\n"
    "itemnumber{1}\r\n"
    "{好,\\yes.bmp,140,10,2,0,none,none,note//$YESNO=OK;,0,140,10,220,40,EXIT}\r\n";

class DlgtmpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UiStartup(UiBackendKind::Headless));
    EventLog::Open(m_temp.Host("events.log"));
    SetMessageBoxScriptMode(true, 0);  // every box is answered at once
    m_app.m_strProgramDir = m_temp.Program();
    m_app.m_strWorkDir = m_temp.Program();
    m_temp.Write("back.bmp", SolidBmp(240, 120, {0x204080}));
    m_temp.Write("yes.bmp", SolidBmp(80, 30, {0x00C000, 0x00FF00, 0x008000}));
    m_temp.Write("no.bmp", SolidBmp(80, 30, {0xC00000, 0xFF0000, 0x800000}));
    m_temp.Write("dlgyn.txt", kPromptFile);
  }
  void TearDown() override {
    SetSteadyClockForTesting({});
    if (m_task) RemoveUiTask(m_task);
    SetMessageBoxScriptMode(false);
    EventLog::Close();
    UiShutdown();
  }

  // The tick count the screens read comes from m_nowMs from now on; the
  // loop's timers keep their own clock.
  void UseFakeClock() {
    SetSteadyClockForTesting([this] { return m_nowMs.load() * 1'000'000ull; });
  }

  // Runs each step on the loop until it returns true, then the next one.
  void RunSteps(std::vector<std::function<bool()>> steps) {
    m_steps = std::move(steps);
    m_next = 0;
    m_task = AddUiTask(
        [this] {
          if (!InputStillQueued() && m_next < m_steps.size() && m_steps[m_next]()) ++m_next;
        },
        5);
  }
  // Runs the loop until `done` holds (a guard of seconds, not a measured time).
  static bool PumpUntil(const std::function<bool()>& done) {
    for (int waited = 0; waited < 5000 && !done(); waited += 5) PumpFor(5);
    return done();
  }
  static bool Shown(CDlgtmp& dlg) { return dlg.GetSafeHwnd() && dlg.IsWindowVisible(); }
  // A click at a point of the screen's client area.
  static void Click(CDlgtmp& dlg, int x, int y) {
    CRect r;
    dlg.GetWindowRect(&r);
    InjectMouseMove(r.left + x, r.top + y);
    InjectMouseButton(MouseButton::Left, true, r.left + x, r.top + y);
    InjectMouseButton(MouseButton::Left, false, r.left + x, r.top + y);
  }
  std::vector<std::string> Boxes() { return LoggedBoxTexts(m_temp.Read("events.log")); }

  TempFolder m_temp;
  AnswerApp m_app;
  std::vector<std::function<bool()>> m_steps;
  size_t m_next = 0;
  UiTaskId m_task = 0;
  std::atomic<std::uint64_t> m_nowMs{100000};
};

}  // namespace prompt_test
