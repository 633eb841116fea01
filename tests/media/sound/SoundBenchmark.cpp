// What the user-interface thread spends on the sound engine's calls: opening
// a voice (the file's first two seconds read into its buffer), and writing a
// finished half of a recording (three seconds of 22050 Hz 16-bit sound).

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/media/AudioMixer.h"
#include "platform/media/CaptureDevice.h"
#include "platform/ui/UiLoop.h"
#include "tests/media/sound/SoundTestSupport.h"

namespace {

void BM_OpenVoiceStream(benchmark::State& state) {
  UiStartup(UiBackendKind::Headless);
  AudioMixer::Instance().Start(AudioOutputKind::Manual);
  const TempFolder temp("qm_sound");
  const std::string dir = temp.Host();
  WriteConstantWave(dir + "/voice.wav", 5000, 3000);
  CDDSound engine;
  engine.Init();
  CString path = (dir + "/voice.wav").c_str();
  for (auto _ : state) benchmark::DoNotOptimize(engine.Play(path, 1));
  engine.Release();
  UiShutdown();
}
BENCHMARK(BM_OpenVoiceStream)->Unit(benchmark::kMicrosecond);

void BM_RecordHalfBuffer(benchmark::State& state) {
  UiStartup(UiBackendKind::Headless);
  AudioMixer::Instance().Start(AudioOutputKind::Manual);
  auto device = std::make_shared<FakeCaptureDevice>();
  InstallFakeCaptureDevice(device);
  const TempFolder temp("qm_sound");
  const std::string dir = temp.Host();
  CDDSound engine;
  engine.Init();
  CString path = (dir + "/rec.wav").c_str();
  for (auto _ : state) {
    state.PauseTiming();
    engine.StartRecording(path);
    device->Produce(3000);
    state.ResumeTiming();
    engine.ServiceCaptureEvents();  // the middle: one half appended to the file
    state.PauseTiming();
    engine.FinishRecording();
    state.ResumeTiming();
  }
  InstallFakeCaptureDevice(nullptr);
  UiShutdown();
}
BENCHMARK(BM_RecordHalfBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace
