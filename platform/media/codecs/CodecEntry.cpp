// The codec module's one exported symbol: the table of its decoders.

#include "platform/media/CodecModule.h"
#include "platform/media/codecs/FfmpegAudioDecoder.h"
#include "platform/media/codecs/FfmpegVideoDecoder.h"
#include "platform/media/codecs/FluidMidiSource.h"

// Hands out one static table, valid while the module is loaded, with the version first and then a
// factory for each kind of backend. C linkage keeps the symbol name plain for lookup.
extern "C" __attribute__((visibility("default"))) const CodecModule* QmCodecModule() {
  static const CodecModule module = {
      kCodecModuleVersion,
      [] () -> AudioDecoderBackend* { return new FfmpegAudioDecoder(); },
      [] () -> VideoDecoderBackend* { return new FfmpegVideoDecoder(); },
      [] () -> MidiSourceBackend* { return NewFluidMidiSource(); },
  };
  return &module;
}
