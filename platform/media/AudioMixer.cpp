/*
 * Mixes the attached sources into one stereo stream and counts the frames as a clock others can
 * read and wait on. SDL's callback, the null output's thread or Advance calls Render, which mixes
 * a copy of the source list, clamps the sum, shows it to the observer and then moves the clock.
 * m_controlLock guards the choice of output, m_sourceLock the source list, m_renderLock a block
 * being mixed and m_clockLock the clock. The opener thread takes m_controlLock itself, so
 * JoinOpener must be called without it.
 */
#include "platform/media/AudioMixer.h"

#include "platform/media/SdlAudioLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

namespace {

// The division drops the half frame: 220 frames, from which NullLoop works out its period of 4988
// microseconds.
constexpr int kNullBlockFrames = kMixRate / 200;     // 5 ms
constexpr int kManualBlockFrames = kMixRate / 1000;  // 1 ms, for a fine-grained test clock

void SDLCALL SdlCallback(void* user, Uint8* stream, int len) {
  // Sources add into the buffer, so it must start as silence.
  std::memset(stream, 0, static_cast<size_t>(len));
  auto* mixer = static_cast<AudioMixer*>(user);
  // len counts bytes: 4096 bytes are 512 frames of two 4-byte floats.
  mixer->Render(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * kMixChannels));
}

}  // namespace

// Dividing by 2000 joins hundredths to decibels (100) and decibels to amplitude (20): -2000 gives
// 10^-1, a gain of 0.1.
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

bool SoundSystemPresent() {
  // A variable that is set counts even when it is empty.
  if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
  struct stat info {};
  if (stat("/dev/snd", &info) == 0) return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
    for (const char* socket : {"/pulse/native", "/pipewire-0"}) {
      if (stat((std::string(runtime) + socket).c_str(), &info) == 0) return true;
    }
  }
  return false;
}

namespace {

std::uint64_t FramesSince(std::chrono::steady_clock::time_point since) {
  auto elapsed = std::chrono::steady_clock::now() - since;
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  return us > 0 ? static_cast<std::uint64_t>(us) * kMixRate / 1000000 : 0;
}

}  // namespace

void AudioMixer::Start(AudioOutputKind kind) {
  // Joined before m_controlLock is taken: the opener needs that lock to publish its result, and
  // joining it under the lock would deadlock.
  JoinOpener();
  std::lock_guard<std::mutex> hold(m_controlLock);
  StopOutputLocked();
  if (kind == AudioOutputKind::Automatic) {
    const char* wanted = std::getenv("QM_AUDIO");
    if ((wanted && std::strcmp(wanted, "null") == 0) || !SoundSystemPresent()) kind = AudioOutputKind::Null;
  }
  // Set before the device is open, so that EnsureStarted does not start a second output meanwhile.
  m_started = true;
  if (kind == AudioOutputKind::Automatic) {
    m_kind = AudioOutputKind::Automatic;
    std::lock_guard<std::mutex> opener(m_openerLock);
    m_opener = std::thread([this] {
      // Opens without m_controlLock, so EnsureStarted need not wait for the device.
      bool opened = OpenSdl();
      std::lock_guard<std::mutex> publish(m_controlLock);
      if (opened) {
        m_kind = AudioOutputKind::Sdl;
      } else {
        StartNullLocked();
      }
    });
    return;
  }
  // An explicit Sdl request opens on the caller's thread and falls back to the null output. Manual
  // starts nothing here; Advance drives it.
  if (kind == AudioOutputKind::Sdl) kind = OpenSdl() ? AudioOutputKind::Sdl : AudioOutputKind::Null;
  if (kind == AudioOutputKind::Null) StartNullLocked();
  m_kind = kind;
}

void AudioMixer::Stop() {
  JoinOpener();
  std::lock_guard<std::mutex> hold(m_controlLock);
  StopOutputLocked();
}

void AudioMixer::StartNullLocked() {
  m_kind = AudioOutputKind::Null;
  // Set before the thread starts, or NullLoop could find it false and end at once.
  m_nullRunning = true;
  m_nullThread = std::thread([this] { NullLoop(); });
}

// The caller holds m_controlLock. Sources and the frame count are left alone, so a later Start
// carries on from them.
void AudioMixer::StopOutputLocked() {
  CloseSdl();
  if (m_nullThread.joinable()) {
    {
      // Changing the flag under m_sourceLock keeps the notice from falling between the sleeper's
      // check and its wait.
      std::lock_guard<std::mutex> sources(m_sourceLock);
      m_nullRunning = false;
    }
    m_sourcesChanged.notify_all();
    m_nullThread.join();
  }
  m_started = false;
  m_kind = AudioOutputKind::Automatic;
}

void AudioMixer::JoinOpener() {
  // The lock lets one caller join at a time; the next finds the thread no longer joinable.
  std::lock_guard<std::mutex> opener(m_openerLock);
  if (m_opener.joinable()) m_opener.join();
}

AudioOutputKind AudioMixer::Output() {
  EnsureStarted();
  JoinOpener();
  std::lock_guard<std::mutex> hold(m_controlLock);
  return m_kind;
}

void AudioMixer::EnsureStarted() {
  {
    // Released before Start, which locks the same non-recursive mutex.
    std::lock_guard<std::mutex> hold(m_controlLock);
    if (m_started) return;
  }
  Start(AudioOutputKind::Automatic);
}

bool AudioMixer::OpenSdl() {
  const SdlAudioLibrary* sdl = SdlAudio();
  if (!sdl || sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  // SDL's disk driver writes the sound into a file of the current folder: no device, then.
  if (const char* driver = sdl->GetCurrentAudioDriver(); driver && std::strcmp(driver, "disk") == 0) {
    sdl->QuitSubSystem(SDL_INIT_AUDIO);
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
  // The last 0 allows no change of format, so SDL converts for the device and the callback keeps
  // getting the format in want.
  m_sdlDevice = sdl->OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (m_sdlDevice == 0) {
    sdl->QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  m_sdl = sdl;
  // SDL opens a device paused; the callback runs from here on.
  m_sdl->PauseAudioDevice(m_sdlDevice, 0);
  return true;
}

void AudioMixer::CloseSdl() {
  if (m_sdlDevice == 0) return;
  m_sdl->CloseAudioDevice(m_sdlDevice);
  m_sdlDevice = 0;
  m_sdl->QuitSubSystem(SDL_INIT_AUDIO);
  m_sdl = nullptr;
}

// Renders silence-filled blocks at real-time pace while a source is active, and otherwise sleeps
// on m_sourcesChanged. Where both are held, m_sourceLock is taken before m_clockLock.
void AudioMixer::NullLoop() {
  std::vector<float> block(static_cast<size_t>(kNullBlockFrames) * kMixChannels);
  auto next = std::chrono::steady_clock::now();
  const auto period = std::chrono::microseconds(1000000LL * kNullBlockFrames / kMixRate);
  while (m_nullRunning) {
    {
      // Nothing plays: sleep until a source comes or starts, and let the clock run on the wall clock meanwhile.
      std::unique_lock<std::mutex> sources(m_sourceLock);
      if (!AnyActiveLocked() && m_nullRunning) {
        {
          std::lock_guard<std::mutex> clock(m_clockLock);
          m_idle = true;
          m_idleSince = std::chrono::steady_clock::now();
        }
        m_sourcesChanged.wait(sources, [this] { return AnyActiveLocked() || !m_nullRunning; });
        {
          std::lock_guard<std::mutex> clock(m_clockLock);
          // The slept time is added and m_idle cleared under one lock, so no reader of the clock
          // misses it or counts it twice.
          m_frames += FramesSince(m_idleSince);
          m_idle = false;
        }
        next = std::chrono::steady_clock::now();
      }
    }
    if (!m_nullRunning) break;
    std::fill(block.begin(), block.end(), 0.0f);
    Render(block.data(), kNullBlockFrames);
    // Counting from the last deadline, not from now, keeps small oversleeps from adding up.
    next += period;
    auto now = std::chrono::steady_clock::now();
    if (next < now - std::chrono::milliseconds(100)) next = now;  // do not race to catch up after a stall
    std::this_thread::sleep_until(next);
  }
  std::lock_guard<std::mutex> clock(m_clockLock);
  if (m_idle) {
    m_frames += FramesSince(m_idleSince);
    m_idle = false;
  }
}

std::uint64_t AudioMixer::Frames() const {
  std::lock_guard<std::mutex> hold(m_clockLock);
  return FramesLocked();
}

// The caller holds m_clockLock, so that the frame count and the idle state belong together.
std::uint64_t AudioMixer::FramesLocked() const {
  return m_frames.load() + (m_idle ? FramesSince(m_idleSince) : 0);
}

void AudioMixer::Add(std::shared_ptr<AudioSource> source) {
  if (!source) return;
  EnsureStarted();
  {
    std::lock_guard<std::mutex> hold(m_sourceLock);
    // A source added twice would be mixed twice as loud.
    if (std::find(m_sources.begin(), m_sources.end(), source) != m_sources.end()) return;
    m_sources.push_back(std::move(source));
  }
  m_sourcesChanged.notify_all();
}

void AudioMixer::SourceStarted() {
  { std::lock_guard<std::mutex> hold(m_sourceLock); }  // a waiter between its check and its wait hears this
  m_sourcesChanged.notify_all();
}

// The caller holds m_sourceLock, so Active must not call Add, Remove or SourceStarted.
bool AudioMixer::AnyActiveLocked() {
  return std::any_of(m_sources.begin(), m_sources.end(),
                     [](const std::shared_ptr<AudioSource>& s) { return s->Active(); });
}

// A Render already under way works from its own copy of the list and may still call Mix on the
// source after this returns; that copy keeps it alive.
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

// m_renderLock is held while Mix and the observer run, so neither may call Render or
// SetOutputObserver.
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
  // Drops the copied references; a source removed meanwhile may be destroyed here, on the
  // rendering thread.
  m_snapshot.clear();
  // Two sources at 0.8 and 0.7 add up to 1.5, which is cut to 1.0.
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
    // 100 frames are mixed as blocks of 44, 44 and 12, so the clock moves in small steps.
    int n = static_cast<int>(std::min<std::uint64_t>(frames, kManualBlockFrames));
    std::fill(block.begin(), block.end(), 0.0f);
    Render(block.data(), n);
    frames -= static_cast<std::uint64_t>(n);
  }
}

void AudioMixer::WaitForClock(std::uint64_t frames, int timeoutMs) {
  std::unique_lock<std::mutex> hold(m_clockLock);
  // Only wakes that come after this point end the wait.
  const std::uint64_t wakeups = m_wakeups;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const std::uint64_t now = FramesLocked();
    if (now > frames || m_wakeups != wakeups) return;
    auto until = deadline;
    if (m_idle) {
      // No render will notify: the clock moves with the wall clock, so wake when it passes.
      auto due = std::chrono::steady_clock::now() +
                 std::chrono::microseconds((frames + 1 - now) * 1000000 / kMixRate + 1);
      // With frames at 1000 and the clock at 560, 441 frames remain, or 10000 microseconds; one
      // more makes up for the division rounding down.
      until = std::min(until, due);
    }
    // A timeout at the idle due time only loops to read the clock again; the caller's deadline
    // ends the wait.
    if (m_clockChanged.wait_until(hold, until) == std::cv_status::timeout &&
        std::chrono::steady_clock::now() >= deadline) {
      return;
    }
  }
}

void AudioMixer::WakeClockWaiters() {
  {
    std::lock_guard<std::mutex> hold(m_clockLock);
    // A count rather than a flag: each waiter compares it with its own starting value, and nobody
    // has to reset it.
    ++m_wakeups;
  }
  m_clockChanged.notify_all();
}
