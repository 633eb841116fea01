#pragma once
// Decodes the video stream of a file frame by frame and gives the picture
// that shows at a time, scaled to a size as 0x00RRGGBB pixels. The decoding
// itself is the codec module's.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VideoDecoderBackend;

class VideoDecoder {
 public:
  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // `path` is a file name on disk. False when the file has no video stream.
  bool Open(const std::string& path);
  int Width() const;
  int Height() const;
  std::int64_t LengthMs() const;
  // Milliseconds per frame, from the stream's frame rate.
  long FrameMs() const;

  // Makes the frame that shows at `ms` current; true when it changed.
  bool MoveTo(std::int64_t ms);
  bool HasFrame() const;
  std::int64_t FrameTimeMs() const;
  // The current frame scaled to width × height.
  bool Scale(int width, int height, std::vector<std::uint32_t>* pixels);

 private:
  std::unique_ptr<VideoDecoderBackend> m_backend;
};
