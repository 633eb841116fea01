#pragma once
// One audio output for every sound of the program, mixed by our own mixer:
// the sound buffers, the system wave player, the media player, video sound
// and MIDI all add into the same stream of 44100 Hz stereo float frames.
//
// The output is SDL's default device. Where there is none (CI, headless), or
// when told so, a null output consumes the frames in real time so that every
// sound still ends and end notices still arrive. While nothing plays, the null
// output's thread sleeps and the clock runs on from the wall clock. Tests use
// the manual output, whose clock moves only when the test advances it.
//
// The automatic choice opens SDL's device on a thread of its own, so that
// start-up never waits for the sound system.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct SdlAudioLibrary;

constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Adds `frames` interleaved stereo frames into `out`. Returns false when the
  // source has finished; the mixer then drops it.
  virtual bool Mix(float* out, int frames) = 0;
  // False while the source has nothing to add (a buffer that is not
  // playing): the null output then sleeps. A source that becomes active
  // again calls AudioMixer::SourceStarted.
  virtual bool Active() { return true; }
};

enum class AudioOutputKind { Automatic, Sdl, Null, Manual };

class AudioMixer {
 public:
  static AudioMixer& Instance();

  // Starts the output (stopping the running one first). Automatic takes SDL
  // unless QM_AUDIO=null is set, the machine has no sound system, or SDL
  // cannot open a device, and the null output then; it returns before the
  // device is open. Sources stay attached across a restart.
  void Start(AudioOutputKind kind = AudioOutputKind::Automatic);
  void Stop();
  // The output in use, once the automatic choice has settled.
  AudioOutputKind Output();
  // Starts the automatic output when nothing runs yet, without waiting for it.
  void EnsureStarted();

  void Add(std::shared_ptr<AudioSource> source);
  void Remove(const AudioSource* source);
  bool Contains(const AudioSource* source);
  // Wakes a sleeping null output: a source it holds became active. Called
  // without the source's own lock.
  void SourceStarted();

  // The mixer clock: frames mixed since the process started.
  std::uint64_t Frames() const;
  static std::uint64_t MsToFrames(std::uint64_t ms) { return ms * kMixRate / 1000; }

  // Manual output: mixes that many frames now, on the caller's thread.
  void Advance(std::uint64_t frames);
  void AdvanceMs(std::uint64_t ms) { Advance(MsToFrames(ms)); }

  // Waits until the clock has moved past `frames`, the timeout passes, or
  // WakeClockWaiters is called.
  void WaitForClock(std::uint64_t frames, int timeoutMs);
  void WakeClockWaiters();

  // Sees every mixed block as it goes to the output (measurements, tests).
  void SetOutputObserver(std::function<void(const float* frames, int count)> observer);

  // Called by the outputs with a zeroed buffer.
  void Render(float* out, int frames);

 private:
  AudioMixer() = default;
  ~AudioMixer();
  bool OpenSdl();
  void CloseSdl();
  void StartNullLocked();
  void StopOutputLocked();
  void JoinOpener();
  void NullLoop();
  bool AnyActiveLocked();
  std::uint64_t FramesLocked() const;

  std::mutex m_controlLock;  // Start, Stop
  AudioOutputKind m_kind = AudioOutputKind::Automatic;
  bool m_started = false;
  const SdlAudioLibrary* m_sdl = nullptr;  // the library m_sdlDevice was opened with
  std::uint32_t m_sdlDevice = 0;
  std::thread m_nullThread;
  std::atomic<bool> m_nullRunning{false};
  // The automatic choice's thread; it takes m_controlLock to publish what it
  // opened, so it is joined before that lock is taken.
  std::mutex m_openerLock;
  std::thread m_opener;

  std::mutex m_sourceLock;
  std::condition_variable m_sourcesChanged;  // wakes the idle null output
  std::vector<std::shared_ptr<AudioSource>> m_sources;

  std::mutex m_renderLock;
  std::vector<std::shared_ptr<AudioSource>> m_snapshot;
  std::function<void(const float*, int)> m_observer;
  std::atomic<std::uint64_t> m_frames{0};

  mutable std::mutex m_clockLock;
  std::condition_variable m_clockChanged;
  std::uint64_t m_wakeups = 0;
  // While the null output sleeps, the clock is the frames mixed so far plus
  // the wall time since it fell asleep.
  bool m_idle = false;
  std::chrono::steady_clock::time_point m_idleSince;
};

// False on a machine with no sound card and no sound server: trying SDL there
// costs time and fills the terminal with the sound library's complaints.
bool SoundSystemPresent();

// Linear gain from hundredths of a decibel (0 is full, -10000 silence).
float GainFromHundredthsDb(long value);
