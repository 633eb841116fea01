#pragma once
// Decodes the video stream of a file frame by frame and gives the picture
// that shows at a time, scaled to a size as 0x00RRGGBB pixels.

#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

class VideoDecoder {
 public:
  VideoDecoder() = default;
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // `path` is a file name on disk. False when the file has no video stream.
  bool Open(const std::string& path);
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  std::int64_t LengthMs() const { return m_lengthMs; }
  // Milliseconds per frame, from the stream's frame rate.
  long FrameMs() const { return m_frameMs; }

  // Makes the frame that shows at `ms` current; true when it changed.
  bool MoveTo(std::int64_t ms);
  bool HasFrame() const;
  std::int64_t FrameTimeMs() const { return m_currentMs; }
  // The current frame scaled to width × height.
  bool Scale(int width, int height, std::vector<std::uint32_t>* pixels);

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
