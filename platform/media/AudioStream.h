#pragma once
// A decoded file playing into the mixer: the media player's sound, the sound
// of a video, a wave file that is not plain PCM. Decoding happens as the
// mixer asks for frames. The stream calls its end callback once, on the
// mixer's thread, when its last frame has been mixed.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/media/AudioDecoder.h"
#include "platform/media/AudioMixer.h"

class AudioStream : public AudioSource {
 public:
  explicit AudioStream(std::unique_ptr<AudioDecoder> decoder);

  void SetLoop(bool loop);
  void SetOnEnd(std::function<void()> onEnd);
  void SetPaused(bool paused);
  void SetMuted(bool muted);
  bool Seek(std::int64_t milliseconds);
  // Ends the stream without calling the end callback.
  void Cancel();
  bool Ended();
  std::int64_t LengthMs();
  std::uint64_t FramesMixed() const { return m_framesMixed.load(); }

  bool Mix(float* out, int frames) override;
  // Paused or at its end it needs no output running; SetPaused(false) wakes it.
  bool Active() override;

 private:
  std::mutex m_lock;
  std::unique_ptr<AudioDecoder> m_decoder;
  std::vector<float> m_scratch;
  std::function<void()> m_onEnd;
  bool m_loop = false;
  bool m_paused = false;
  bool m_muted = false;
  bool m_ended = false;
  bool m_cancelled = false;
  std::atomic<std::uint64_t> m_framesMixed{0};
};
