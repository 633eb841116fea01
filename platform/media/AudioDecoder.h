#pragma once
// Decodes the first audio stream of a file (MP3, WMA, wave, the sound of a
// video; the container is probed by content, whatever the extension) into
// interleaved stereo float frames.

#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct SwrContext;
struct AVPacket;
struct AVFrame;

class AudioDecoder {
 public:
  AudioDecoder() = default;
  ~AudioDecoder();
  AudioDecoder(const AudioDecoder&) = delete;
  AudioDecoder& operator=(const AudioDecoder&) = delete;

  // `path` is a file name on disk. An output rate of 0 keeps the file's rate.
  bool Open(const std::string& path, int outputRate);
  void Close();
  bool IsOpen() const { return m_codec != nullptr; }

  // Reads up to `frames` frames; fewer only at the end.
  int Read(float* stereo, int frames);
  bool Seek(std::int64_t milliseconds);

  int OutputRate() const { return m_outputRate; }
  std::int64_t LengthMs() const { return m_lengthMs; }

 private:
  bool DecodeMore();

  AVFormatContext* m_format = nullptr;
  AVCodecContext* m_codec = nullptr;
  SwrContext* m_resampler = nullptr;
  AVPacket* m_packet = nullptr;
  AVFrame* m_frame = nullptr;
  int m_stream = -1;
  int m_outputRate = 0;
  std::int64_t m_lengthMs = 0;
  std::int64_t m_seekTargetMs = -1;  // samples before it are dropped after a seek
  bool m_inputDone = false;
  bool m_decoderDone = false;
  std::vector<float> m_pending;
  std::size_t m_pendingRead = 0;
};

// Quiet FFmpeg's console messages once.
void QuietMediaLibraries();
