#pragma once
// The codec module's audio decoder, on FFmpeg: the first audio stream of a
// file, its container probed by content, resampled to stereo float frames.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/CodecModule.h"

struct AVFormatContext;
struct AVCodecContext;
struct SwrContext;
struct AVPacket;
struct AVFrame;

class FfmpegAudioDecoder : public AudioDecoderBackend {
 public:
  FfmpegAudioDecoder() = default;
  ~FfmpegAudioDecoder() override;
  FfmpegAudioDecoder(const FfmpegAudioDecoder&) = delete;
  FfmpegAudioDecoder& operator=(const FfmpegAudioDecoder&) = delete;

  // `path` is a file name on disk. An output rate of 0 keeps the file's rate.
  bool Open(const std::string& path, int outputRate) override;
  void Close() override;
  bool IsOpen() const override { return m_codec != nullptr; }

  // Reads up to `frames` frames; fewer only at the end.
  int Read(float* stereo, int frames) override;
  bool Seek(std::int64_t milliseconds) override;

  int OutputRate() const override { return m_outputRate; }
  std::int64_t LengthMs() const override { return m_lengthMs; }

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
