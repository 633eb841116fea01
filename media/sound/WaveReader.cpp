// Reading wave files for the sound engine: the RIFF WAVE header, the format
// (with the extra bytes of formats other than PCM), the data chunk, and the
// samples through the file's i/o buffer.

#include <cstring>
#include <new>

#include "media/sound/DDSound.h"

namespace {

constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFmt = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');

// The rate of 192 kHz 8-channel 32-bit sound: anything above is not a sound
// file the engine could stream in a two-second buffer.
constexpr DWORD kMostBytesPerSecond = 192000 * 8 * 4;

}  // namespace

DWORD CDDSound::OpenWave(const CString& path, WaveIn* wave) {
  CloseWave(wave);
  HMMIO file = mmioOpen(path, nullptr, MMIO_READ | MMIO_ALLOCBUF);
  if (!file) return kWaveCannotOpen;
  auto fail = [&](DWORD code) {
    mmioClose(file, 0);
    wave->format.clear();
    return code;
  };
  MMCKINFO riff{};
  if (mmioDescend(file, &riff, nullptr, 0) != 0 || riff.ckid != FOURCC_RIFF || riff.fccType != kWave)
    return fail(kWaveNotWave);
  MMCKINFO fmt{};
  fmt.ckid = kFmt;
  if (mmioDescend(file, &fmt, &riff, MMIO_FINDCHUNK) != 0 || fmt.cksize < 16) return fail(kWaveNotWave);
  WAVEFORMATEX pcm{};
  if (mmioRead(file, reinterpret_cast<char*>(&pcm), 16) != 16) return fail(kWaveReadFailed);
  WORD extra = 0;
  if (pcm.wFormatTag != WAVE_FORMAT_PCM) {
    if (mmioRead(file, reinterpret_cast<char*>(&extra), 2) != 2) return fail(kWaveReadFailed);
  }
  try {
    wave->format.assign(sizeof(WAVEFORMATEX) + extra, 0);
  } catch (const std::bad_alloc&) {
    return fail(kWaveNoMemory);
  }
  pcm.cbSize = extra;
  std::memcpy(wave->format.data(), &pcm, sizeof(WAVEFORMATEX));
  if (extra > 0 &&
      mmioRead(file, reinterpret_cast<char*>(wave->format.data() + sizeof(WAVEFORMATEX)), extra) != extra)
    return fail(kWaveNotWave);
  // The streaming buffer's size comes from these: a zero or absurd rate would
  // make a buffer of nothing or of gigabytes.
  if (pcm.nAvgBytesPerSec == 0 || pcm.nBlockAlign == 0 || pcm.nAvgBytesPerSec > kMostBytesPerSecond ||
      pcm.nAvgBytesPerSec % pcm.nBlockAlign != 0)
    return fail(kWaveNotWave);
  if (mmioAscend(file, &fmt, 0) != 0) return fail(kWaveReadFailed);
  wave->file = file;
  wave->riff = riff;
  return 0;
}

DWORD CDDSound::FindDataChunk(WaveIn* wave) {
  if (!wave->file) return kWaveCannotOpen;
  if (mmioSeek(wave->file, static_cast<LONG>(wave->riff.dwDataOffset + 4), SEEK_SET) < 0) return kWaveReadFailed;
  wave->data = MMCKINFO{};
  wave->data.ckid = kData;
  if (mmioDescend(wave->file, &wave->data, &wave->riff, MMIO_FINDCHUNK) != 0) return kWaveNotWave;
  wave->dataSize = wave->data.cksize;
  return 0;
}

DWORD CDDSound::ReadData(WaveIn* wave, DWORD size, std::uint8_t* out, DWORD* read) {
  *read = 0;
  if (!wave->file) return kWaveReadFailed;
  if (size > wave->data.cksize) size = wave->data.cksize;
  wave->data.cksize -= size;
  MMIOINFO info{};
  if (mmioGetInfo(wave->file, &info, 0) != 0) return kWaveReadFailed;
  DWORD done = 0;
  DWORD result = 0;
  while (done < size) {
    if (info.pchNext == info.pchEndRead) {
      if (mmioAdvance(wave->file, &info, MMIO_READ) != 0) {
        result = kWaveReadFailed;
        break;
      }
      if (info.pchNext == info.pchEndRead) {
        result = kWaveEndsEarly;
        break;
      }
    }
    DWORD run = static_cast<DWORD>(info.pchEndRead - info.pchNext);
    if (run > size - done) run = size - done;
    std::memcpy(out + done, info.pchNext, run);
    info.pchNext += run;
    done += run;
  }
  mmioSetInfo(wave->file, &info, 0);
  if (result != 0) wave->data.cksize = 0;  // nothing more will come
  *read = done;
  return result;
}

void CDDSound::CloseWave(WaveIn* wave) {
  if (wave->file) mmioClose(wave->file, 0);
  wave->file = nullptr;
  wave->format.clear();
  wave->data = MMCKINFO{};
  wave->dataSize = 0;
}
