// Outside data the media layer reads itself: RIFF wave files, GIF pictures, MIDI files.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/media/AnimatedGif.h"
#include "platform/media/MidiFile.h"
#include "platform/media/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One file per process, removed when the fuzzer exits.
  static const struct Scratch {
    std::string path = "/tmp/qm_media_fuzz_" + std::to_string(getpid());
    ~Scratch() { std::remove(path.c_str()); }
  } scratch;
  const std::string& path = scratch.path;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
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
