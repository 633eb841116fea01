/*
 * Decides which PCM formats the mixer takes and turns their frames into floats from -1 to just
 * under 1.
 */
#include "platform/media/WaveFormat.h"

#include <cstring>

bool IsPlayablePcm(const WAVEFORMATEX& f) {
  return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
         (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nSamplesPerSec >= 1000 && f.nSamplesPerSec <= 192000 &&
         f.nBlockAlign == f.nChannels * (f.wBitsPerSample / 8);
}

void ReadPcmFrame(const WAVEFORMATEX& f, const std::uint8_t* frame, float* left, float* right) {
  auto sample = [&](int channel) -> float {
    // 8-bit samples are unsigned around 128, so 0 gives -1 and 128 gives 0.
    if (f.wBitsPerSample == 8) return (static_cast<float>(frame[channel]) - 128.0f) / 128.0f;
    std::int16_t v;
    // Copied because the frame may not be aligned for a 16-bit read.
    std::memcpy(&v, frame + 2 * channel, 2);
    return static_cast<float>(v) / 32768.0f;
  };
  *left = sample(0);
  *right = f.nChannels == 2 ? sample(1) : *left;
}
