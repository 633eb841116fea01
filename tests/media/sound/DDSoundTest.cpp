// The sound engine on the null output's clock: when voices end and tell the
// page, which sounds replace which, music that loops or ends, and files that
// cannot play.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "platform/base/Clock.h"
#include "platform/media/AudioMixer.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/UiLoop.h"
#include "tests/media/sound/SoundTestSupport.h"

namespace {

// Runs the engine on a clock the tests move by hand: they write waves of one constant sample, call
// Play, advance with Step, then compare the level heard or count the notices the window received.
// Play's mode number picks the behaviour: 0 is a voice that posts a notice at its end, 1 plays
// without one, 8 loops music and 666 is a one-shot. Voices and .mus music run on separate
// channels. A test that releases or replaces the engine has to set it up again before playing on.
constexpr std::int16_t kLow = 6000;
// Far enough from kLow that a level tells which clip is heard, while the sum of both, 20000, still
// fits a 16-bit sample.
constexpr std::int16_t kHigh = 14000;

bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }

// A voice is over only when a one-second half of its buffer has run out, so it ends at the first
// whole second after its last sample: 300 ms gives 1000 and 1500 gives 2000, while 2000 fills its
// halves exactly and needs one more, giving 3000.
TEST_F(SoundEngineTest, AVoiceInModeZeroEndsAtTheNextHalfBufferAndTellsThePageOnce) {
  struct Case {
    const char* file;
    int clipMs;
    int endMs;
  } cases[] = {{"Prompt.WAV", 300, 1000}, {"b.wav", 1500, 2000}, {"c.wav", 2000, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteConstantWave(Path(c.file), c.clipMs, kLow);
    window.stepDone = 0;
    ASSERT_EQ(engine->Play(Path(c.file).c_str(), 0), 0);
    engine->SetNotifyWindow(window.m_hWnd);  // the page sets it after the play
    EXPECT_TRUE(engine->IsVoicePlaying());
    Step(c.endMs - 20);
    EXPECT_EQ(window.stepDone, 0);
    EXPECT_TRUE(engine->IsVoicePlaying());
    Step(40, 10);
    EXPECT_EQ(window.stepDone, 1);
    EXPECT_FALSE(engine->IsVoicePlaying());
    Step(1000);
    EXPECT_EQ(window.stepDone, 1);
  }
}

TEST_F(SoundEngineTest, TheFeederSleepsWhileNothingStreams) {
  engine->WaitForFeederRound(engine->FeederRounds() + 1);  // nothing plays: it falls asleep
  EXPECT_TRUE(engine->IsFeederIdle());
  const std::uint64_t asleep = engine->FeederRounds();
  PlainSleep(30);
  EXPECT_EQ(engine->FeederRounds(), asleep);

  WriteConstantWave(Path("wake.wav"), 300, kLow);
  ASSERT_EQ(engine->Play(Path("wake.wav").c_str(), 0), 0);
  engine->SetNotifyWindow(window.m_hWnd);
  Step(1100);  // the voice is fed to its end and the page hears of it
  // The count was taken while the feeder slept, so a higher one shows that the play woke it.
  EXPECT_GT(engine->FeederRounds(), asleep);
  EXPECT_EQ(window.stepDone, 1);
  EXPECT_FALSE(engine->IsVoicePlaying());
  engine->WaitForFeederRound(engine->FeederRounds() + 1);
  EXPECT_TRUE(engine->IsFeederIdle());
}

TEST_F(SoundEngineTest, ANotifyingVoiceIsNotReplacedButOneShotsNamedMixPlayOverIt) {
  WriteConstantWave(Path("first.wav"), 1500, kLow);
  WriteConstantWave(Path("second.wav"), 500, kHigh);
  WriteConstantWave(Path("MIX_click.wav"), 500, kHigh);
  ASSERT_EQ(engine->Play(Path("first.wav").c_str(), 0), 0);
  Step(100);
  // A result of 1 means refused: while a mode 0 voice sounds, a second voice in either mode and a
  // plain one-shot are all turned away.
  EXPECT_EQ(engine->Play(Path("second.wav").c_str(), 0), 1);
  EXPECT_EQ(engine->Play(Path("second.wav").c_str(), 1), 1);
  EXPECT_EQ(engine->Play(Path("second.wav").c_str(), 666), 1);
  Step(50);
  EXPECT_TRUE(Near(RecentLevel(20), Level(kLow)));
  EXPECT_EQ(engine->Play(Path("MIX_click.wav").c_str(), 666), 0);
  Step(50);
  // Both clips sound together, 6000 + 14000, so the voice goes on beneath the one-shot.
  EXPECT_TRUE(Near(RecentLevel(20), Level(kLow) + Level(kHigh)));
  EXPECT_TRUE(engine->IsVoicePlaying());
}

TEST_F(SoundEngineTest, AVoiceWithoutNoticeIsReplacedAtOnceAndOneShotsCutEachOther) {
  WriteConstantWave(Path("low.wav"), 3000, kLow);
  WriteConstantWave(Path("high.wav"), 3000, kHigh);
  ASSERT_EQ(engine->Play(Path("low.wav").c_str(), 1), 0);
  Step(100);
  EXPECT_TRUE(Near(RecentLevel(20), Level(kLow)));
  ASSERT_EQ(engine->Play(Path("high.wav").c_str(), 1), 0);
  Step(50);
  EXPECT_TRUE(Near(RecentLevel(30), Level(kHigh)));

  // A one-shot stops the voice; the next one-shot cuts the first.
  ASSERT_EQ(engine->Play(Path("low.wav").c_str(), 666), 0);
  // Asked before any Step: Play itself stops the voice, and a one-shot does not count as one.
  EXPECT_FALSE(engine->IsVoicePlaying());
  Step(100);
  EXPECT_TRUE(Near(RecentLevel(30), Level(kLow)));
  ASSERT_EQ(engine->Play(Path("high.wav").c_str(), 666), 0);
  Step(100);
  EXPECT_TRUE(Near(RecentLevel(30), Level(kHigh)));
  EXPECT_EQ(window.stepDone, 0);
}

TEST_F(SoundEngineTest, MusicInModeEightLoopsWithoutAGapAfterItsSilentStart) {
  WriteConstantWave(Path("tune.mus"), 700, kHigh);
  engine->SetNotifyWindow(window.m_hWnd);
  std::uint64_t mark = OutputMark();
  ASSERT_EQ(engine->Play(Path("tune.mus").c_str(), 8), 0);
  Step(7000);
  EXPECT_TRUE(engine->IsMusicPlaying());
  std::vector<float> heard = OutputSince(mark, 0);
  ASSERT_GE(heard.size(), AudioMixer::MsToFrames(7000));
  // Silent for the first two seconds, then the 0.7 s clip over and over.
  for (std::size_t i = 0; i < AudioMixer::MsToFrames(1990); ++i) ASSERT_EQ(heard[i], 0.0f) << i;
  // From 2.0 to 7.0 s the clip runs just over seven times, with seams at 2.7, 3.4, 4.1 s and so
  // on, and one silent frame at a seam fails here. The 10 ms skipped on either side of 2.0 s leave
  // room for the exact start.
  for (std::size_t i = AudioMixer::MsToFrames(2010); i < heard.size(); ++i)
    ASSERT_TRUE(Near(heard[i], Level(kHigh))) << "frame " << i << " level " << heard[i];
  EXPECT_EQ(window.stepDone, 0);
  engine->StopMusic();
  EXPECT_FALSE(engine->IsMusicPlaying());
}

TEST_F(SoundEngineTest, MusicInModeOneEndsLikeAVoiceAndPostsNothing) {
  WriteConstantWave(Path("tune.mus"), 700, kHigh);
  engine->SetNotifyWindow(window.m_hWnd);
  ASSERT_EQ(engine->Play(Path("tune.mus").c_str(), 1), 0);
  // The clip sounds from 2.0 to 2.7 s and the music ends at the next whole second: still playing
  // at 2300 + 680 = 2980 ms, over at 3020.
  Step(2300);
  EXPECT_TRUE(Near(RecentLevel(50), Level(kHigh)));
  Step(680);
  EXPECT_TRUE(engine->IsMusicPlaying());
  Step(40, 10);
  EXPECT_FALSE(engine->IsMusicPlaying());
  EXPECT_EQ(window.stepDone, 0);
  // The voice channel was never touched.
  EXPECT_FALSE(engine->IsVoicePlaying());
}

// Writes the RIFF start and one fmt chunk, and leaves the data chunk to the caller. The fields
// always take 16 bytes, so with a fmtSize of 14 the last two lie beyond the end the chunk
// declares; above 16 the rest is filled with zeros.
std::vector<std::uint8_t> WaveHeader(std::uint32_t fmtSize, std::uint16_t tag, std::uint32_t avg, std::uint16_t align) {
  std::vector<std::uint8_t> f = {'R', 'I', 'F', 'F', 0xFF, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  auto put = [&f](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) f.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  put(fmtSize, 4);
  put(tag, 2);
  put(1, 2);
  put(22050, 4);
  put(avg, 4);
  put(align, 2);
  put(16, 2);
  for (std::uint32_t i = 16; i < fmtSize; ++i) f.push_back(0);
  return f;
}

TEST_F(SoundEngineTest, AVoiceThatCannotPlayStillLetsTheWaitingPageGoOn) {
  // RIFF header sizes are left large: the reader must not trust them.
  std::vector<std::uint8_t> shortFmt = WaveHeader(14, 1, 44100, 2);
  // Zero bytes per second while the sample rate stays 22050: a reader that divides by this field
  // would divide by zero.
  std::vector<std::uint8_t> zeroRate = WaveHeader(16, 1, 0, 2);
  zeroRate.insert(zeroRate.end(), {'d', 'a', 't', 'a', 4, 0, 0, 0, 1, 2, 3, 4});
  std::vector<std::uint8_t> noData = WaveHeader(16, 1, 44100, 2);
  std::vector<std::uint8_t> truncated = WaveHeader(16, 1, 44100, 2);
  truncated.insert(truncated.end(), {'d', 'a', 't', 'a', 0x10, 0xB1, 0x02, 0});  // says 4 s
  truncated.insert(truncated.end(), 4410, 0x20);                                // holds 0.05 s
  std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  WriteBytes(Path("shortfmt.wav"), shortFmt);
  WriteBytes(Path("zerorate.wav"), zeroRate);
  WriteBytes(Path("nodata.wav"), noData);
  WriteBytes(Path("truncated.wav"), truncated);
  WriteBytes(Path("text.wav"), text);
  struct Case {
    const char* file;
    int result;
  } cases[] = {{"missing.wav", -1}, {"text.wav", 0},      {"shortfmt.wav", 0},
               {"zerorate.wav", 0}, {"nodata.wav", 0},    {"truncated.wav", 0}};
  // Only the absent file makes Play return -1; one that opens gives 0 even when it holds no usable
  // sound. Either way exactly one notice comes within 1100 ms.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    window.stepDone = 0;
    engine->SetNotifyWindow(window.m_hWnd);
    EXPECT_EQ(engine->Play(Path(c.file).c_str(), 0), c.result);
    Step(1100);
    EXPECT_EQ(window.stepDone, 1);
    EXPECT_FALSE(engine->IsVoicePlaying());
    Step(500);
    EXPECT_EQ(window.stepDone, 1);
  }
  // Set before the play, the notice comes at once; a one-shot that does not load gives 1.
  window.stepDone = 0;
  engine->SetNotifyWindow(window.m_hWnd);
  EXPECT_EQ(engine->Play(Path("missing.wav").c_str(), 0), -1);
  PumpPendingMessages();
  EXPECT_EQ(window.stepDone, 1);
  EXPECT_EQ(engine->Play(Path("text.wav").c_str(), 666), 1);
}

TEST_F(SoundEngineTest, AFailedVoiceWithoutAWindowLeavesNoNoticeForTheNextCaller) {
  WriteConstantWave(Path("ok.wav"), 300, kLow);
  // No window is set when this play fails, so its notice must be dropped; if it were kept, the
  // window set next would take it for the end of its own voice.
  EXPECT_EQ(engine->Play(Path("missing.wav").c_str(), 0), -1);
  engine->SetNotifyWindow(window.m_hWnd);  // a later caller, waiting for its own voice
  PumpPendingMessages();
  EXPECT_EQ(window.stepDone, 0);
  ASSERT_EQ(engine->Play(Path("ok.wav").c_str(), 0), 0);
  Step(500);
  EXPECT_EQ(window.stepDone, 0) << "no notice before its own voice ends";
  Step(1000);
  EXPECT_EQ(window.stepDone, 1);
}

TEST_F(SoundEngineTest, OtherExtensionsDoNothingAndQmreSoundsAreRemembered) {
  WriteConstantWave(Path("word.mp3"), 300, kLow);
  WriteConstantWave(Path("QMRE1.wav"), 300, kLow);
  EXPECT_EQ(engine->Play(Path("word.mp3").c_str(), 0), 0);
  EXPECT_FALSE(engine->IsVoicePlaying());
  EXPECT_FALSE(engine->IsMusicPlaying());
  ASSERT_EQ(engine->Play(Path("QMRE1.wav").c_str(), 1), 0);
  // The engine keeps the whole path in lower case, so the folder part is lowered here too.
  CString expected = Path("qmre1.wav").c_str();
  expected.MakeLower();
  EXPECT_EQ(engine->GetLastQmreSound(), expected);
  engine->StopVoice();
  engine->Play(Path("QMRE1.wav").c_str(), 666);
  EXPECT_EQ(engine->GetLastQmreSound(), expected);
}

TEST_F(SoundEngineTest, PlaysAreLoggedWithThePathAsGiven) {
  std::string log = Path("events.log");
  ASSERT_TRUE(EventLog::Open(log));
  WriteConstantWave(Path("Hello.wav"), 300, kLow);
  engine->Play(Path("Hello.wav").c_str(), 1);
  EventLog::Close();
  std::vector<std::uint8_t> bytes = ReadBytes(log);
  std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("\tsound\t" + Path("Hello.wav")), std::string::npos) << text;
}

TEST_F(SoundEngineTest, WithoutTheDeviceTheSystemPlayerIsAskedAndTheNoticeComesAtOnce) {
  engine->Release();
  engine->SetNotifyWindow(window.m_hWnd);
  // With the device taken, the same missing file gives -1; without it the result is 1.
  EXPECT_EQ(engine->Play(Path("missing.wav").c_str(), 0), 1);
  PumpPendingMessages();
  EXPECT_EQ(window.stepDone, 1);
  // And the device can be taken again.
  ASSERT_TRUE(engine->Init());
  WriteConstantWave(Path("again.wav"), 300, kLow);
  EXPECT_EQ(engine->Play(Path("again.wav").c_str(), 1), 0);
  EXPECT_TRUE(engine->IsVoicePlaying());
}

TEST_F(SoundEngineTest, TheEngineGoesAwayWhileItsFeederStreams) {
  WriteConstantWave(Path("long.wav"), 5000, kLow);
  WriteConstantWave(Path("long.mus"), 5000, kLow);
  for (int round = 0; round < 5; ++round) {
    ASSERT_EQ(engine->Play(Path("long.wav").c_str(), 1), 0);
    ASSERT_EQ(engine->Play(Path("long.mus").c_str(), 8), 0);
    Step(30);
    // The new engine is built first, so both exist for a moment; the assignment then destroys the
    // old one while its two 5 s clips are still streaming.
    engine = std::make_unique<CDDSound>();  // the old one waits for its feeder
    engine->SetMainWindow(window.m_hWnd);
    ASSERT_TRUE(engine->Init());
    ASSERT_TRUE(engine->StartFeeder());
  }
}

TEST_F(SoundEngineTest, ARawRegionPlaysOnce) {
  std::vector<std::uint8_t> bytes(1000, 0);
  // The first 100 bytes stay zero, so a region read from the file's start would begin with
  // silence.
  for (std::size_t i = 100; i < 1000; i += 2) bytes[i + 1] = 0x20;  // 0x2000 little-endian
  WriteBytes(Path("raw.bin"), bytes);
  EXPECT_EQ(engine->PlayRawRegion(Path("raw.bin").c_str(), 800, 100), 0);
  Step(20);
  EXPECT_TRUE(Near(RecentLevel(5), Level(0x2000)));
  EXPECT_EQ(engine->PlayRawRegion(Path("raw.bin").c_str(), 0, 0), -1);
}

}  // namespace
