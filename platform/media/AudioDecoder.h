#pragma once
// Decodes the first audio stream of a file (MP3, WMA, wave, the sound of a
// video; the container is probed by content, whatever the extension) into
// interleaved stereo float frames. The decoding itself is the codec module's.

#include <cstdint>
#include <memory>
#include <string>

class AudioDecoderBackend;

class AudioDecoder {
 public:
  AudioDecoder();
  ~AudioDecoder();
  AudioDecoder(const AudioDecoder&) = delete;
  AudioDecoder& operator=(const AudioDecoder&) = delete;

  // `path` is a file name on disk. An output rate of 0 keeps the file's rate.
  bool Open(const std::string& path, int outputRate);
  void Close();
  bool IsOpen() const;

  // Reads up to `frames` frames; fewer only at the end.
  int Read(float* stereo, int frames);
  bool Seek(std::int64_t milliseconds);

  int OutputRate() const;
  std::int64_t LengthMs() const;

 private:
  std::unique_ptr<AudioDecoderBackend> m_backend;
};
