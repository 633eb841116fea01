#include "platform/media/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kNullBlockFrames = kMixRate / 200;     // 5 ms
constexpr int kManualBlockFrames = kMixRate / 1000;  // 1 ms, for a fine-grained test clock

void SDLCALL SdlCallback(void* user, Uint8* stream, int len) {
  std::memset(stream, 0, static_cast<size_t>(len));
  auto* mixer = static_cast<AudioMixer*>(user);
  mixer->Render(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * kMixChannels));
}

}  // namespace

float GainFromHundredthsDb(long value) {
  if (value >= 0) return 1.0f;
  if (value <= -10000) return 0.0f;
  return static_cast<float>(std::pow(10.0, static_cast<double>(value) / 2000.0));
}

AudioMixer& AudioMixer::Instance() {
  // Never destroyed; its output stops at exit, before the objects that sources refer to go.
  static AudioMixer* mixer = [] {
    auto* created = new AudioMixer();
    std::atexit([] { Instance().Stop(); });
    return created;
  }();
  return *mixer;
}

AudioMixer::~AudioMixer() { Stop(); }

void AudioMixer::Start(AudioOutputKind kind) {
  std::lock_guard<std::mutex> hold(m_controlLock);
  if (m_started) {
    CloseSdl();
    if (m_nullThread.joinable()) {
      m_nullRunning = false;
      m_nullThread.join();
    }
    m_started = false;
  }
  if (kind == AudioOutputKind::Automatic) {
    const char* wanted = std::getenv("QM_AUDIO");
    if (wanted && std::strcmp(wanted, "null") == 0) kind = AudioOutputKind::Null;
  }
  if (kind == AudioOutputKind::Automatic || kind == AudioOutputKind::Sdl) {
    kind = OpenSdl() ? AudioOutputKind::Sdl : AudioOutputKind::Null;
  }
  if (kind == AudioOutputKind::Null) {
    m_nullRunning = true;
    m_nullThread = std::thread([this] { NullLoop(); });
  }
  m_kind = kind;
  m_started = true;
}

void AudioMixer::Stop() {
  std::lock_guard<std::mutex> hold(m_controlLock);
  CloseSdl();
  if (m_nullThread.joinable()) {
    m_nullRunning = false;
    m_nullThread.join();
  }
  m_started = false;
  m_kind = AudioOutputKind::Automatic;
}

AudioOutputKind AudioMixer::Output() {
  EnsureStarted();
  std::lock_guard<std::mutex> hold(m_controlLock);
  return m_kind;
}

void AudioMixer::EnsureStarted() {
  {
    std::lock_guard<std::mutex> hold(m_controlLock);
    if (m_started) return;
  }
  Start(AudioOutputKind::Automatic);
}

bool AudioMixer::OpenSdl() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  // SDL's disk driver writes the sound into a file of the current folder: no device, then.
  if (const char* driver = SDL_GetCurrentAudioDriver(); driver && std::strcmp(driver, "disk") == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = AUDIO_F32SYS;
  want.channels = kMixChannels;
  want.samples = 512;
  want.callback = SdlCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  m_sdlDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (m_sdlDevice == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(m_sdlDevice, 0);
  return true;
}

void AudioMixer::CloseSdl() {
  if (m_sdlDevice == 0) return;
  SDL_CloseAudioDevice(m_sdlDevice);
  m_sdlDevice = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioMixer::NullLoop() {
  std::vector<float> block(static_cast<size_t>(kNullBlockFrames) * kMixChannels);
  auto next = std::chrono::steady_clock::now();
  const auto period = std::chrono::microseconds(1000000LL * kNullBlockFrames / kMixRate);
  while (m_nullRunning) {
    std::fill(block.begin(), block.end(), 0.0f);
    Render(block.data(), kNullBlockFrames);
    next += period;
    auto now = std::chrono::steady_clock::now();
    if (next < now - std::chrono::milliseconds(100)) next = now;  // do not race to catch up after a stall
    std::this_thread::sleep_until(next);
  }
}

void AudioMixer::Add(std::shared_ptr<AudioSource> source) {
  if (!source) return;
  EnsureStarted();
  std::lock_guard<std::mutex> hold(m_sourceLock);
  if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end()) m_sources.push_back(std::move(source));
}

void AudioMixer::Remove(const AudioSource* source) {
  std::lock_guard<std::mutex> hold(m_sourceLock);
  m_sources.erase(std::remove_if(m_sources.begin(), m_sources.end(),
                                 [source](const std::shared_ptr<AudioSource>& s) { return s.get() == source; }),
                  m_sources.end());
}

bool AudioMixer::Contains(const AudioSource* source) {
  std::lock_guard<std::mutex> hold(m_sourceLock);
  return std::any_of(m_sources.begin(), m_sources.end(),
                     [source](const std::shared_ptr<AudioSource>& s) { return s.get() == source; });
}

void AudioMixer::Render(float* out, int frames) {
  std::lock_guard<std::mutex> render(m_renderLock);
  {
    std::lock_guard<std::mutex> hold(m_sourceLock);
    m_snapshot = m_sources;
  }
  // Sources are called without the source lock, so that a source may take its
  // own lock while another thread holds it and adds or removes sources.
  for (auto& source : m_snapshot) {
    if (!source->Mix(out, frames)) Remove(source.get());
  }
  m_snapshot.clear();
  for (int i = 0; i < frames * kMixChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  if (m_observer) m_observer(out, frames);
  {
    std::lock_guard<std::mutex> hold(m_clockLock);
    m_frames += static_cast<std::uint64_t>(frames);
  }
  m_clockChanged.notify_all();
}

void AudioMixer::SetOutputObserver(std::function<void(const float*, int)> observer) {
  std::lock_guard<std::mutex> render(m_renderLock);
  m_observer = std::move(observer);
}

void AudioMixer::Advance(std::uint64_t frames) {
  std::vector<float> block(static_cast<size_t>(kManualBlockFrames) * kMixChannels);
  while (frames > 0) {
    int n = static_cast<int>(std::min<std::uint64_t>(frames, kManualBlockFrames));
    std::fill(block.begin(), block.end(), 0.0f);
    Render(block.data(), n);
    frames -= static_cast<std::uint64_t>(n);
  }
}

void AudioMixer::WaitForClock(std::uint64_t frames, int timeoutMs) {
  std::unique_lock<std::mutex> hold(m_clockLock);
  const std::uint64_t wakeups = m_wakeups;
  m_clockChanged.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                          [&] { return m_frames.load() > frames || m_wakeups != wakeups; });
}

void AudioMixer::WakeClockWaiters() {
  {
    std::lock_guard<std::mutex> hold(m_clockLock);
    ++m_wakeups;
  }
  m_clockChanged.notify_all();
}
