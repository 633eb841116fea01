// Compressed sound through the decoder, the media player and the system wave player.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/media/AudioDecoder.h"
#include "platform/media/MediaPlayer.h"
#include "platform/media/SystemWave.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/platform/media/VideoFixture.h"

namespace {

// Numbers from 0x0400 (WM_USER) up are free for a program's own messages.
constexpr UINT kEndNotice = 0x0400 + 77;
// A made-up handle: the tests just need to find the same value again in the posted message.
HWND kView = reinterpret_cast<HWND>(0x20);

// Makes sound files on the spot and moves the mixer clock by hand, so lengths are counted in mixer
// time and no test waits for real playback.
class SoundFileTest : public MediaTest {
 protected:
  // An MP3 made by lame from `frames` samples of a 44100 Hz mono sine.
  std::string MakeMp3(const std::string& name, int frames) {
    // The name carries its own extension, so "word1.mp3" is encoded from "word1.mp3.wav". The
    // output keeps the name as given, which lets a test put MP3 content under another extension.
    std::string wav = dir + "/" + name + ".wav";
    std::string mp3 = dir + "/" + name;
    WriteWaveFile(wav, 44100, 1, frames);
    // The option -t leaves out the LAME info tag, so the file does not tell a decoder how much
    // delay and padding to trim. The quotes let the paths hold spaces.
    std::string command = "lame --quiet -t --cbr -b 64 '" + wav + "' '" + mp3 + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return mp3;
  }

  // Runs the mixer clock until `done` or ten seconds of mixer time.
  template <typename Done>
  void RunUntil(Done done) {
    // Reaching the limit is not reported, so a caller must check the state itself afterwards.
    for (int i = 0; i < 10000 && !done(); ++i) AudioMixer::Instance().AdvanceMs(1);
  }
};

TEST_F(SoundFileTest, Mp3DecodesToItsSamplesPlusTheCodecDelayAtMost) {
  const int n = 44100;
  std::string mp3 = MakeMp3("word1.mp3", n);
  AudioDecoder decoder;
  ASSERT_TRUE(decoder.Open(mp3, 0));
  EXPECT_EQ(decoder.OutputRate(), 44100);
  // Room for two channels of 4096 frames. Read counts frames, not floats, so its sum can be
  // compared with the mono sample count.
  std::vector<float> block(2 * 4096);
  long total = 0;
  for (int got; (got = decoder.Read(block.data(), 4096)) > 0;) total += got;
  EXPECT_GE(total, n);
  // An MP3 frame holds 1152 samples at this rate. The limit allows two extra frames and 1105
  // samples of delay: 44100 + 2304 + 1105 = 47509.
  EXPECT_LE(total, n + 2 * 1152 + 1105);
}

TEST_F(SoundFileTest, MediaPlayerPlaysByContentAndPostsTheEndNotice) {
  // The ".qmw" name tells nothing; the content is MP3.
  std::string qmw = MakeMp3("prompt.qmw", 22050);
  CMediaPlayer2 player;
  player.SetNotifyWindow(kView, kEndNotice);
  // Stopping before a file is named must post nothing, or the count of one message below would be
  // wrong.
  player.Stop();
  player.SetFileName(qmw.c_str());
  player.Play();
  EXPECT_EQ(player.GetPlayState(), CMediaPlayer2::mpPlaying);
  RunUntil([&] { return player.GetPlayState() == CMediaPlayer2::mpStopped; });
  EXPECT_EQ(player.GetPlayState(), CMediaPlayer2::mpStopped);
  auto messages = host.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].hwnd, kView);
  EXPECT_EQ(messages[0].message, kEndNotice);
  EXPECT_EQ(host.LogLines(), std::vector<std::string>{"media\t" + qmw});
}

TEST_F(SoundFileTest, MediaPlayerPauseHoldsThePlayUntilPlayGoesOn) {
  std::string mp3 = MakeMp3("sentence.mp3", 22050);  // half a second
  CMediaPlayer2 player;
  player.SetNotifyWindow(kView, kEndNotice);
  player.SetFileName(mp3.c_str());
  player.Play();
  AudioMixer::Instance().AdvanceMs(200);
  player.Pause();
  EXPECT_EQ(player.GetPlayState(), CMediaPlayer2::mpPaused);
  // About 300 ms of sound are left, so a pause that did not hold would have posted the end notice
  // well within these 2000 ms.
  AudioMixer::Instance().AdvanceMs(2000);
  EXPECT_TRUE(host.Messages().empty());
  player.Play();
  EXPECT_EQ(player.GetPlayState(), CMediaPlayer2::mpPlaying);
  RunUntil([&] { return player.GetPlayState() == CMediaPlayer2::mpStopped; });
  EXPECT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.LogLines().size(), 1u);  // one play, resumed
}

TEST_F(SoundFileTest, MediaPlayerPlaysWma) {
  std::string wma = dir + "/page.wma";
  ASSERT_TRUE(WriteTestWma(wma, 400));
  CMediaPlayer2 player;
  player.SetNotifyWindow(kView, kEndNotice);
  player.SetFileName(wma.c_str());
  player.Play();
  EXPECT_EQ(player.GetPlayState(), CMediaPlayer2::mpPlaying);
  float peak = 0;
  // The observer gets interleaved stereo, two floats a frame. It holds a reference to the local
  // peak, so it is taken off again before the test returns.
  AudioMixer::Instance().SetOutputObserver([&](const float* frames, int count) {
    for (int i = 0; i < 2 * count; ++i) peak = std::max(peak, frames[i]);
  });
  RunUntil([&] { return player.GetPlayState() == CMediaPlayer2::mpStopped; });
  AudioMixer::Instance().SetOutputObserver(nullptr);
  // The tone is made with a peak of 0.25, which leaves room for loss in the lossy coding.
  EXPECT_GT(peak, 0.1f);  // the tone was heard
  EXPECT_EQ(host.Messages().size(), 1u);
}

TEST_F(SoundFileTest, MediaPlayerMissingNameReleasesTheFileHeldBefore) {
  std::string mp3 = MakeMp3("held.mp3", 44100);
  CMediaPlayer2 player;
  player.SetNotifyWindow(kView, kEndNotice);
  player.SetFileName(mp3.c_str());
  player.Play();
  AudioMixer::Instance().AdvanceMs(100);
  player.Stop();
  player.SetFileName((dir + "/missing.mp3").c_str());
  player.Play();
  // A name that cannot be opened leaves the player stopped.
  EXPECT_EQ(player.GetPlayState(), CMediaPlayer2::mpStopped);
  // Nothing holds the first file: it can be replaced on disk, and no notice follows.
  EXPECT_EQ(std::remove(mp3.c_str()), 0);
  // Longer than the 900 ms that were left of the first sound, so a play still running would end
  // here and post its notice.
  AudioMixer::Instance().AdvanceMs(1500);
  EXPECT_TRUE(host.Messages().empty());
}

TEST_F(SoundFileTest, SystemWavePlaysAsyncLoopsAndStops) {
  std::string wav = dir + "/click.wav";
  WriteWaveFile(wav, 22050, 1, 2205);  // 0.1 s
  EXPECT_TRUE(sndPlaySound(wav.c_str(), SND_ASYNC | SND_LOOP));
  AudioMixer::Instance().AdvanceMs(500);  // loops on past its length
  // SND_NOSTOP gives way to a sound still playing. The refusal therefore shows that the loop is
  // alive at 500 ms, five times the length of the file.
  EXPECT_FALSE(sndPlaySound(wav.c_str(), SND_ASYNC | SND_NOSTOP));
  // A null name stops the current sound, which frees the way for the SND_NOSTOP call that follows.
  EXPECT_TRUE(sndPlaySound(nullptr, SND_ASYNC));
  EXPECT_TRUE(sndPlaySound(wav.c_str(), SND_ASYNC | SND_NOSTOP));  // nothing plays any more
  EXPECT_FALSE(sndPlaySound((dir + "/none.wav").c_str(), SND_ASYNC));
  EXPECT_EQ(host.LogLines().size(), 2u);
}

TEST_F(SoundFileTest, SystemWaveSyncReturnsWhenTheSoundHasEnded) {
  std::string wav = dir + "/prompt.wav";
  // 1103 frames at 11025 Hz last just over 100 ms.
  WriteWaveFile(wav, 11025, 2, 1103);
  std::atomic<bool> done{false};
  // A synchronous call blocks until the mixer has played the sound, so another thread has to move
  // the clock or the call would not return.
  std::thread clock([&] {
    while (!done) AudioMixer::Instance().AdvanceMs(1);
  });
  // The clock thread is already running, so just the difference between two readings means
  // anything.
  std::uint64_t start = AudioMixer::Instance().Frames();
  EXPECT_TRUE(sndPlaySound(wav.c_str(), SND_SYNC));
  std::uint64_t elapsed = AudioMixer::Instance().Frames() - start;
  done = true;
  clock.join();
  // There is no upper limit, because the clock may run on between the end of the sound and the
  // second reading.
  EXPECT_GE(elapsed, AudioMixer::MsToFrames(100));  // mixer time, not wall time
}

}  // namespace
