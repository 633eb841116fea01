#pragma once
// The wave format record of the system's files and sound buffers (18 bytes in
// the file, followed by cbSize extra bytes), and PCM reading for the mixer.

#include <cstddef>
#include <cstdint>

#include "platform/base/WinTypes.h"

constexpr WORD WAVE_FORMAT_PCM = 1;

#pragma pack(push, 1)
// The 16-byte PCM form, as wave files store it.
struct WAVEFORMAT {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
};
struct PCMWAVEFORMAT {
  WAVEFORMAT wf;
  WORD wBitsPerSample;
};

struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(PCMWAVEFORMAT) == 16);
static_assert(sizeof(WAVEFORMATEX) == 18);

using LPWAVEFORMATEX = WAVEFORMATEX*;
using LPCWAVEFORMATEX = const WAVEFORMATEX*;

// PCM the mixer can play: 8 or 16 bits, one or two channels, a sane rate.
bool IsPlayablePcm(const WAVEFORMATEX& format);

// One frame of PCM as stereo floats.
void ReadPcmFrame(const WAVEFORMATEX& format, const std::uint8_t* frame, float* left, float* right);

// The silence byte of a format: 128 for 8-bit sound, 0 otherwise.
inline std::uint8_t SilenceByte(const WAVEFORMATEX& format) { return format.wBitsPerSample == 8 ? 128 : 0; }
