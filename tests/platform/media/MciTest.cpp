/*
 * Drives MCI through both its command and its string interface, and the MCIWnd window, against a
 * fake host and a mixer clock that is moved by hand. The usual path is to write a small media
 * file, open it, start it, move the clock with AdvanceMs and then ask for mode, position and
 * notices. Positions and notices follow that clock, so they are checked at once, while pictures
 * come from a drawing thread and have to be polled under SurfaceLock. The host keeps posted
 * messages for the whole test, so the expected number of notices adds up from step to step.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/media/Mci.h"
#include "platform/media/MciWnd.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/platform/media/VideoFixture.h"

namespace {

// Made-up handles: the fake host only checks a handle for null, so both of these lead to the same
// surface.
HWND kHost = reinterpret_cast<HWND>(0x30);
HWND kVideoWindow = reinterpret_cast<HWND>(0x31);

class MciTest : public MediaTest {
 protected:
  // Devices belong to the global MCI state and not to the fixture, and several tests end without
  // closing theirs, as does one that stops at a failed ASSERT. They are closed while the host is
  // still installed, because the base TearDown takes it away.
  void TearDown() override {
    mciSendCommand(MCI_ALL_DEVICE_ID, MCI_CLOSE, 0, 0);
    MediaTest::TearDown();
  }

  // A failed query is reported by EXPECT and the test goes on; the parameter block starts zeroed,
  // so the result is then 0 unless the call wrote something.
  DWORD Status(MCIDEVICEID id, DWORD item) {
    MCI_STATUS_PARMS status{};
    status.dwItem = item;
    EXPECT_EQ(mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&status)), 0u);
    return static_cast<DWORD>(status.dwReturn);
  }

  // The drawing thread catches up with the clock on its own; wait for it (not a timing check).
  template <typename Pred>
  bool WaitForSurface(Pred pred) {
    // Gives up after 500 tries of 10 ms, about five seconds. The lock is held only while the
    // predicate reads the pixels and is released before the sleep, so that the drawing thread can
    // get in between two tries.
    for (int i = 0; i < 500; ++i) {
      {
        std::lock_guard<std::recursive_mutex> hold(SurfaceLock());
        if (pred(host.surface)) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Picks the notices out of a copy of the host's messages, in the order they were posted. Nothing
  // is removed from the host, so a later call returns the earlier notices again.
  std::vector<PostedMessage> Notices() {
    std::vector<PostedMessage> notices;
    for (auto& m : host.Messages())
      if (m.message == MM_MCINOTIFY) notices.push_back(m);
    return notices;
  }

  // A null type leaves out MCI_OPEN_TYPE, so the device has to be chosen from the file itself.
  // After a failed open the zeroed block normally still holds id 0, which the callers check with
  // ASSERT_NE.
  MCIDEVICEID OpenVideo(const std::string& path, const char* type) {
    MCI_DGV_OPEN_PARMS open{};
    open.lpstrDeviceType = type;
    open.lpstrElementName = path.c_str();
    open.hWndParent = kHost;
    DWORD flags = MCI_OPEN_ELEMENT | MCI_DGV_OPEN_PARENT | (type ? MCI_OPEN_TYPE : 0);
    EXPECT_EQ(mciSendCommand(0, MCI_OPEN, flags, reinterpret_cast<DWORD_PTR>(&open)), 0u);
    return open.wDeviceID;
  }
};

// The brightness of the video's picture where the test puts it, and that of
// frame i once converted to full-range RGB.
int Luma(const Surface& s) { return static_cast<int>((s.Pixel(40, 40) >> 8) & 0xFF); }
// The factor 255 / 219 stretches video-range luma to full range. Frame 0 gives 14 * 255 / 219 =
// 16, frame 5 gives 39 and frame 25 gives 132. Neighbouring frames lie 4 or 5 apart, so the
// tolerance of 6 also accepts the frame before or after, but not one two frames away.
bool ShowsFrame(const Surface& s, int i) { return std::abs(Luma(s) - (14 + 4 * i) * 255 / 219) <= 6; }

TEST_F(MciTest, VideoPlaysIntoTheWindowSurfaceReportsLengthAndPositionAndSeeks) {
  std::string path = dir + "/clip.avi";
  // 50 frames lasting 2000 ms make 40 ms a frame; the times and frame numbers below all rest on
  // this.
  ASSERT_TRUE(WriteTestVideo(path, "avi", 50));
  MCIDEVICEID id = OpenVideo(path, "MPEGVideo2");
  ASSERT_NE(id, 0u);

  MCI_SET_PARMS set{};
  set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
  ASSERT_EQ(mciSendCommand(id, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set)), 0u);
  MCI_DGV_WHERE_PARMS where{};
  ASSERT_EQ(mciSendCommand(id, MCI_WHERE, MCI_DGV_WHERE_SOURCE, reinterpret_cast<DWORD_PTR>(&where)), 0u);
  EXPECT_EQ(where.rc.right, 64);
  EXPECT_EQ(where.rc.bottom, 48);
  MCI_DGV_WINDOW_PARMS window{};
  window.hWnd = kVideoWindow;
  ASSERT_EQ(mciSendCommand(id, MCI_WINDOW, MCI_DGV_WINDOW_HWND, reinterpret_cast<DWORD_PTR>(&window)), 0u);
  MCI_DGV_PUT_PARMS put{};
  // Twice the 64 by 48 source. The host places windows at (10, 10), so the picture covers x from
  // 10 to 137 and y from 10 to 105 on the surface, and the point that Luma reads is inside it.
  put.rc = RECT{0, 0, 128, 96};
  ASSERT_EQ(mciSendCommand(id, MCI_PUT, MCI_DGV_PUT_CLIENT | MCI_DGV_PUT_WINDOW | MCI_DGV_RECT | MCI_WAIT,
                           reinterpret_cast<DWORD_PTR>(&put)),
            0u);
  EXPECT_NEAR(static_cast<double>(Status(id, MCI_STATUS_LENGTH)), 2000.0, 50.0);
  EXPECT_EQ(Status(id, MCI_DGV_STATUS_SPEED), 1000u);

  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(kHost);
  play.dwFrom = 0;
  ASSERT_EQ(
      mciSendCommand(id, MCI_PLAY, MCI_FROM | MCI_NOTIFY | MCI_MCIAVI_PLAY_WINDOW, reinterpret_cast<DWORD_PTR>(&play)),
      0u);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
  // Waiting for frame 0 before the clock moves proves that drawing has begun, so the later match
  // with frame 25 shows a real change of picture.
  ASSERT_TRUE(WaitForSurface([](const Surface& s) { return ShowsFrame(s, 0); }));
  // The window command may have drawn a frame over the whole window before the
  // destination was put; clear a point outside the destination to see that
  // frames drawn from now on stay inside it.
  {
    std::lock_guard<std::recursive_mutex> hold(SurfaceLock());
    // x = 140 is just right of the picture, which ends at 137, yet still within the window area,
    // which reaches to 189. A frame stretched over the whole window would therefore colour it
    // again.
    host.surface.SetPixel(10 + 130, 10 + 50, 0);
  }
  AudioMixer::Instance().AdvanceMs(1000);
  EXPECT_NEAR(static_cast<double>(Status(id, MCI_STATUS_POSITION)), 1000.0, 2.0);
  // Frame 25 (luma 130) is showing now: the pixels changed with the clock.
  EXPECT_TRUE(WaitForSurface([](const Surface& s) { return ShowsFrame(s, 25); }));
  // Outside the destination rectangle nothing is drawn.
  EXPECT_EQ(host.surface.Pixel(10 + 130, 10 + 50), 0u);

  // Seek back: stopped there, showing the picture of that time.
  MCI_SEEK_PARMS seek{};
  // 200 ms at 40 ms a frame is frame 5.
  seek.dwTo = 200;
  ASSERT_EQ(mciSendCommand(id, MCI_SEEK, MCI_TO | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&seek)), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 200u);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  EXPECT_TRUE(WaitForSurface([](const Surface& s) { return ShowsFrame(s, 5); })) << Luma(host.surface);
  // The seek cut the play that waited for its notice.
  auto notices = Notices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].wParam, MCI_NOTIFY_ABORTED);

  // Step 20 frames forward (pausing), then back.
  MCI_DGV_STEP_PARMS step{};
  // 20 frames of 40 ms are 800 ms, so the position goes from 200 to 1000 and, with the reverse
  // flag, back to 200.
  step.dwFrames = 20;
  ASSERT_EQ(mciSendCommand(id, MCI_STEP, MCI_DGV_STEP_FRAMES, reinterpret_cast<DWORD_PTR>(&step)), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 1000u);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_PAUSE);
  ASSERT_EQ(
      mciSendCommand(id, MCI_STEP, MCI_DGV_STEP_FRAMES | MCI_DGV_STEP_REVERSE, reinterpret_cast<DWORD_PTR>(&step)), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 200u);

  // Play on to the end: a successful notice, and the position is the length.
  play.dwFrom = 1500;
  // The block is used again, so dwCallback still names kHost as the receiver of the notice.
  ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_FROM | MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&play)), 0u);
  AudioMixer::Instance().AdvanceMs(300);
  ASSERT_EQ(mciSendCommand(id, MCI_PAUSE, 0, 0), 0u);
  // Time that passes during the pause must not count: 1500 + 300 gives 1800, and these further 300
  // ms add nothing.
  AudioMixer::Instance().AdvanceMs(300);
  EXPECT_NEAR(static_cast<double>(Status(id, MCI_STATUS_POSITION)), 1800.0, 2.0);
  ASSERT_EQ(mciSendCommand(id, MCI_RESUME, 0, 0), 0u);
  // Only 200 ms are left to play, so 600 ms run well past the end. The notice is read without
  // waiting, so it must have been posted by the time AdvanceMs returns.
  AudioMixer::Instance().AdvanceMs(600);
  notices = Notices();
  // The aborted notice from the seek is still first in the list; the new one is at index 1.
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].hwnd, kHost);
  EXPECT_EQ(notices[1].wParam, MCI_NOTIFY_SUCCESSFUL);
  EXPECT_EQ(notices[1].lParam, static_cast<LPARAM>(id));
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), Status(id, MCI_STATUS_LENGTH));
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  EXPECT_EQ(host.LogLines().front(), "video\t" + path);

  EXPECT_EQ(mciSendCommand(id, MCI_CLOSE, 0, 0), 0u);
  // The closed id has to be refused before the parameter block is looked at, which is why a null
  // block will do here.
  EXPECT_EQ(mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM, 0), MCIERR_INVALID_DEVICE_ID);
}

TEST_F(MciTest, RepeatPlaysOnPastTheEnd) {
  std::string path = dir + "/loop.mpg";
  ASSERT_TRUE(WriteTestVideo(path, "mpeg", 25));
  MCIDEVICEID id = OpenVideo(path, nullptr);  // chosen by extension
  ASSERT_NE(id, 0u);
  long length = static_cast<long>(Status(id, MCI_STATUS_LENGTH));
  EXPECT_EQ(length, 1000);
  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(kHost);
  ASSERT_EQ(
      mciSendCommand(id, MCI_PLAY, MCI_FROM | MCI_DGV_PLAY_REPEAT | MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&play)),
      0u);
  // Two and a half lengths, 2500 ms for a 1000 ms clip, so play has wrapped twice and stands in
  // the middle of the third round.
  AudioMixer::Instance().AdvanceMs(static_cast<std::uint64_t>(2 * length + length / 2));
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
  EXPECT_LT(static_cast<long>(Status(id, MCI_STATUS_POSITION)), length);
  // Wrapping round is not an end of play, so no notice is due until the stop cuts the play and
  // yields the aborted one.
  EXPECT_TRUE(Notices().empty());
  ASSERT_EQ(mciSendCommand(id, MCI_STOP, 0, 0), 0u);
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_EQ(Notices()[0].wParam, MCI_NOTIFY_ABORTED);
}

TEST_F(MciTest, SoundFileOpensAsVideoAndPlaysItsSoundAlone) {
  std::string path = dir + "/sent.wav";
  // 11025 frames at 22050 a second are 500 ms, the length expected below.
  WriteWaveFile(path, 22050, 1, 11025);
  MCI_OPEN_PARMS open{};
  open.lpstrDeviceType = "MPEGVideo";
  open.lpstrElementName = path.c_str();
  ASSERT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)), 0u);
  EXPECT_EQ(Status(open.wDeviceID, MCI_STATUS_LENGTH), 500u);
  MCI_DGV_WHERE_PARMS where{};
  // There is no picture, so asking for the source rectangle has to fail although the device itself
  // opened.
  EXPECT_NE(mciSendCommand(open.wDeviceID, MCI_WHERE, MCI_DGV_WHERE_SOURCE, reinterpret_cast<DWORD_PTR>(&where)), 0u);
  MCI_PLAY_PARMS play{};
  ASSERT_EQ(mciSendCommand(open.wDeviceID, MCI_PLAY, MCI_FROM, reinterpret_cast<DWORD_PTR>(&play)), 0u);
  // 100 ms more than the sound lasts: the position must stay at the length and not run on with the
  // clock.
  AudioMixer::Instance().AdvanceMs(600);
  EXPECT_EQ(Status(open.wDeviceID, MCI_STATUS_POSITION), 500u);
  EXPECT_EQ(Status(open.wDeviceID, MCI_STATUS_MODE), MCI_MODE_STOP);
}

TEST_F(MciTest, OpenFailures) {
  MCI_DGV_OPEN_PARMS open{};
  std::string missing = dir + "/none.avi";
  open.lpstrDeviceType = "MPEGVideo2";
  open.lpstrElementName = missing.c_str();
  EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)),
            MCIERR_FILE_NOT_FOUND);
  std::string junk = dir + "/junk.avi";
  FILE* f = std::fopen(junk.c_str(), "wb");
  std::fputs("not a video at all", f);
  std::fclose(f);
  open.lpstrElementName = junk.c_str();
  EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)),
            MCIERR_INVALID_FILE);
  // The element is still the junk file, which gave MCIERR_INVALID_FILE a moment ago, so this also
  // checks that an unknown device type is reported ahead of a bad file.
  open.lpstrDeviceType = "cdaudio";
  EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)),
            MCIERR_INVALID_DEVICE_NAME);
  EXPECT_NE(mciSendString("close nothing", nullptr, 0, nullptr), 0u);
}

// A format-0 MIDI file: one note of half a second at 120 beats a minute.
void WriteTinyMidi(const std::string& path) {
  // The track length must match the events: the four rows hold 3 + 4 + 4 + 4 = 15 bytes, so adding
  // an event means raising the 15 as well.
  const unsigned char bytes[] = {'M',  'T',  'h',  'd', 0, 0, 0, 6,  0, 0, 0, 1, 0, 96,  //
                                 'M',  'T',  'r',  'k', 0, 0, 0, 15,                     //
                                 0x00, 0xC0, 0x00,                                       // piano
                                 0x00, 0x90, 60,   100,                                  // note on
                                 0x60, 0x80, 60,   0,                                    // note off after 96 ticks
                                 0x00, 0xFF, 0x2F, 0x00};                                // end of track
  FILE* f = std::fopen(path.c_str(), "wb");
  // ASSERT leaves only this helper, not the test that called it; the caller carries on and then
  // fails when it opens the tune.
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes, 1, sizeof(bytes), f);
  std::fclose(f);
}

TEST_F(MciTest, MidiTunePlaysUnderItsAliasAndEndsWithANotice) {
  std::string path = dir + "/qmmid/invent3.mid";
  // fopen does not create folders, so the subfolder has to exist before the tune is written.
  std::filesystem::create_directories(dir + "/qmmid");
  WriteTinyMidi(path);
  char answer[60];
  ASSERT_EQ(mciSendString(("open " + path + " type sequencer alias myseq").c_str(), answer, sizeof(answer), nullptr),
            0u);
  // The alias is taken: a second tune does not open until the first is closed.
  EXPECT_EQ(mciSendString(("open " + path + " type sequencer alias myseq").c_str(), answer, sizeof(answer), nullptr),
            MCIERR_DUPLICATE_ALIAS);
  ASSERT_EQ(mciSendString("play myseq notify", nullptr, 0, kHost), 0u);
  EXPECT_EQ(mciSendString("status myseq mode", answer, sizeof(answer), nullptr), 0u);
  EXPECT_STREQ(answer, "playing");
  EXPECT_EQ(mciSendString("status myseq length", answer, sizeof(answer), nullptr), 0u);
  EXPECT_STREQ(answer, "500");
  // Steps one millisecond at a time and stops at the first notice, as the end of play need not
  // fall exactly on the stated 500 ms. The limit of 3000 steps keeps a lost notice from hanging
  // the test.
  for (int i = 0; i < 3000 && Notices().empty(); ++i) AudioMixer::Instance().AdvanceMs(1);
  auto notices = Notices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].hwnd, kHost);
  EXPECT_EQ(notices[0].wParam, MCI_NOTIFY_SUCCESSFUL);
  // Comparing the whole list also shows that the refused second open left no line in the log.
  EXPECT_EQ(host.LogLines(), std::vector<std::string>{"midi\t" + path});
  EXPECT_EQ(mciSendString("close myseq", nullptr, 0, nullptr), 0u);
  EXPECT_NE(mciSendString("close myseq", nullptr, 0, nullptr), 0u);  // harmless
  // Closed, the alias is free again; a missing tune fails to open.
  EXPECT_EQ(mciSendString(("open " + path + " type sequencer alias myseq").c_str(), nullptr, 0, nullptr), 0u);
  EXPECT_EQ(mciSendString("close myseq", nullptr, 0, nullptr), 0u);
  EXPECT_EQ(mciSendString(("open " + dir + "/none.mid type sequencer alias myseq").c_str(), nullptr, 0, nullptr),
            MCIERR_FILE_NOT_FOUND);
}

TEST_F(MciTest, ClosingAPlayingTuneSendsNoNotice) {
  std::string path = dir + "/tune.mid";
  WriteTinyMidi(path);
  ASSERT_EQ(mciSendString(("open " + path + " type sequencer alias myseq").c_str(), nullptr, 0, nullptr), 0u);
  ASSERT_EQ(mciSendString("play myseq notify", nullptr, 0, kHost), 0u);
  AudioMixer::Instance().AdvanceMs(100);
  ASSERT_EQ(mciSendString("close myseq", nullptr, 0, nullptr), 0u);
  // The close came 100 ms into a 500 ms tune. Moving the clock past its former end shows that
  // neither the close nor the missed end posts a notice.
  AudioMixer::Instance().AdvanceMs(1000);
  EXPECT_TRUE(Notices().empty());
}

TEST_F(MciTest, MciWndPlaysItsFileWithRepeatAndClosesWithTheWindow) {
  std::string path = dir + "/page.avi";
  // 10 frames at 40 ms make a clip of 400 ms.
  ASSERT_TRUE(WriteTestVideo(path, "avi", 10));
  HWND window = MCIWndCreate(kHost, nullptr, MCIWNDF_NOMENU | MCIWNDF_NOOPEN | MCIWNDF_NOPLAYBAR, path.c_str());
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(host.children.size(), 1u);
  EXPECT_EQ(host.children[0].parent, kHost);
  EXPECT_EQ(host.children[0].rect.right, 64);
  EXPECT_EQ(host.children[0].rect.bottom, 48);
  host.Send(window, MCIWNDM_SETREPEAT, 0, 1);
  // The MCI command number itself serves as the window message, sent straight to the handler that
  // MCIWndCreate registered with the host.
  EXPECT_EQ(host.Send(window, MCI_PLAY, 0, 0), 0);
  AudioMixer::Instance().AdvanceMs(1000);  // 2.5 times its length
  char mode[32];
  // The window's device is the only one open: find it by its alias, the file name.
  EXPECT_EQ(mciSendString(("status \"" + path + "\" mode").c_str(), mode, sizeof(mode), nullptr), 0u);
  EXPECT_STREQ(mode, "playing");
  EXPECT_EQ(host.Send(window, MCI_STOP, 0, 0), 0);
  // The fake host never destroys windows, so the test sends the message itself; the handler must
  // close the device in answer, which the failing status query then confirms.
  host.Send(window, 0x0002 /* WM_DESTROY */, 0, 0);
  EXPECT_NE(mciSendString(("status \"" + path + "\" mode").c_str(), mode, sizeof(mode), nullptr), 0u);

  // With a play bar the window is taller than the video.
  HWND withBar = MCIWndCreate(kHost, nullptr, MCIWNDF_NOMENU | MCIWNDF_NOOPEN, path.c_str());
  ASSERT_NE(withBar, nullptr);
  // The host keeps the entry of the destroyed first window, so this one is at index 1.
  EXPECT_EQ(host.children[1].rect.bottom, 48 + kMciWndPlayBarHeight);
  host.Send(withBar, 0x0002, 0, 0);
}

}  // namespace
