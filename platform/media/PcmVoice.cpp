/*
 * Plays a block of PCM by walking a fractional read position through it, one step for each output
 * frame, and adding the interpolated samples to the mixer's buffer. The constructor fills the
 * block with silence and fixes the step; callers write samples through Bytes and then start and
 * stop the voice. The playing state, position and gains are shared between the callers and Mix, so
 * each access to them takes m_lock.
 */
#include "platform/media/PcmVoice.h"

#include <cmath>

PcmVoice::PcmVoice(const WAVEFORMATEX& format, std::size_t bytes)
    : m_format(format),
      m_bytes(bytes, SilenceByte(format)),
      m_frameCount(format.nBlockAlign ? bytes / format.nBlockAlign : 0),
      m_step(static_cast<double>(format.nSamplesPerSec) / kMixRate) {}

void PcmVoice::Play(bool loop) {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_loop = loop;
    // A block with no whole frame never starts, which keeps Mix from reading an empty buffer. The
    // position is left alone, so a stopped voice goes on from where it was.
    m_playing = m_frameCount > 0;
  }
  // Called after the inner scope has released m_lock, so the voice's lock is not held inside the
  // mixer.
  AudioMixer::Instance().SourceStarted();
}

void PcmVoice::Stop() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_playing = false;
}

bool PcmVoice::Playing() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_playing;
}

bool PcmVoice::Looping() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_playing && m_loop;
}

DWORD PcmVoice::PlayCursor() {
  std::lock_guard<std::mutex> hold(m_lock);
  // The position is cut to a whole frame before scaling, so the cursor stays on a frame boundary:
  // position 10.7 with 4-byte frames gives 40, not 42.
  return static_cast<DWORD>(static_cast<std::size_t>(m_position) * m_format.nBlockAlign);
}

void PcmVoice::SetGain(float left, float right) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_gainLeft = left;
  m_gainRight = right;
}

bool PcmVoice::Mix(float* out, int frames) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (!m_playing) return true;
  const std::uint8_t* data = m_bytes.data();
  const std::size_t align = m_format.nBlockAlign;
  int mixed = 0;
  for (int i = 0; i < frames; ++i) {
    if (m_position >= static_cast<double>(m_frameCount)) {
      if (!m_loop) {
        m_playing = false;
        m_position = 0;
        break;
      }
      // Subtracting the length rather than setting 0 keeps the fraction, so a loop does not drift:
      // 100.5 in a block of 100 frames becomes 0.5.
      m_position -= static_cast<double>(m_frameCount);
    }
    std::size_t index = static_cast<std::size_t>(m_position);
    // The last frame blends into the first when looping, for a seamless join, and into itself
    // otherwise, so nothing past the end is read.
    std::size_t nextIndex = index + 1 < m_frameCount ? index + 1 : (m_loop ? 0 : index);
    double t = m_position - static_cast<double>(index);
    float l0, r0, l1, r1;
    ReadPcmFrame(m_format, data + index * align, &l0, &r0);
    ReadPcmFrame(m_format, data + nextIndex * align, &l1, &r1);
    out[2 * i] += static_cast<float>(l0 + (l1 - l0) * t) * m_gainLeft;
    out[2 * i + 1] += static_cast<float>(r0 + (r1 - r0) * t) * m_gainRight;
    m_position += m_step;
    ++mixed;
  }
  m_framesMixed += static_cast<std::uint64_t>(mixed);
  return true;
}
