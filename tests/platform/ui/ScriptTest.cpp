// The event-script runner against a small window tree: the log it leaves and
// the PNG shots it takes.

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/Encoding.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/EventScript.h"
#include "platform/ui/MessageBox.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

constexpr std::uint32_t kButtonColour = 0x3366CC;

// A button that logs a played file, asks a question and logs what follows.
class CAskButton : public CWnd {
 protected:
  void OnPaint() override {
    CRect paint;
    // Begin reports the invalid rectangle and End closes the paint. FillClient between them writes
    // the pixel value directly, so the PNG checks can compare with kButtonColour exactly.
    WindowBeginPaint(m_hWnd, &paint, nullptr, nullptr);
    FillClient(m_hWnd, paint, kButtonColour);
    WindowEndPaint(m_hWnd);
  }
  void OnLButtonUp(UINT, CPoint) override {
    // The order matters to the log: the media line comes before the box, and the shell line is
    // written only once MessageBox has returned IDYES. A different answer would leave the log one
    // line shorter.
    EventLog::Write("media", {"music\\晨读.mp3"});
    if (MessageBox("继续吗?", "提示", MB_YESNO | MB_ICONQUESTION) == IDYES) EventLog::Write("shell", {"http://x.test/"});
  }
};

// Reads a PNG into a surface of 0xRRGGBB pixels. If the file can't be opened or isn't 8-bit RGB,
// the surface keeps its default size and the callers' size checks fail.
Surface ReadPng(const std::string& path) {
  Surface out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here with a nonzero value, which skips the decoding and
  // goes on to the cleanup below.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_read_info(png, info);
    int w = static_cast<int>(png_get_image_width(png, info));
    int h = static_cast<int>(png_get_image_height(png, info));
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8) {
      out.Resize(w, h);
      std::vector<png_byte> row(static_cast<size_t>(w) * 3);
      for (int y = 0; y < h; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < w; ++x) {
          const png_byte* p = &row[static_cast<size_t>(x) * 3];
          out.SetPixel(x, y, (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]);
        }
      }
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return out;
}

// Splits each log line at its tabs. Field 0 is the time stamp, field 1 the kind of event and the
// rest its arguments.
std::vector<std::vector<std::string>> ReadLog(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::vector<std::string>> lines;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::stringstream s(line);
    for (std::string f; std::getline(s, f, '\t');) fields.push_back(f);
    lines.push_back(fields);
  }
  return lines;
}

// The log holds UTF-8; literals here are program text.
std::string U(const char* gbk) { return GbkToUtf8(gbk); }

bool SamePixels(const Surface& a, const Surface& b) {
  // The sizes must match before the pixels are compared, because std::equal reads as many pixels
  // from b as a has.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  return std::equal(a.Data(), a.Data() + static_cast<size_t>(a.Width()) * a.Height(), b.Data());
}

class ScriptTest : public HeadlessUi {
 protected:
  void SetUp() override {
    HeadlessUi::SetUp();
    dir = std::filesystem::path(::testing::TempDir()) /
          ("ui_script_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    // The log and the message box mode outlive a single test, so both are reset here. The log is
    // closed before its folder is removed.
    EventLog::Close();
    SetMessageBoxScriptMode(false);
    HeadlessUi::TearDown();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
};

TEST_F(ScriptTest, ReplayDrivesWindowsAndWritesTheLogAndShots) {
  const std::string log = (dir / "run.log").string();
  ASSERT_TRUE(EventLog::Open(log));
  RecordingWnd top;
  // CS_DBLCLKS is what lets a window receive WM_LBUTTONDBLCLK; without it the second press arrives
  // as a plain button down. The brush colour is looked for again in the window shot.
  ASSERT_TRUE(top.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, nullptr, ::CreateSolidBrush(RGB(240, 240, 200))), "测试窗口", WS_POPUP | WS_VISIBLE,
                           CRect(100, 100, 400, 300), nullptr, 0));
  CAskButton button;
  ASSERT_TRUE(button.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(20, 20, 120, 60), &top, 1001));
  // Typed characters go to the window with the focus, and the test reads them from top.
  top.SetFocus();

  const std::string screenShot = (dir / "screen.png").string();
  const std::string windowShot = (dir / "window.png").string();
  // The early answer-open NO must not be kept. If it were, the question would get NO, and the box
  // line would differ and the shell line be absent.
  std::string script = "# a short session\n"
                       "wait 20\n"
                       "mark the button\n"
                       "answer-open NO   # no box is up: nothing is kept for the next\n"
                       "click-control 1001\n"
                       "wait-box 2000\n"
                       "answer YES   # the question\n"
                       "wait 30\n"
                       "type 张三\n"
                       "key RETURN\n"
                       "rclick 300 250\n"
                       "dclick 310 260\n"
                       "move 320 270\n"
                       "down 320 270\n"
                       "up 330 280\n"
                       "wait 20\n"
                       "shot " + screenShot + "\n"
                       "shot-window " + windowShot + "\n";
  EventScript runner;
  std::string error;
  ASSERT_TRUE(runner.Parse(GbkToUtf8(script), &error)) << error;  // scripts are UTF-8
  runner.Start();
  // The loop runs until the script ends it, and ProgramExit turns the loop's result into the
  // program's exit code.
  int code = EventScript::ProgramExit(RunMessageLoop());
  EXPECT_EQ(code, 3) << "the script ended first";
  EXPECT_TRUE(runner.Finished());

  auto lines = ReadLog(log);
  std::vector<std::vector<std::string>> events;
  long long last = 0;
  for (auto& l : lines) {
    ASSERT_GE(l.size(), 2u);
    long long ms = std::stoll(l[0]);
    EXPECT_GE(ms, last) << "stamps grow";
    last = ms;
    // The stamp is dropped after its order has been checked, since its value differs from run to
    // run. Equal stamps are accepted.
    events.emplace_back(l.begin() + 1, l.end());
  }
  ASSERT_EQ(events.size(), 7u);
  // The fields are title, left, top, width and height: the rectangle (100, 100) to (400, 300) is
  // logged as 100, 100, 300, 200.
  EXPECT_EQ(events[0], (std::vector<std::string>{"window", U("测试窗口"), "100", "100", "300", "200"}));
  EXPECT_EQ(events[1], (std::vector<std::string>{"mark", "the button"}));
  EXPECT_EQ(events[2], (std::vector<std::string>{"media", U("music\\晨读.mp3")}));
  // For the box's own window just the field count, kind and title are checked, so its place and
  // size stay free to change.
  ASSERT_EQ(events[3].size(), 6u);
  EXPECT_EQ(events[3][0], "window");
  EXPECT_EQ(events[3][1], U("提示"));
  EXPECT_EQ(events[4], (std::vector<std::string>{"box", U("继续吗?"), U("提示"), "YES"}));
  EXPECT_EQ(events[5], (std::vector<std::string>{"shell", "http://x.test/"}));
  EXPECT_EQ(events[6], (std::vector<std::string>{"exit", "3"}));

  std::string typed;
  // Each WM_CHAR carries one byte. The two characters of the name take two GBK bytes each, so five
  // messages are expected, counting Enter.
  for (auto& c : top.Of(WM_CHAR)) typed += static_cast<char>(c.wParam);
  EXPECT_EQ(typed, std::string("张三") + "\r");  // GBK bytes, then the Enter key's character

  ASSERT_EQ(top.Of(WM_RBUTTONDOWN).size(), 1u);
  // The script uses screen coordinates and the message client ones: (300, 250) less the window's
  // origin (100, 100) is (200, 150).
  EXPECT_EQ(CPoint(top.Of(WM_RBUTTONDOWN)[0].lParam), CPoint(200, 150));
  EXPECT_EQ(top.Of(WM_LBUTTONDBLCLK).size(), 1u);
  ASSERT_FALSE(top.Of(WM_LBUTTONUP).empty());
  EXPECT_EQ(CPoint(top.Of(WM_LBUTTONUP).back().lParam), CPoint(230, 180));

  Surface screen = ReadPng(screenShot);
  EXPECT_TRUE(SamePixels(screen, ComposeScreenImage()));
  // The button covers (120, 120) to (220, 160) on the screen. Screen point (150, 130) and window
  // point (50, 30) are the same spot in it, while (250, 150) in the window is plain background.
  EXPECT_EQ(screen.Pixel(100 + 50, 100 + 30), kButtonColour);
  Surface window = ReadPng(windowShot);
  EXPECT_EQ(window.Width(), 300);
  EXPECT_EQ(window.Pixel(50, 30), kButtonColour);
  EXPECT_EQ(window.Pixel(250, 150), ColorToPixel(RGB(240, 240, 200)));
}

TEST_F(ScriptTest, UnansweredBoxTakesItsDefaultAndLogsIt) {
  const std::string log = (dir / "box.log").string();
  ASSERT_TRUE(EventLog::Open(log));
  SetMessageBoxScriptMode(true, 20);  // scripted runs wait 2 s; this test less
  // Nothing is queued, so the box closes after 20 ms with its default. MB_DEFBUTTON2 makes that
  // the second button, No.
  EXPECT_EQ(ShowMessageBox(nullptr, "保存吗?", "提示", MB_YESNO | MB_DEFBUTTON2), IDNO);
  // A queued answer goes to the next box.
  QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(ShowMessageBox(nullptr, "保存吗?", nullptr, MB_YESNO), IDYES);
  EventLog::Close();
  auto lines = ReadLog(log);
  std::vector<std::vector<std::string>> boxes;
  for (auto& l : lines)
    if (l.size() > 1 && l[1] == "box") boxes.emplace_back(l.begin() + 2, l.end());
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], (std::vector<std::string>{U("保存吗?"), U("提示"), "NO"}));
  EXPECT_EQ(boxes[1][2], "YES");
}

TEST_F(ScriptTest, BadLinesAreReportedWithTheirNumber) {
  // The second case shows that comment lines count towards the line number. Among the large
  // numbers, 4294967526 is 2^32 + 230 and would wrap to a believable 230, 4294967296 would wrap to
  // 0, and -2147483649 is one below the smallest int.
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"click 10\n", "line 1: click needs X and Y"},
      {"# ok\nwait x\n", "line 2: wait needs a number"},
      {"key NOPE\n", "line 1: unknown key"},
      {"answer MAYBE\n", "line 1: answer needs OK, CANCEL, YES or NO"},
      {"answer-open\n", "line 1: answer-open needs OK, CANCEL, YES or NO"},
      {"jump 1 2\n", "line 1: unknown command jump"},
      {"shot\n", "line 1: shot needs a file"},
      {"mark  # nothing\n", "line 1: mark needs a text"},
      // Numbers that would wrap around int are refused, not wrapped.
      {"click 4294967526 304\n", "line 1: click needs X and Y"},
      {"move 10 -2147483649\n", "line 1: move needs X and Y"},
      {"wait 4294967296\n", "line 1: wait needs a number"},
      {"wait-box 99999999999999999999\n", "line 1: wait-box needs a number"},
  };
  for (const Case& c : cases) {
    EventScript runner;
    std::string error;
    EXPECT_FALSE(runner.Parse(c.script, &error)) << c.script;
    EXPECT_EQ(error, c.error);
  }
  EventScript runner;
  std::string error;
  EXPECT_FALSE(runner.Load((dir / "missing.txt").string(), &error));
  // Indented comments, blank lines and a carriage return before the newline are all accepted.
  EXPECT_TRUE(runner.Parse("  # only comments\n\nwait 0\r\n", &error)) << error;
}

TEST_F(ScriptTest, AShotOrALogThatCannotBeWrittenFailsTheRunLoudly) {
  EventScript runner;
  std::string error;
  ASSERT_TRUE(runner.Parse("wait 10\nshot /nonexistent-folder/x.png\nwait 5000\n", &error)) << error;
  testing::internal::CaptureStderr();
  runner.Start();
  const int code = EventScript::ProgramExit(RunMessageLoop());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, EventScript::kScriptFailedExitCode);
  EXPECT_NE(said.find("line 2: cannot write /nonexistent-folder/x.png"), std::string::npos) << said;

  // A log on a full device loses its lines: closing it says so.
  ASSERT_TRUE(EventLog::Open("/dev/full"));
  EventLog::Write("menu", {"mainmenu"});
  EXPECT_FALSE(EventLog::Close());
  // A failed close must not stick: the next log opens, and its own close succeeds.
  ASSERT_TRUE(EventLog::Open((dir / "fine.log").string()));
  EventLog::Write("menu", {"mainmenu"});
  EXPECT_TRUE(EventLog::Close());
}

}  // namespace
