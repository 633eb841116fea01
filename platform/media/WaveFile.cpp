/*
 * Walks the chunks of a RIFF WAVE file in order: into the WAVE form, through "fmt ", out again,
 * then into "data". Each step depends on the file position the one before left, and a failure at
 * any step falls through to the single close at the end.
 */
#include "platform/media/WaveFile.h"

#include <algorithm>

#include "platform/media/Mmio.h"

bool LoadWaveFile(const std::string& path, WAVEFORMATEX* format, std::vector<std::uint8_t>* data) {
  HMMIO file = mmioOpen(path.c_str(), nullptr, MMIO_READ | MMIO_ALLOCBUF);
  if (!file) return false;
  bool ok = false;
  MMCKINFO riff{}, chunk{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
  if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) == 0 && mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) == 0 &&
      chunk.cksize >= 16) {
    *format = WAVEFORMATEX{};
    // Reads at most the 18 bytes of the struct: a 16-byte chunk leaves cbSize at the zero set
    // above, and a 40-byte one is cut to 18, with the ascend skipping the rest.
    LONG want = static_cast<LONG>(std::min<DWORD>(chunk.cksize, sizeof(WAVEFORMATEX)));
    if (mmioRead(file, reinterpret_cast<char*>(format), want) == want && mmioAscend(file, &chunk, 0) == 0) {
      if (format->wFormatTag == WAVE_FORMAT_PCM) format->cbSize = 0;
      chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
      if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) == 0) {
        // A size from the file is believed only as far as the file reaches.
        LONG here = mmioSeek(file, 0, SEEK_CUR);
        LONG end = mmioSeek(file, 0, SEEK_END);
        mmioSeek(file, here, SEEK_SET);
        // With data at 44 in a file of 544 bytes, a stated size of 1000 becomes 500. The
        // difference is clamped at 0 before the cast, as a negative one would turn into a huge
        // size.
        DWORD size = std::min<DWORD>(chunk.cksize, static_cast<DWORD>(std::max<LONG>(end - here, 0)));
        data->resize(size);
        LONG got = mmioRead(file, reinterpret_cast<char*>(data->data()), static_cast<LONG>(size));
        if (got >= 0) {
          data->resize(static_cast<std::size_t>(got));  // a file cut short plays what it has
          ok = true;
        }
      }
    }
  }
  mmioClose(file, 0);
  return ok;
}
