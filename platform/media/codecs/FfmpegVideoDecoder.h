#pragma once
// The codec module's video decoder, on FFmpeg: the video stream of a file
// frame by frame, the picture that shows at a time scaled as 0x00RRGGBB pixels.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/CodecModule.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

class FfmpegVideoDecoder : public VideoDecoderBackend {
 public:
  FfmpegVideoDecoder() = default;
  ~FfmpegVideoDecoder() override;
  FfmpegVideoDecoder(const FfmpegVideoDecoder&) = delete;
  FfmpegVideoDecoder& operator=(const FfmpegVideoDecoder&) = delete;

  // `path` is a file name on disk. False when the file has no video stream.
  bool Open(const std::string& path) override;
  int Width() const override { return m_width; }
  int Height() const override { return m_height; }
  std::int64_t LengthMs() const override { return m_lengthMs; }
  // Milliseconds per frame, from the stream's frame rate.
  long FrameMs() const override { return m_frameMs; }

  // Makes the frame that shows at `ms` current; true when it changed.
  bool MoveTo(std::int64_t ms) override;
  bool HasFrame() const override;
  std::int64_t FrameTimeMs() const override { return m_currentMs; }
  // The current frame scaled to width × height.
  bool Scale(int width, int height, std::vector<std::uint32_t>* pixels) override;

 private:
  bool DecodeNext(AVFrame* into, std::int64_t* ms);
  bool SeekTo(std::int64_t ms);

  AVFormatContext* m_format = nullptr;
  AVCodecContext* m_codec = nullptr;
  AVPacket* m_packet = nullptr;
  AVFrame* m_current = nullptr;
  AVFrame* m_next = nullptr;
  SwsContext* m_scaler = nullptr;
  int m_stream = -1;
  int m_width = 0;
  int m_height = 0;
  long m_frameMs = 40;
  std::int64_t m_lengthMs = 0;
  std::int64_t m_currentMs = -1;
  std::int64_t m_nextMs = -1;
  bool m_haveNext = false;
  bool m_inputDone = false;
  bool m_decoderDone = false;
};
