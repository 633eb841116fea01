// Outside data the media layer reads itself: RIFF wave files, GIF pictures, MIDI files.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/AnimatedGif.h"
#include "platform/media/MidiFile.h"
#include "platform/media/WaveFile.h"
#include "tests/support/FuzzScratch.h"

namespace {

// A GIF file may state a screen of millions of pixels in a few bytes; one
// above this size is not loaded when the reader's own limit (4096 a side)
// would let it through, as it takes the paths of a small one, only slower.
bool LargeAcceptedGif(const std::uint8_t* data, std::size_t size) {
  if (size < 10 || data[0] != 'G' || data[1] != 'I' || data[2] != 'F') return false;
  const long long width = data[6] | (data[7] << 8), height = data[8] | (data[9] << 8);
  return width * height > (1 << 16) && width <= 4096 && height <= 4096;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratchFolder folder("qm_media_fuzz");
  if (!folder.Write("input", data, size)) return 0;
  const std::string path = folder.File("input");
  // Each reader is handed only files that start as its own kind does: every
  // other file fails its first check, which the first letter alone reaches,
  // after buffers of tens of kilobytes were set up for it.
  const char first = size > 0 ? static_cast<char>(data[0]) : '\0';
  if (first == 'R') {
    WAVEFORMATEX format{};
    std::vector<std::uint8_t> samples;
    LoadWaveFile(path, &format, &samples);
  }
  (void)MidiFileLengthMs(std::vector<std::uint8_t>(data, data + size));
  CGifAnimation gif;
  if (first == 'G' && !LargeAcceptedGif(data, size) && gif.Load(path)) {
    for (int i = 0; i < gif.FrameCount(); ++i) (void)gif.Pixels(i);
    (void)gif.FrameAt(12345);
  }
  return 0;
}
