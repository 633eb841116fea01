#pragma once
// A block of PCM in its own format that plays into the mixer, once or looped,
// resampled to the mixer's rate. Sound buffers and the system wave player
// play through it; the play cursor is the byte now being heard.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/media/AudioMixer.h"
#include "platform/media/WaveFormat.h"

class PcmVoice : public AudioSource {
 public:
  PcmVoice(const WAVEFORMATEX& format, std::size_t bytes);

  std::uint8_t* Bytes() { return m_bytes.data(); }
  std::size_t Size() const { return m_bytes.size(); }
  const WAVEFORMATEX& Format() const { return m_format; }

  void Play(bool loop);
  void Stop();
  bool Playing();
  bool Looping();
  DWORD PlayCursor();
  void SetGain(float left, float right);

  std::uint64_t FramesMixed() const { return m_framesMixed.load(); }

  bool Mix(float* out, int frames) override;
  bool Active() override { return Playing(); }

 private:
  WAVEFORMATEX m_format;
  std::vector<std::uint8_t> m_bytes;
  std::size_t m_frameCount;
  double m_step;

  std::mutex m_lock;
  double m_position = 0;  // in source frames
  bool m_playing = false;
  bool m_loop = false;
  float m_gainLeft = 1.0f;
  float m_gainRight = 1.0f;
  std::atomic<std::uint64_t> m_framesMixed{0};
};
