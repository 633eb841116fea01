// From a Play call to its first samples in the output, on the null output
// (which consumes samples in real time, as a device does).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/AudioMixer.h"
#include "platform/media/DirectSound.h"
#include "platform/media/MediaPlayer.h"
#include "tests/support/TempFolder.h"

namespace {

// Set by the output observer while the benchmark thread spins on it, hence atomic.
std::atomic<bool> g_heard{false};

// Frames are interleaved stereo, so count frames hold 2 * count floats. The first non-zero one
// raises the flag; lowering it again is left to MeasureMs.
void ListenForSound() {
  AudioMixer::Instance().SetOutputObserver([](const float* frames, int count) {
    for (int i = 0; i < 2 * count; ++i) {
      if (frames[i] != 0.0f) {
        g_heard = true;
        return;
      }
    }
  });
}

template <typename Start>
double MeasureMs(Start start) {
  // Cleared before start() runs, because the first samples may arrive while start() is still busy
  // and a later reset could wipe them out. The loop below has no time limit, so start() must lead
  // to a non-zero sample.
  g_heard = false;
  auto t0 = std::chrono::steady_clock::now();
  start();
  while (!g_heard) std::this_thread::yield();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SoundBufferPlayToFirstSamples(benchmark::State& state) {
  AudioMixer::Instance().Start(AudioOutputKind::Null);
  ListenForSound();
  IDirectSound* sound = nullptr;
  DirectSoundCreate(nullptr, &sound, nullptr);
  sound->SetCooperativeLevel(reinterpret_cast<HWND>(1), DSSCL_PRIORITY);
  WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
  for (auto _ : state) {
    // A one-shot as the sound engine makes it: create, fill, play.
    double ms = MeasureMs([&] {
      // 4410 bytes of 16-bit mono at 22050 Hz are 2205 samples, a tenth of a second.
      DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_STATIC, 4410, 0, &format};
      IDirectSoundBuffer* buffer = nullptr;
      sound->CreateSoundBuffer(&desc, &buffer, nullptr);
      void* p = nullptr;
      DWORD n = 0;
      // With DSBLOCK_ENTIREBUFFER the byte count of 0 is ignored, and n receives the size of the
      // whole buffer.
      buffer->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
      auto* samples = static_cast<std::int16_t*>(p);
      // Sample 0 is sin(0) = 0 and counts as silence; sample 1 is already 798, so the tone is
      // heard practically from its start.
      for (DWORD i = 0; i < n / 2; ++i) samples[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.1));
      buffer->Unlock(p, n, nullptr, 0);
      buffer->Play(0, 0, 0);
      while (!g_heard) std::this_thread::yield();
      // Released only after the sound was heard, since dropping the buffer earlier could silence
      // it first. The wait in MeasureMs then ends at once, and the time of this call is part of
      // the result.
      buffer->Release();
    });
    // Manual time is given in seconds, so 5 ms is passed as 0.005.
    state.SetIterationTime(ms / 1000.0);
  }
  sound->Release();
  AudioMixer::Instance().SetOutputObserver(nullptr);
}
BENCHMARK(BM_SoundBufferPlayToFirstSamples)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_MediaPlayerPlayToFirstSamples(benchmark::State& state) {
  const TempFolder folder("qm_bench");
  const std::string wav = folder.Host("w.wav"), mp3 = folder.Host("w.mp3");
  // One second of a tone, made by lame from a wave file.
  {
    FILE* f = std::fopen(wav.c_str(), "wb");
    const std::uint32_t rate = 44100, frames = 44100, bytes = frames * 2;
    // Writes the low n bytes of v, lowest first, as RIFF requires.
    auto put = [&](std::uint32_t v, int n) {
      for (int i = 0; i < n; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
    };
    std::fputs("RIFF", f);
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 are 36, plus 88200
    // bytes of samples.
    put(36 + bytes, 4);
    std::fputs("WAVEfmt ", f);
    put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
    std::fputs("data", f);
    put(bytes, 4);
    for (std::uint32_t i = 0; i < frames; ++i) put(static_cast<std::uint16_t>(8000 * std::sin(i * 0.05)), 2);
    // Closed before lame starts, so that the whole file is on disk when it reads it.
    std::fclose(f);
  }
  if (std::system(("lame --quiet -t --cbr -b 64 " + wav + " " + mp3).c_str()) != 0) {
    state.SkipWithError("lame failed");
    return;
  }
  AudioMixer::Instance().Start(AudioOutputKind::Null);
  ListenForSound();
  CMediaPlayer2 player;
  for (auto _ : state) {
    // One player serves all rounds, so the time covers stopping the previous tune and setting the
    // file again as well as Play.
    double ms = MeasureMs([&] {
      player.Stop();
      player.SetFileName(mp3.c_str());
      player.Play();
    });
    state.SetIterationTime(ms / 1000.0);
  }
  player.Stop();
  AudioMixer::Instance().SetOutputObserver(nullptr);
}
BENCHMARK(BM_MediaPlayerPlayToFirstSamples)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
