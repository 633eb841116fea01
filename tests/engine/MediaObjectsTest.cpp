// The sound object's routes (media player, sound engine, system wave player)
// and its end notice, the video object's windows by display mode and its
// clicks, the timed sequence's hidden video window and its settings, the GIF
// control, the group's show and hide, and the page button's strips.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/LineObjects.h"
#include "engine/MediaObjects.h"
#include "engine/PageDocument.h"
#include "engine/Site.h"
#include "engine/TextObjects.h"
#include "media/video/Aviwindow.h"
#include "platform/media/AnimatedGif.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/MciWnd.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSurface.h"
#include "tests/engine/ObjectTestSupport.h"
#include "tests/media/sound/SoundTestSupport.h"
#include "tests/media/video/VideoTestSupport.h"
#include "tests/platform/media/VideoFixture.h"
#include "tests/support/TestText.h"

namespace {

// The application as the page objects see it: the sound engine, and the
// main view's media player, which here only records what it is asked to play.
class TestApp : public CEngineApp {
 public:
  CDDSound* GetSoundEngine() override { return sound; }
  void PlayMediaFile(const CString& path) override { media.emplace_back(path.GetString()); }

  CDDSound* sound = nullptr;
  std::vector<std::string> media;
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// ---- sound -----------------------------------------------------------------

class SoundObjectTest : public SoundEngineTest {
 protected:
  void SetUp() override {
    SoundEngineTest::SetUp();
    InstallWindowMediaHost();  // the system wave player logs through it
    app.sound = engine.get();
  }
  void TearDown() override {
    SoundEngineTest::TearDown();
    SetMediaHost(nullptr);
  }
  std::unique_ptr<CQMWav> Sound(const std::string& name, SHORT playMode = 0) {
    auto wav = std::make_unique<CQMWav>(&app);
    wav->m_strFile = Path(name).c_str();
    wav->m_nPlayMode = playMode;
    wav->m_bShown = 1;
    return wav;
  }
  TestApp app;
};

TEST_F(SoundObjectTest, CompressedSoundGoesToTheMediaPlayerAndWaveSoundToTheEngine) {
  WriteConstantWave(Path("c.wav"), 3000, 5000);
  WriteConstantWave(Path("c.qmw"), 100, 5000);
  WriteConstantWave(Path("b.qmw"), 100, 5000);
  WriteConstantWave(Path("up.WMA"), 100, 5000);
  struct Case {
    const char* file;
    const char* media;  // what the media player is asked to play, or null
    bool voice;         // the engine's voice plays
  } cases[] = {
      {"a.mp3", "a.mp3", false},   {"a.qmw", "a.qmw", false}, {"a.wma", "a.wma", false},
      {"up.WMA", nullptr, false},  // the extension is compared exactly: not the media player's
      {"b.wav", "b.qmw", false},   // missing: its ".qmw" twin plays instead
      {"c.wav", nullptr, true},    // present: the twin is not looked at
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    app.media.clear();
    engine->StopVoice();
    auto wav = Sound(c.file);
    EXPECT_EQ(wav->Play(nullptr), QMR_DONE);
    if (c.media) {
      ASSERT_EQ(app.media.size(), 1u);
      EXPECT_EQ(app.media[0], Path(c.media));
    } else {
      EXPECT_TRUE(app.media.empty());
    }
    EXPECT_EQ(engine->IsVoicePlaying() != 0, c.voice);
    wav->m_strFile = Path("other.wav").c_str();  // its destructor leaves the player alone
  }
}

TEST_F(SoundObjectTest, SuppressedOrHiddenSoundsDoNotPlayUnlessShownAsAButton) {
  WriteConstantWave(Path("s.wav"), 3000, 5000);
  struct Case {
    SHORT button, suppress;
    BOOL shown;
    int result;
    bool plays;
  } cases[] = {
      {0, 1, 1, QMR_BUSY, false}, {0, 1, 0, QMR_BUSY, false}, {0, 0, 0, QMR_HIDDEN, false},
      {1, 1, 1, QMR_DONE, true},  {1, 1, 0, QMR_HIDDEN, false}, {0, 0, 1, QMR_DONE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.button << c.suppress << c.shown);
    engine->StopVoice();
    auto wav = Sound("s.wav");
    wav->m_bButton = c.button;
    wav->m_bSuppress = c.suppress;
    wav->m_bShown = c.shown;
    EXPECT_EQ(wav->Play(nullptr), c.result);
    EXPECT_EQ(engine->IsVoicePlaying() != 0, c.plays);
  }
}

TEST_F(SoundObjectTest, ASynchronousWaveTellsThePageOnceWhenItEndsAndAnAsynchronousOneDoesNot) {
  WriteConstantWave(Path("p.wav"), 300, 5000);
  // Play mode 1 asks the engine for mode 0 (a notice at the end), play mode
  // 0 for mode 1, or 9 with the loop flag: that voice repeats past three
  // times its length until another sound replaces it.
  struct Case {
    SHORT mode;
    BOOL loop;
    bool playing;  // after 1.1 s
    int notices;
  } cases[] = {{1, 1, false, 1}, {1, 0, false, 1}, {0, 1, true, 0}, {0, 0, false, 0}, {2, 1, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " loop " << c.loop);
    window.stepDone = 0;
    auto wav = Sound("p.wav", c.mode);
    wav->m_bLoop = c.loop;
    ASSERT_EQ(wav->Play(nullptr), QMR_DONE);
    engine->SetNotifyWindow(window.m_hWnd);  // the page waits for the end
    EXPECT_TRUE(engine->IsVoicePlaying());
    Step(1100);
    EXPECT_EQ(engine->IsVoicePlaying() != 0, c.playing);
    EXPECT_EQ(window.stepDone, c.notices);
    engine->StopVoice();
    engine->SetNotifyWindow(nullptr);
  }
  // A missing synchronous sound still lets the page go on: the page that
  // waits names its window before the play, and hears of the failure at once.
  window.stepDone = 0;
  auto missing = Sound("none.wav", 1);
  engine->SetNotifyWindow(window.m_hWnd);
  EXPECT_EQ(missing->Play(nullptr), QMR_DONE);
  Step(50);
  EXPECT_EQ(window.stepDone, 1);
}

TEST_F(SoundObjectTest, APageWaitingForASoundThatCannotPlayGoesOn) {
  // The walk names the view before the play, so the failure's notice
  // reaches it; a file the engine does not play, and one the media player
  // plays (which here tells its end at once), also let the page go on.
  WriteConstantWave(Path("x.WMA"), 100, 5000);
  for (const char* file : {"none.wav", "x.WMA", "a.mp3"}) {
    SCOPED_TRACE(file);
    CPageDocument doc(&app);
    doc.m_hView = window.m_hWnd;
    doc.m_bPagePresent = 1;
    doc.m_bAutoSound = 0;  // sounds play
    auto wav = Sound(file, 1);
    wav->m_strFile = Path(file).c_str();
    doc.m_site.AddObject(0, std::move(wav), QMK_WAV);
    window.stepDone = 0;
    doc.PlayPage(nullptr);
    Step(50);
    EXPECT_EQ(window.stepDone, 1);
  }
}

TEST_F(SoundObjectTest, TheDirectFlagPlaysASynchronousSoundThroughTheSystemWavePlayer) {
  WriteConstantWave(Path("d.wav"), 100, 5000);
  const std::string log = Path("events.log");
  ASSERT_TRUE(EventLog::Open(log));
  auto wav = Sound("d.wav", 1);
  wav->m_bDirect = 1;
  // The call returns when the sound has ended: the clock moves meanwhile.
  std::atomic<bool> done{false};
  std::thread clock([&] {
    while (!done) {
      AudioMixer::Instance().AdvanceMs(20);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  EXPECT_EQ(wav->Play(nullptr), QMR_DONE);
  done = true;
  clock.join();
  EXPECT_FALSE(engine->IsVoicePlaying());
  // With asynchronous flags the direct flag changes nothing: the engine plays.
  auto async = Sound("d.wav", 0);
  async->m_bDirect = 1;
  EXPECT_EQ(async->Play(nullptr), QMR_DONE);
  EXPECT_TRUE(engine->IsVoicePlaying());
  EventLog::Close();
  const std::string text = ReadText(log);
  EXPECT_NE(text.find("\twave\t" + Path("d.wav") + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\tsound\t" + Path("d.wav") + "\n"), std::string::npos) << text;
}

TEST_F(SoundObjectTest, DestroyingACompressedSoundStopsTheMediaPlayer) {
  { auto wav = Sound("a.wma"); }
  { auto wav = Sound("a.wav"); }
  ASSERT_EQ(app.media.size(), 1u);
  EXPECT_EQ(app.media[0], "");
}

// ---- video -----------------------------------------------------------------

class VideoObjectTest : public MediaWindowTest {
 protected:
  void SetUp() override {
    MediaWindowTest::SetUp();
    path = dir + "/clip.avi";
    ASSERT_TRUE(WriteTestVideo(path, "avi", 25));  // 64 x 48, one second
    ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(100, 50, 500, 350), nullptr, 0));
    app.m_sizeStage = CSize(400, 300);
  }
  void TearDown() override {
    objects.clear();
    view.DestroyWindow();
    MediaWindowTest::TearDown();
  }
  CQMAVI* Video(SHORT displayMode, BOOL controls = 0, BOOL natural = 0) {
    auto video = std::make_unique<CQMAVI>(&app);
    video->m_nDisplayMode = displayMode;
    video->m_bControls = controls;
    video->m_bNaturalSize = natural;
    video->m_rcObj = CRect(20, 10, 180, 130);
    video->m_strFile = ProgramPath(path);
    video->m_bShown = 1;
    video->m_hView = view.m_hWnd;
    objects.push_back(std::move(video));
    return static_cast<CQMAVI*>(objects.back().get());
  }
  // A file as the program names it: "\" separators.
  static CString ProgramPath(const std::string& file) {
    CString text(file.c_str());
    text.Replace('/', '\\');
    return text;
  }
  static CRect ScreenRectOf(HWND wnd) {
    CRect r;
    ::GetWindowRect(wnd, &r);
    return r;
  }
  void Advance(int ms) { AudioMixer::Instance().AdvanceMs(static_cast<std::uint64_t>(ms)); }
  // The pixel at the middle of a window's own surface; the test video's
  // pictures are dark greys, a window's background is light.
  static bool IsPicture(std::uint32_t pixel) { return (pixel & 0xFF) < 0x90; }
  static std::uint32_t VideoPixel(HWND window) {
    WindowDrawTarget t;
    if (!GetWindowDrawTarget(window, false, &t)) return 0;
    std::lock_guard<std::recursive_mutex> hold(SurfaceLock());
    return t.surface->Pixel(t.clip.CenterPoint().x, t.clip.CenterPoint().y) & 0xFFFFFF;
  }

  TestApp app;
  CWnd view;
  CDC viewDc;
  std::string path;
  std::vector<std::unique_ptr<CPageObject>> objects;
};

TEST_F(VideoObjectTest, DisplayModeZeroWaitsHiddenUntilAClickShowsItAndTheNextClickRestartsIt) {
  CQMAVI* video = Video(0);
  video->Play(video->m_rcObj.left, video->m_rcObj.top, video->m_strFile);
  ASSERT_NE(video->m_hWndVideo, nullptr);
  ASSERT_TRUE(video->m_pPlayer);
  EXPECT_EQ(video->m_pPlayer->m_hWnd, video->m_hWndVideo);
  EXPECT_FALSE(::IsWindowVisible(video->m_hWndVideo));
  EXPECT_EQ(::GetParent(video->m_hWndVideo), view.m_hWnd);
  EXPECT_EQ(ScreenRectOf(video->m_hWndVideo), CRect(120, 60, 280, 180));  // the object's rectangle
  EXPECT_FALSE(video->m_pPlayer->Video().IsOpen());
  char title[32] = {};
  ::GetWindowTextA(video->m_hWndVideo, title, sizeof title);
  EXPECT_STREQ(title, "clip.avi");

  CDC dc;
  dc.AttachSurface(nullptr, CPoint(0, 0), CRect(), view.m_hWnd);
  EXPECT_EQ(video->OnClick(&dc), QMR_DONE);
  EXPECT_TRUE(::IsWindowVisible(video->m_hWndVideo));
  EXPECT_TRUE(video->m_bWindowShown);
  CQMAviVideo& player = video->m_pPlayer->Video();
  ASSERT_TRUE(player.IsOpen());
  EXPECT_TRUE(player.IsPlaying());
  Advance(400);
  EXPECT_EQ(player.GetPosition(), 400);
  EXPECT_EQ(video->OnClick(&dc), QMR_DONE);
  EXPECT_EQ(player.GetPosition(), 0);
  EXPECT_TRUE(player.IsPlaying());

  video->m_bShown = 0;
  EXPECT_EQ(video->OnClick(&dc), QMR_HIDDEN);
  video->CloseWindow();
  EXPECT_EQ(video->m_hWndVideo, nullptr);
  EXPECT_FALSE(video->m_pPlayer);
  EXPECT_FALSE(video->m_bWindowShown);
}

TEST_F(VideoObjectTest, DisplayModeOneWithControlsOpensAPopupOfTheVideosSizeAndPlaysAtOnce) {
  CQMAVI* video = Video(1, 1, 1);
  video->m_bLoop = 1;
  video->Play(20, 10, video->m_strFile);
  ASSERT_NE(video->m_hWndVideo, nullptr);
  EXPECT_TRUE(::IsWindowVisible(video->m_hWndVideo));
  EXPECT_TRUE(video->m_bWindowShown);
  const int b = GetSystemMetrics(SM_CXBORDER);
  // The given point plus the view's screen origin; the video plus borders and the control bar.
  EXPECT_EQ(ScreenRectOf(video->m_hWndVideo), CRect(120, 60, 120 + 64 + 2 * b, 60 + 48 + 2 * b + 62));
  EXPECT_EQ(GetWindowStyle(video->m_hWndVideo) & (WS_POPUP | WS_BORDER), WS_POPUP | WS_BORDER);
  EXPECT_EQ(video->m_pPlayer->m_nControlBar, 1);
  EXPECT_EQ(video->m_pPlayer->m_nLoop, 1);
  EXPECT_NE(video->m_pPlayer->Slider().m_hWnd, nullptr);
  EXPECT_TRUE(video->m_pPlayer->Video().IsPlaying());
  // Playing again replaces the window.
  HWND first = video->m_hWndVideo;
  video->Play(20, 10, video->m_strFile);
  EXPECT_FALSE(::IsWindow(first));
  EXPECT_TRUE(::IsWindow(video->m_hWndVideo));
}

TEST_F(VideoObjectTest, DisplayModeTwoPlacesAnMciWindowAtTheRectangleAndAClickPlaysIt) {
  struct Case {
    BOOL natural;
    CRect expected;  // screen
  } cases[] = {{0, CRect(120, 60, 280, 180)}, {1, CRect(120, 60, 184, 108)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.natural);
    CQMAVI* video = Video(2, 0, c.natural);
    video->m_bLoop = 1;
    video->Play(0, 0, video->m_strFile);
    ASSERT_NE(video->m_hWndVideo, nullptr);
    EXPECT_TRUE(::IsWindowVisible(video->m_hWndVideo));
    EXPECT_EQ(ScreenRectOf(video->m_hWndVideo), c.expected);
    // It shows its first picture at once, and keeps it over its own paints.
    const HWND window = video->m_hWndVideo;
    ASSERT_TRUE(PumpUntil([&] { return IsPicture(VideoPixel(window)); }));
    const std::uint32_t picture = VideoPixel(window);
    ::InvalidateRect(window, nullptr, TRUE);
    ::UpdateWindow(window);
    ASSERT_TRUE(PumpUntil([&] { return VideoPixel(window) == picture; }));
    EXPECT_EQ(::SendMessage(video->m_hWndVideo, MCIWNDM_GETREPEAT, 0, 0), 0);
    video->Replay();
    EXPECT_EQ(::SendMessage(video->m_hWndVideo, MCIWNDM_GETREPEAT, 0, 0), 1);
    // Playing, the picture moves on.
    Advance(500);
    EXPECT_TRUE(PumpUntil([&] { return VideoPixel(window) != picture; }));
    HWND first = video->m_hWndVideo;
    video->Play(0, 0, video->m_strFile);  // the old window is closed
    EXPECT_FALSE(::IsWindow(first));
    video->CloseWindow();
  }
}

TEST_F(VideoObjectTest, PausedOrMissingVideosOpenNothing) {
  CQMAVI* paused = Video(1);
  paused->m_bPause = 1;
  paused->Play(0, 0, paused->m_strFile);
  EXPECT_EQ(paused->m_hWndVideo, nullptr);
  paused->OpenMciWnd(0, 0, paused->m_strFile);
  EXPECT_EQ(paused->m_hWndVideo, nullptr);
  for (SHORT mode : {0, 1}) {
    CQMAVI* missing = Video(mode);
    missing->m_strFile = (dir + "/none.avi").c_str();
    missing->Play(0, 0, missing->m_strFile);
    EXPECT_EQ(missing->m_hWndVideo, nullptr);
    missing->Replay();  // nothing to replay
    missing->Stop();
    EXPECT_FALSE(missing->m_bWindowShown);
  }
  // Sound alone opens but has no picture to measure: no window, and the
  // device opened to measure it is closed again.
  const std::string sound = dir + "/tone.wma";
  ASSERT_TRUE(WriteTestWma(sound, 200));
  MCI_OPEN_PARMS probe{};
  probe.lpstrElementName = path.c_str();
  ASSERT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&probe)), 0u);
  mciSendCommand(probe.wDeviceID, MCI_CLOSE, 0, 0);
  CQMAVI* picture = Video(0);
  picture->Play(0, 0, sound.c_str());
  EXPECT_EQ(picture->m_hWndVideo, nullptr);
  MCI_STATUS_PARMS status{};
  status.dwItem = MCI_STATUS_LENGTH;
  EXPECT_EQ(mciSendCommand(probe.wDeviceID + 1, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)),
            MCIERR_INVALID_DEVICE_ID);
}

TEST_F(VideoObjectTest, ObjectsWhoseWindowsWentWithTheViewAreDestroyedSafely) {
  // At exit the view goes first and the page store after it.
  for (SHORT mode : {0, 1, 2}) Video(mode)->Play(20, 10, ProgramPath(path));
  // A file open in one device does not open in another: the sequence has its own.
  const std::string own = dir + "/sequence.avi";
  ASSERT_TRUE(WriteTestVideo(own, "avi", 5));
  auto ts = std::make_unique<CQMTS>(&app);
  ts->m_bHasVideo = 1;
  ts->m_bEndShow = 1;
  ts->m_strFile = ProgramPath(own);
  ASSERT_EQ(ts->Play(view.m_hWnd), 0);
  objects.push_back(std::move(ts));
  view.DestroyWindow();
  for (auto& object : objects) {
    if (auto* video = dynamic_cast<CQMAVI*>(object.get())) {
      video->Replay();  // nothing left to show or play
      EXPECT_FALSE(video->m_hWndVideo && ::IsWindow(video->m_hWndVideo));
    }
  }
  objects.clear();
}

// ---- timed sequence --------------------------------------------------------

TEST(TimedSequenceSettings, SfAndEndShowAreReadFromTheSettingsText) {
  struct Case {
    const char* text;
    int sf;
    BOOL endShow;
  } cases[] = {
      {"sf=120;endshow=true", 120, 1}, {"sf=120;endshow=True", 120, 0}, {"sf=7", 7, 0},
      {"endshow=true;", 0, 1},         {"", 0, 0},                      {"x;sf=;endshow=tru", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CQMTS ts(nullptr);
    ts.m_nSf = 99;
    ts.m_strSettings = c.text;
    EXPECT_EQ(ts.ParseSettings(), c.endShow);
    EXPECT_EQ(ts.m_nSf, c.sf);
  }
}

TEST_F(VideoObjectTest, ATimedSequenceMakesAHiddenVideoWindowAndKeepsItAtTheEndOnlyWithEndShow) {
  CQMTS none(&app);
  EXPECT_EQ(none.Play(view.m_hWnd), 2);
  EXPECT_EQ(none.m_hWndVideo, nullptr);

  CQMTS missing(&app);
  missing.m_bHasVideo = 1;
  missing.m_strFile = (dir + "/none.avi").c_str();
  EXPECT_EQ(missing.Play(view.m_hWnd), 1);
  EXPECT_EQ(missing.m_hWndVideo, nullptr);

  for (BOOL endShow : {0, 1}) {
    SCOPED_TRACE(endShow);
    CQMTS ts(&app);
    ts.m_bHasVideo = 1;
    ts.m_bEndShow = endShow;
    ts.m_strFile = ProgramPath(path);
    ts.m_rcObj = CRect(30, 40, 35, 45);
    ASSERT_EQ(ts.Play(view.m_hWnd), 0);
    ASSERT_NE(ts.m_hWndVideo, nullptr);
    EXPECT_FALSE(::IsWindowVisible(ts.m_hWndVideo));
    const int b = GetSystemMetrics(SM_CXBORDER);
    EXPECT_EQ(ScreenRectOf(ts.m_hWndVideo), CRect(130, 90, 130 + 64 + 2 * b, 90 + 48 + 2 * b));
    EXPECT_EQ(ts.m_pPlayer->m_strPath, ProgramPath(path));
    ts.m_pPlayer->ShowWindow(SW_SHOW);  // the performer shows and drives it
    ASSERT_TRUE(ts.m_pPlayer->Video().IsPlaying());
    Advance(200);
    EXPECT_EQ(ts.CloseWindow(), 0);
    if (endShow) {
      ASSERT_TRUE(::IsWindow(ts.m_hWndVideo));
      EXPECT_TRUE(ts.m_pPlayer->Video().IsPaused());
    } else {
      EXPECT_EQ(ts.m_hWndVideo, nullptr);
      EXPECT_FALSE(ts.m_pPlayer);
    }
  }
}

// ---- GIF -------------------------------------------------------------------

TEST_F(VideoObjectTest, AGifObjectMakesItsControlOnceAndReleasesIt) {
  CQMGif gif(&app);
  EXPECT_EQ(gif.m_strName, CString("G"));
  gif.m_strFile = (dir + "/none.gif").c_str();
  gif.m_nSpeed = 70;
  gif.m_rcObj = CRect(5, 5, 25, 25);
  CDC dc;
  dc.AttachSurface(nullptr, CPoint(0, 0), CRect(), view.m_hWnd);
  EXPECT_EQ(gif.Draw(&dc), QMR_HIDDEN);
  EXPECT_FALSE(gif.m_pControl);
  gif.m_bShown = 1;
  EXPECT_EQ(gif.Draw(&dc), QMR_DONE);
  ASSERT_TRUE(gif.m_pControl);
  EXPECT_EQ(gif.m_pControl->Speed(), 70);
  CGif89a* first = gif.m_pControl.get();
  EXPECT_EQ(gif.Draw(&dc), QMR_DONE);
  EXPECT_EQ(gif.m_pControl.get(), first);
  EXPECT_EQ(gif.ReleaseControl(), 1);
  EXPECT_EQ(gif.ReleaseControl(), 0);
}

// ---- group -----------------------------------------------------------------

TEST_F(VideoObjectTest, AShownGroupHidesItsMembersAndANestedGroupIsAppliedInTurn) {
  CSite site(&app);
  auto add = [&](std::unique_ptr<CPageObject> object, BYTE kind) {
    CPageObject* raw = object.get();
    site.AddObject(0, std::move(object), kind);
    return raw;
  };
  auto* text = static_cast<CQMText*>(add(std::make_unique<CQMText>(&app), QMK_TEXT));
  text->m_rcObj = CRect(10, 10, 20, 20);
  text->m_strName = "t";
  auto* shape = static_cast<CQMShape*>(add(std::make_unique<CQMShape>(&app), QMK_SHAPE));
  shape->m_rcObj = CRect(100, 100, 110, 110);
  shape->m_nWidth = 2;
  shape->m_strName = "s";
  auto* button = static_cast<CQMButton*>(add(std::make_unique<CQMButton>(&app), QMK_BUTTON));
  button->m_strName = "b";
  auto* inner = static_cast<CQMX*>(add(std::make_unique<CQMX>(&app), QMK_X));
  inner->m_strName = "i";
  auto* innerText = static_cast<CQMText*>(add(std::make_unique<CQMText>(&app), QMK_TEXT));
  inner->AddMember(innerText, QMK_TEXT);
  auto* group = static_cast<CQMX*>(add(std::make_unique<CQMX>(&app), QMK_X));
  group->AddMember(text, QMK_TEXT);
  group->AddMember(shape, QMK_SHAPE);
  group->AddMember(button, QMK_BUTTON);
  group->AddMember(inner, QMK_X);
  ASSERT_EQ(group->m_nMembers, 4);

  for (BOOL shown : {1, 0}) {
    SCOPED_TRACE(shown);
    group->m_bShown = shown;
    EXPECT_EQ(group->ShowMembers(nullptr), 0);
    const BOOL members = shown ? 0 : 1;
    EXPECT_EQ(text->m_bShown, members);
    EXPECT_EQ(shape->m_bShown, members);
    EXPECT_EQ(button->m_bShown, members);
    EXPECT_EQ(inner->m_bShown, members);
    EXPECT_EQ(innerText->m_bShown, members ? 0 : 1);  // by the inner group's own flag
  }

  // With a context the members' rectangles are to be repainted; a shape's
  // grown by its line width and 3.
  view.ValidateRect(nullptr);
  CDC dc;
  dc.AttachSurface(nullptr, CPoint(0, 0), CRect(), view.m_hWnd);
  group->ApplyToMember(&dc, shape, QMK_SHAPE);
  CRect update;
  ASSERT_TRUE(view.GetUpdateRect(&update));
  EXPECT_EQ(update, CRect(95, 95, 115, 115));
}

TEST(GroupMembers, NamesAreNotRepeatedRemovalClosesTheGapAndRingsEnd) {
  CQMText a(nullptr), b(nullptr), c(nullptr), twin(nullptr);
  a.m_strName = "a";
  b.m_strName = "b";
  c.m_strName = "c";
  twin.m_strName = "a";
  CQMX group(nullptr);
  group.AddMember(&a, QMK_TEXT);
  group.AddMember(&b, QMK_EXPRESSION);
  group.AddMember(&twin, QMK_TEXT);
  group.AddMember(&c, QMK_TEXT2);
  ASSERT_EQ(group.m_nMembers, 3);
  group.RemoveMember(0);
  ASSERT_EQ(group.m_nMembers, 2);
  EXPECT_EQ(group.m_members[0], &b);
  EXPECT_EQ(group.m_memberKinds[0], QMK_EXPRESSION);
  EXPECT_EQ(group.m_memberKinds[1], QMK_TEXT2);
  group.RemoveMember(5);  // no such member
  EXPECT_EQ(group.m_nMembers, 2);

  // Two groups that hold each other: applying them ends.
  CQMX other(nullptr);
  other.m_strName = "o";
  group.m_strName = "g";
  group.AddMember(&other, QMK_X);
  other.AddMember(&group, QMK_X);
  group.m_bShown = 1;
  EXPECT_EQ(group.ShowMembers(nullptr), 0);
  EXPECT_EQ(b.m_bShown, 0);
}

// ---- page button -----------------------------------------------------------

TEST(PageButtonDraw, StatesChooseStripsFromTheTopAndAnAnimationCycles) {
  const std::string file = testing::TempDir() + "/qm_button_strips.bmp";
  // Six strips of 10 rows, strip k (from 1 at the top) of grey level 20 k.
  {
    std::ofstream out(file, std::ios::binary);
    out << BmpBytes(8, 60, [](int, int y) { return 0x010101u * static_cast<std::uint32_t>(20 * (y / 10 + 1)); });
  }
  auto stripShown = [](Canvas& canvas) { return static_cast<int>(canvas.At(1, 1) & 0xFF) / 20; };
  struct Case {
    SHORT layout;
    BYTE frames;
    SHORT state;
    int strip;  // 0: nothing drawn
  } cases[] = {
      {2, 0, 0, 1}, {2, 0, 2, 5}, {2, 0, 3, 0},  // three strips of 20 rows: the top row of each
      {3, 0, 1, 2}, {5, 0, 0, 1}, {5, 0, 4, 4},  // four of 15; two of 30
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layout << " " << c.state);
    CQMButton button(nullptr);
    button.m_strPicture = file.c_str();
    button.m_nLayout = c.layout;
    button.m_nState = c.state;
    button.m_bShown = 1;
    Canvas canvas(20, 20, 0);
    button.Draw(&canvas.dc);
    EXPECT_EQ(stripShown(canvas), c.strip);
  }

  CQMButton anim(nullptr);
  anim.m_strPicture = file.c_str();
  anim.m_nLayout = 4;
  anim.m_nFrames = 3;
  anim.m_nResetState = 9;
  anim.m_bShown = 1;
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    Canvas canvas(20, 20, 0);
    anim.Draw(&canvas.dc);
    seen.push_back(stripShown(canvas));  // strips of 20 rows
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 3, 5, 1}));
  anim.m_nState = 9;  // the reset state starts again at frame 1
  Canvas again(20, 20, 0);
  anim.Draw(&again.dc);
  EXPECT_EQ(stripShown(again), 1);

  anim.m_nFrames = 0;  // no frames: one strip, no division by zero
  anim.m_nState = 0;
  Canvas whole(20, 20, 0);
  anim.Draw(&whole.dc);
  EXPECT_EQ(stripShown(whole), 1);
  anim.m_bShown = 0;
  Canvas hidden(20, 20, 0);
  anim.Draw(&hidden.dc);
  EXPECT_EQ(stripShown(hidden), 0);
}

}  // namespace
