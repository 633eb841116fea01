/*
 * Feeds one decoder's sound to the mixer. Mix pulls stereo frames from the decoder, adds them to
 * the mixer's buffer, and rewinds or ends when the decoder runs dry; the setters, Seek and Cancel
 * change state that the next Mix obeys. One mutex guards that state, and it is released before the
 * end callback or the mixer is called.
 */
#include "platform/media/AudioStream.h"

AudioStream::AudioStream(std::unique_ptr<AudioDecoder> decoder) : m_decoder(std::move(decoder)) {}

void AudioStream::SetLoop(bool loop) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_loop = loop;
}

void AudioStream::SetOnEnd(std::function<void()> onEnd) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_onEnd = std::move(onEnd);
}

void AudioStream::SetPaused(bool paused) {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_paused = paused;
  }
  // Outside the lock, because m_lock is not recursive and Active, which the mixer may ask, takes
  // it.
  if (!paused) AudioMixer::Instance().SourceStarted();
}

bool AudioStream::Active() {
  std::lock_guard<std::mutex> hold(m_lock);
  return !m_paused && !m_ended;
}

void AudioStream::SetMuted(bool muted) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_muted = muted;
}

bool AudioStream::Seek(std::int64_t milliseconds) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (!m_decoder || !m_decoder->Seek(milliseconds)) return false;
  if (!m_cancelled) m_ended = false;  // a stream that reached its end plays again from the new place
  return true;
}

void AudioStream::Cancel() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_ended = true;
  m_cancelled = true;
  m_onEnd = nullptr;
}

bool AudioStream::Ended() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_ended;
}

std::int64_t AudioStream::LengthMs() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_decoder ? m_decoder->LengthMs() : 0;
}

bool AudioStream::Mix(float* out, int frames) {
  std::function<void()> onEnd;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_ended) return false;
    if (m_paused) return true;
    m_scratch.resize(static_cast<std::size_t>(frames) * 2);
    int done = 0;
    bool rewound = false;  // a file that gives nothing after a rewind ends even when looping
    while (done < frames) {
      int n = m_decoder ? m_decoder->Read(m_scratch.data() + 2 * done, frames - done) : 0;
      if (n > 0) {
        done += n;
        rewound = false;
        continue;
      }
      // Looping fills up the same block: if 512 frames are wanted and the file ends after 300, the
      // other 212 come from its start.
      if (m_loop && !rewound && m_decoder && m_decoder->Seek(0)) {
        rewound = true;
        continue;
      }
      break;
    }
    // Muted sound is still decoded and counted, so it keeps its place in time.
    if (!m_muted) {
      for (int i = 0; i < 2 * done; ++i) out[i] += m_scratch[static_cast<std::size_t>(i)];
    }
    m_framesMixed += static_cast<std::uint64_t>(done);
    if (done == frames) return true;
    m_ended = true;
    // Taken out under the lock but called after it, so that the callback may use this stream
    // without a deadlock.
    onEnd = std::move(m_onEnd);
  }
  if (onEnd) onEnd();
  return false;
}
