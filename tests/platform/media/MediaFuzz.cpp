// Outside data the media layer reads itself: RIFF wave files, GIF pictures, MIDI files.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/AnimatedGif.h"
#include "platform/media/MidiFile.h"
#include "platform/media/WaveFile.h"
#include "tests/support/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratchFolder folder("qm_media_fuzz");
  if (!folder.Write("input", data, size)) return 0;
  const std::string path = folder.File("input");
  WAVEFORMATEX format{};
  std::vector<std::uint8_t> samples;
  LoadWaveFile(path, &format, &samples);
  (void)MidiFileLengthMs(std::vector<std::uint8_t>(data, data + size));
  CGifAnimation gif;
  if (gif.Load(path)) {
    for (int i = 0; i < gif.FrameCount(); ++i) (void)gif.Pixels(i);
    (void)gif.FrameAt(12345);
  }
  return 0;
}
