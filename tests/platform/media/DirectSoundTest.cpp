/*
 * Tests the DirectSound playback layer on top of the shared AudioMixer. Several tests step the
 * mixer's clock by hand with AdvanceMs and then look at cursors, status or mixed samples, which
 * makes their timing independent of the machine. Others start a real output, null or SDL, and wait
 * in wall-clock time with an upper limit. The remaining ones check buffer locking and the error
 * codes for requests the device refuses. Environment variables and the SDL library name are set
 * for a single test and put back in it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/media/CaptureDevice.h"
#include "platform/media/DirectSound.h"
#include "platform/media/SdlAudioLibrary.h"
#include "tests/platform/media/MediaTestSupport.h"

namespace {

class DirectSoundTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    ASSERT_EQ(DirectSoundCreate(nullptr, &sound, nullptr), DS_OK);
    // Buffers cannot be created before this; RefusesWhatTheDeviceRefuses checks the error a device
    // without a level gives.
    ASSERT_EQ(sound->SetCooperativeLevel(reinterpret_cast<HWND>(0x10), DSSCL_PRIORITY), DS_OK);
  }
  void TearDown() override {
    if (sound) sound->Release();
    MediaTest::TearDown();
  }

  // The caller owns the returned buffer and releases it. A failed creation is recorded without
  // ending the test, so callers that go on to use the pointer can check it first.
  IDirectSoundBuffer* MakeBuffer(DWORD flags, DWORD bytes, WAVEFORMATEX* format) {
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = flags;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = format;
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(sound->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    return buffer;
  }

  // Plays 50 ms through the running output and waits for its end, however long the machine takes.
  void PlayToTheEndInRealTime() {
    // 44100 / 20 = 2205 bytes, about 50 ms of 16-bit mono.
    IDirectSoundBuffer* buffer = MakeBuffer(DSBCAPS_STATIC, mono22k.nAvgBytesPerSec / 20, &mono22k);
    ASSERT_NE(buffer, nullptr);
    buffer->Play(0, 0, 0);
    DWORD status = DSBSTATUS_PLAYING;
    // Polls for at most 500 × 10 ms, about 5 s, and leaves as soon as the status drops to 0.
    for (int i = 0; i < 500 && status; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      buffer->GetStatus(&status);
    }
    EXPECT_EQ(status, 0u);
    // Counts frames at the mixer's rate rather than elapsed time, so a slow machine does not upset
    // it.
    EXPECT_NEAR(static_cast<double>(SoundBufferFramesMixed(buffer)), static_cast<double>(AudioMixer::MsToFrames(50)),
                2.0);
    buffer->Release();
  }

  IDirectSound* sound = nullptr;
  WAVEFORMATEX mono22k{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
};

DWORD PlayCursor(IDirectSoundBuffer* buffer) {
  DWORD play = 0, write = 0;
  EXPECT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
  return play;
}

TEST_F(DirectSoundTest, LoopingStreamCursorCrossesMiddleAfterOneSecondAndWrapsAfterTwo) {
  // Two seconds of sound, as the streaming channels make them.
  IDirectSoundBuffer* buffer = MakeBuffer(DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_STICKYFOCUS | DSBCAPS_CTRLPAN,
                                          2 * mono22k.nAvgBytesPerSec, &mono22k);
  ASSERT_NE(buffer, nullptr);
  // One second in bytes, 44100, which is the middle of the 88200-byte buffer.
  const DWORD half = mono22k.nAvgBytesPerSec;
  ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  AudioMixer& mixer = AudioMixer::Instance();
  // Times are taken relative to this, as the mixer's clock need not stand at 0.
  const std::uint64_t start = mixer.Frames();
  std::uint64_t crossedMiddle = 0, wrapped = 0;
  DWORD last = PlayCursor(buffer);
  // The limit of 2500 ms ends the loop even if the cursor does not wrap; wrapped then stays 0 and
  // fails its check.
  while (mixer.Frames() - start < AudioMixer::MsToFrames(2500) && !wrapped) {
    mixer.AdvanceMs(1);
    DWORD cursor = PlayCursor(buffer);
    // Recorded once, at the first 1 ms step that takes the cursor from the first half into the
    // second.
    if (!crossedMiddle && cursor >= half && last < half) crossedMiddle = mixer.Frames() - start;
    // A cursor lower than the one before means it has passed the end and started again.
    if (cursor < last) wrapped = mixer.Frames() - start;
    last = cursor;
  }
  EXPECT_NEAR(static_cast<double>(crossedMiddle) * 1000 / kMixRate, 1000.0, 20.0);
  EXPECT_NEAR(static_cast<double>(wrapped) * 1000 / kMixRate, 2000.0, 20.0);
  DWORD status = 0;
  buffer->GetStatus(&status);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  buffer->Release();
}

TEST_F(DirectSoundTest, StaticBufferStopsAfterItsLength) {
  IDirectSoundBuffer* buffer = MakeBuffer(DSBCAPS_STATIC, mono22k.nAvgBytesPerSec / 2, &mono22k);  // 0.5 s
  ASSERT_NE(buffer, nullptr);
  void* p1 = nullptr;
  void* p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  ASSERT_EQ(buffer->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
  EXPECT_EQ(n1, mono22k.nAvgBytesPerSec / 2);
  EXPECT_EQ(n2, 0u);
  std::memset(p1, 0x40, n1);
  buffer->Unlock(p1, n1, p2, n2);
  buffer->Play(0, 0, 0);
  DWORD status = 0;
  // 450 ms is within the 500 ms of sound; the 100 ms added below take it to 550 ms, past the end.
  AudioMixer::Instance().AdvanceMs(450);
  buffer->GetStatus(&status);
  EXPECT_EQ(status, DSBSTATUS_PLAYING);
  EXPECT_GT(SoundBufferFramesMixed(buffer), 0u);
  AudioMixer::Instance().AdvanceMs(100);
  buffer->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  buffer->Release();
}

TEST_F(DirectSoundTest, LockAcrossTheEndGivesTwoParts) {
  IDirectSoundBuffer* buffer = MakeBuffer(0, 1000, &mono22k);
  void* p1 = nullptr;
  void* p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  // 800 + 400 runs 200 bytes past the end of 1000, so the first part is bytes 800 to 999 and the
  // second is bytes 0 to 199.
  ASSERT_EQ(buffer->Lock(800, 400, &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(n1, 200u);
  EXPECT_EQ(n2, 200u);
  EXPECT_EQ(static_cast<char*>(p1) - static_cast<char*>(p2), 800);
  // An offset equal to the buffer size is the first one out of range.
  EXPECT_EQ(buffer->Lock(1000, 10, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  buffer->Release();
}

TEST_F(DirectSoundTest, RefusesWhatTheDeviceRefuses) {
  // A second device is needed because the fixture's own already has its cooperative level.
  IDirectSound* fresh = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &fresh, nullptr), DS_OK);
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0, 1000, 0, &mono22k};
  // A non-null start value shows that the refused call clears the pointer.
  IDirectSoundBuffer* buffer = reinterpret_cast<IDirectSoundBuffer*>(1);
  EXPECT_EQ(fresh->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_PRIOLEVELNEEDED);  // no cooperative level
  EXPECT_EQ(buffer, nullptr);
  fresh->Release();

  WAVEFORMATEX adpcm{2, 1, 22050, 11100, 256, 4, 0};
  desc.lpwfxFormat = &adpcm;
  EXPECT_EQ(sound->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_BADFORMAT);

  // Pan asked for at creation works; volume not asked for is refused.
  desc.lpwfxFormat = &mono22k;
  desc.dwFlags = DSBCAPS_CTRLPAN;
  ASSERT_EQ(sound->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
  EXPECT_EQ(buffer->SetPan(-5000), DS_OK);
  EXPECT_EQ(buffer->SetVolume(-100), DSERR_CONTROLUNAVAIL);
  buffer->Release();

  DSCAPS caps{};
  caps.dwSize = sizeof(caps);
  EXPECT_EQ(sound->GetCaps(&caps), DS_OK);
}

TEST_F(DirectSoundTest, PrimaryBufferTakesAFormat) {
  // A primary buffer is described without size or format; its format is set afterwards through
  // SetFormat.
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
  IDirectSoundBuffer* primary = nullptr;
  ASSERT_EQ(sound->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
  WAVEFORMATEX stereo{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
  EXPECT_EQ(primary->SetFormat(&stereo), DS_OK);
  EXPECT_EQ(primary->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  primary->Release();
}

TEST_F(DirectSoundTest, VolumeAndPanScaleTheMix) {
  // A full-scale 8-bit buffer panned hard left is silent on the right.
  WAVEFORMATEX u8{WAVE_FORMAT_PCM, 1, 44100, 44100, 1, 8, 0};
  IDirectSoundBuffer* buffer = MakeBuffer(DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME, 4410, &u8);
  void* p1;
  DWORD n1;
  buffer->Lock(0, 4410, &p1, &n1, nullptr, nullptr, 0);
  // In unsigned 8-bit sound 255 is the highest sample, (255 - 128) / 128 or about 0.99, which
  // explains the limit of 0.9 below.
  std::memset(p1, 255, n1);
  buffer->Unlock(p1, n1, nullptr, 0);
  buffer->SetPan(DSBPAN_LEFT);
  // The buffer holds 100 ms, so the 20 ms mixed below lie well within one pass.
  buffer->Play(0, 0, DSBPLAY_LOOPING);
  // Reads the interleaved stereo block, left at even and right at odd positions, and keeps the
  // highest value of both sides without changing the samples.
  struct Probe : AudioSource {
    float left = 0, right = 0;
    bool Mix(float* out, int frames) override {
      for (int i = 0; i < frames; ++i) {
        left = std::max(left, out[2 * i]);
        right = std::max(right, out[2 * i + 1]);
      }
      return true;
    }
  };
  auto probe = std::make_shared<Probe>();  // added last, so it sees the buffer's samples
  AudioMixer::Instance().Add(probe);
  AudioMixer::Instance().AdvanceMs(20);
  EXPECT_GT(probe->left, 0.9f);
  EXPECT_EQ(probe->right, 0.0f);
  AudioMixer::Instance().Remove(probe.get());
  buffer->Release();
}

TEST_F(DirectSoundTest, WithoutADeviceTheNullOutputPlaysSoundsToTheirEndInRealTime) {
  setenv("QM_AUDIO", "null", 1);
  // The variable has to be set when the output is chosen here; it can be removed straight
  // afterwards.
  AudioMixer::Instance().Start(AudioOutputKind::Automatic);
  unsetenv("QM_AUDIO");
  EXPECT_EQ(AudioMixer::Instance().Output(), AudioOutputKind::Null);
  PlayToTheEndInRealTime();
}

TEST_F(DirectSoundTest, WithoutTheSdlLibraryTheNullOutputPlaysAndNothingRecords) {
  // SDL's stand-in driver opens an output, so only the missing library makes the difference.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioMixer& mixer = AudioMixer::Instance();
  // Shows first that the SDL output does open with this driver, so the fallback below is due to
  // the library name.
  mixer.Start(AudioOutputKind::Sdl);
  EXPECT_EQ(mixer.Output(), AudioOutputKind::Sdl);
  SetSdlAudioLibraryName("libqm-no-such-sdl.so.0");
  // Asking for SDL by name ends at the null output just as the automatic choice does.
  for (AudioOutputKind kind : {AudioOutputKind::Automatic, AudioOutputKind::Sdl}) {
    mixer.Start(kind);
    EXPECT_EQ(mixer.Output(), AudioOutputKind::Null);
  }
  EXPECT_FALSE(CaptureDeviceAvailable());
  EXPECT_EQ(OpenCaptureDevice(), nullptr);
  PlayToTheEndInRealTime();
  SetSdlAudioLibraryName(nullptr);
  unsetenv("SDL_AUDIODRIVER");
}

TEST_F(DirectSoundTest, TheNullOutputSleepsWhileNothingPlaysAndItsClockRunsOn) {
  AudioMixer& mixer = AudioMixer::Instance();
  mixer.Start(AudioOutputKind::Null);
  // Atomic because the observer can count on the output's thread while the test reads.
  std::atomic<int> blocks{0};
  mixer.SetOutputObserver([&](const float*, int) { ++blocks; });
  const std::uint64_t before = mixer.Frames();
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(blocks.load(), 0) << "nothing plays, so nothing is mixed";
  const std::uint64_t target = mixer.Frames() + AudioMixer::MsToFrames(10);
  // The clock has run on for the 60 ms slept, though no block was mixed, so 10 ms from now lies
  // beyond 10 ms from then.
  EXPECT_GT(target, before + AudioMixer::MsToFrames(10));
  mixer.WaitForClock(target, 5000);  // must wake from the wall clock, no render notifies it
  EXPECT_GT(mixer.Frames(), target);

  // A source wakes the output; the clock does not jump back.
  IDirectSoundBuffer* buffer = MakeBuffer(DSBCAPS_STATIC, mono22k.nAvgBytesPerSec / 20, &mono22k);
  ASSERT_NE(buffer, nullptr);
  buffer->Play(0, 0, 0);
  // Taken after Play, to show that the change from idle to mixing does not set the clock back.
  const std::uint64_t playing = mixer.Frames();
  DWORD status = DSBSTATUS_PLAYING;
  for (int i = 0; i < 500 && status; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    buffer->GetStatus(&status);
  }
  EXPECT_EQ(status, 0u);
  EXPECT_GT(blocks.load(), 0);
  EXPECT_GE(mixer.Frames(), playing);
  buffer->Release();
  // The observer refers to the local counter, so it is removed before that goes out of scope.
  mixer.SetOutputObserver(nullptr);
}

}  // namespace
