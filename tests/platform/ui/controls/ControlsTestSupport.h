#pragma once
// A headless window layer per test, steps run one after another on the
// user-interface loop (inside whatever modal loop is up), small BMP files,
// and the event log read back.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/EventLog.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSurface.h"
#include "tests/support/QueuedInput.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestText.h"

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UiStartup(UiBackendKind::Headless));
    EventLog::Open(m_temp.Host("events.log"));
  }
  void TearDown() override {
    if (m_task) RemoveUiTask(m_task);
    EventLog::Close();
    UiShutdown();
  }

  // Runs each step on the loop until it returns true, then the next one.
  void RunSteps(std::vector<std::function<bool()>> steps) {
    m_steps = std::move(steps);
    m_next = 0;
    m_task = AddUiTask(
        [this] {
          // A message box's own loop runs this task too: no step acts while a
          // box is up, or keys meant for the dialog reach the box on a slow run.
          if (GetOpenMessageBox() || InputStillQueued()) return;
          while (m_next < m_steps.size()) {
            if (!m_steps[m_next]()) return;
            ++m_next;
            return;  // let the loop deliver what the step caused
          }
        },
        5);
  }
  bool StepsDone() const { return m_next >= m_steps.size(); }
  size_t StepReached() const { return m_next; }

  // The log's lines of one kind, their fields after the time and kind.
  std::vector<std::vector<std::string>> LogLines(const std::string& kind) {
    std::vector<std::vector<std::string>> out;
    std::string text = m_temp.Read("events.log");
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      std::string line = text.substr(start, end - start);
      start = end == std::string::npos ? text.size() : end + 1;
      std::vector<std::string> fields;
      size_t f = 0;
      while (true) {
        size_t tab = line.find('\t', f);
        fields.push_back(line.substr(f, tab - f));
        if (tab == std::string::npos) break;
        f = tab + 1;
      }
      if (fields.size() >= 2 && fields[1] == kind) out.emplace_back(fields.begin() + 2, fields.end());
    }
    return out;
  }

  // Typed text: the test passes UTF-8 (u8"..."), as an input method gives it.
  static void Type(const char8_t* utf8) { InjectText(reinterpret_cast<const char*>(utf8)); }
  static std::string Utf8(const char8_t* utf8) { return reinterpret_cast<const char*>(utf8); }
  static void Key(UINT vk) {
    InjectKey(vk, true);
    InjectKey(vk, false);
  }

  TempFolder m_temp;
  std::vector<std::function<bool()>> m_steps;
  size_t m_next = 0;
  UiTaskId m_task = 0;
};

// Paints a window and every window inside it now, whatever the loop has
// done so far.
void PaintNow(HWND hwnd);

// A 24-bit BMP file of one colour.
std::string SolidBmp(int width, int height, COLORREF color);
