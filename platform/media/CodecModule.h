#pragma once
// The decoders that need FFmpeg and FluidSynth live in a module of their own
// ("qm_codecs.so"), loaded the first time a sound, a video or a tune is
// opened: the program starts without loading those libraries, which would
// cost more than the rest of start-up together.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/AudioMixer.h"

// Decodes the first audio stream of a file into interleaved stereo float frames.
class AudioDecoderBackend {
 public:
  virtual ~AudioDecoderBackend() = default;
  virtual bool Open(const std::string& path, int outputRate) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual int Read(float* stereo, int frames) = 0;
  virtual bool Seek(std::int64_t milliseconds) = 0;
  virtual int OutputRate() const = 0;
  virtual std::int64_t LengthMs() const = 0;
};

// Decodes the video stream of a file and scales the frame that shows at a time.
class VideoDecoderBackend {
 public:
  virtual ~VideoDecoderBackend() = default;
  virtual bool Open(const std::string& path) = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual std::int64_t LengthMs() const = 0;
  virtual long FrameMs() const = 0;
  virtual bool MoveTo(std::int64_t ms) = 0;
  virtual bool HasFrame() const = 0;
  virtual std::int64_t FrameTimeMs() const = 0;
  virtual bool Scale(int width, int height, std::vector<std::uint32_t>* pixels) = 0;
};

// A MIDI file played by a General MIDI synthesiser at the mixer's pace.
class MidiSourceBackend : public AudioSource {
 public:
  // `nativePath` is a file name on disk.
  virtual bool Load(const std::string& nativePath) = 0;
  virtual void SetOnEnd(std::function<void()> onEnd) = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual void Rewind() = 0;
  virtual bool Playing() = 0;
  virtual long PositionMs() = 0;
};

// The module's one entry point, "QmCodecModule", returns this table.
struct CodecModule {
  int version;
  AudioDecoderBackend* (*newAudioDecoder)();
  VideoDecoderBackend* (*newVideoDecoder)();
  MidiSourceBackend* (*newMidiSource)();
};
constexpr int kCodecModuleVersion = 1;

// Loads the module once (beside the executable, else in the build folder);
// null when it cannot be loaded, and then nothing decodes.
const CodecModule* Codecs();
std::unique_ptr<AudioDecoderBackend> NewAudioDecoderBackend();
std::unique_ptr<VideoDecoderBackend> NewVideoDecoderBackend();
std::shared_ptr<MidiSourceBackend> NewMidiSource();
