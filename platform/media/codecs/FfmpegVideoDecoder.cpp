/*
 * Shows a file's video stream by time. Open picks the stream and works out the frame length and
 * total length; MoveTo then pulls frames through DecodeNext, and Scale converts the picture MoveTo
 * left in m_current. Times are milliseconds from the stream's start time, so timestamps that begin
 * later still count from 0. One frame is decoded ahead into m_next, since its time tells how long
 * the current one lasts.
 */
#include "platform/media/codecs/FfmpegVideoDecoder.h"

#include <algorithm>

#include "platform/media/codecs/FfmpegAudioDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

// Each release call here accepts a null pointer, so an object whose Open stopped halfway is
// released the same way.
FfmpegVideoDecoder::~FfmpegVideoDecoder() {
  sws_freeContext(m_scaler);
  av_frame_free(&m_current);
  av_frame_free(&m_next);
  av_packet_free(&m_packet);
  avcodec_free_context(&m_codec);
  avformat_close_input(&m_format);
}

bool FfmpegVideoDecoder::Open(const std::string& path) {
  QuietMediaLibraries();
  if (avformat_open_input(&m_format, path.c_str(), nullptr, nullptr) < 0) return false;
  if (avformat_find_stream_info(m_format, nullptr) < 0) return false;
  const AVCodec* decoder = nullptr;
  m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (m_stream < 0 || !decoder) return false;
  AVStream* stream = m_format->streams[m_stream];
  m_codec = avcodec_alloc_context3(decoder);
  if (!m_codec || avcodec_parameters_to_context(m_codec, stream->codecpar) < 0 ||
      avcodec_open2(m_codec, decoder, nullptr) < 0)
    return false;
  m_width = m_codec->width;
  m_height = m_codec->height;
  if (m_width <= 0 || m_height <= 0) return false;
  AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
  // Whole milliseconds, rounded down: 30000/1001 frames a second gives 1001000 / 30000 = 33.
  if (rate.num > 0 && rate.den > 0) m_frameMs = static_cast<long>(1000LL * rate.den / rate.num);
  if (m_frameMs <= 0) m_frameMs = 40;
  m_packet = av_packet_alloc();
  m_current = av_frame_alloc();
  m_next = av_frame_alloc();
  if (!m_packet || !m_current || !m_next) return false;
  if (m_format->duration_estimation_method == AVFMT_DURATION_FROM_STREAM && stream->duration > 0) {
    m_lengthMs = av_rescale_q(stream->duration, stream->time_base, AVRational{1, 1000});
  } else {
    // Streams without a stated length (MPEG) are measured once: the end of their last picture.
    std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    std::int64_t end = 0;
    std::int64_t reorder = 0;  // how far presentation runs behind decoding, for packets that carry only the latter
    while (av_read_frame(m_format, m_packet) >= 0) {
      if (m_packet->stream_index == m_stream) {
        // The largest gap seen so far is kept: with pts 3 ticks ahead of dts, a later packet with
        // only dts 100 counts as 103.
        if (m_packet->pts != AV_NOPTS_VALUE && m_packet->dts != AV_NOPTS_VALUE)
          reorder = std::max(reorder, m_packet->pts - m_packet->dts);
        std::int64_t t = m_packet->pts != AV_NOPTS_VALUE   ? m_packet->pts
                         : m_packet->dts != AV_NOPTS_VALUE ? m_packet->dts + reorder
                                                           : AV_NOPTS_VALUE;
        if (t != AV_NOPTS_VALUE) {
          std::int64_t frame = av_rescale_q(m_frameMs, AVRational{1, 1000}, stream->time_base);
          // In ticks from the stream's start: at 1/90000, t 93600, start 3600 and duration 3600
          // give 93600 ticks, or 1040 ms.
          std::int64_t length = t - start + (m_packet->duration > 0 ? m_packet->duration : frame);
          end = std::max(end, av_rescale_q(length, stream->time_base, AVRational{1, 1000}));
        }
      }
      av_packet_unref(m_packet);
    }
    m_lengthMs = end > 0 ? end : (m_format->duration > 0 ? m_format->duration / 1000 : 0);
    // Measuring has read the file to its end, so go back; when seeking by time fails, rewind the
    // bytes and drop what the demuxer has buffered.
    if (av_seek_frame(m_format, m_stream, start, AVSEEK_FLAG_BACKWARD) < 0) {
      avio_seek(m_format->pb, 0, SEEK_SET);
      avformat_flush(m_format);
    }
  }
  return true;
}

bool FfmpegVideoDecoder::HasFrame() const { return m_currentMs >= 0; }

// Asks the decoder first and feeds it a packet only when it answers EAGAIN, as one packet need not
// yield one frame. At the end of input a null packet makes it hand out the frames it still holds.
bool FfmpegVideoDecoder::DecodeNext(AVFrame* into, std::int64_t* ms) {
  while (!m_decoderDone) {
    int got = avcodec_receive_frame(m_codec, into);
    if (got == 0) {
      std::int64_t pts = into->best_effort_timestamp;
      AVStream* stream = m_format->streams[m_stream];
      std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
      *ms = pts == AV_NOPTS_VALUE ? (m_currentMs < 0 ? 0 : m_currentMs + m_frameMs)
                                  : av_rescale_q(pts - start, stream->time_base, AVRational{1, 1000});
      return true;
    }
    // The end of the stream lands here too; the flag stays set until SeekTo clears it.
    if (got != AVERROR(EAGAIN)) {
      m_decoderDone = true;
      break;
    }
    if (m_inputDone) {
      avcodec_send_packet(m_codec, nullptr);
      continue;
    }
    if (av_read_frame(m_format, m_packet) < 0) {
      m_inputDone = true;
      avcodec_send_packet(m_codec, nullptr);
      continue;
    }
    if (m_packet->stream_index == m_stream) avcodec_send_packet(m_codec, m_packet);
    av_packet_unref(m_packet);
  }
  return false;
}

// Aims for a key frame at or before `ms`, or the stream's start if that fails. The decoder's old
// frames are flushed, and m_currentMs becomes -1, which makes MoveTo decode afresh.
bool FfmpegVideoDecoder::SeekTo(std::int64_t ms) {
  AVStream* stream = m_format->streams[m_stream];
  std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  std::int64_t target = start + av_rescale_q(ms, AVRational{1, 1000}, stream->time_base);
  if (av_seek_frame(m_format, m_stream, target, AVSEEK_FLAG_BACKWARD) < 0 &&
      av_seek_frame(m_format, m_stream, start, AVSEEK_FLAG_BACKWARD) < 0)
    return false;
  avcodec_flush_buffers(m_codec);
  m_inputDone = m_decoderDone = false;
  m_haveNext = false;
  m_currentMs = -1;
  return true;
}

// Steps on while the next frame is due. With frames at 0, 40 and 80, MoveTo(50) on frame 0 swaps
// in 40, keeps 80 waiting and returns true; MoveTo(60) then returns false.
bool FfmpegVideoDecoder::MoveTo(std::int64_t ms) {
  if (!m_codec) return false;
  const std::int64_t before = m_currentMs;
  // Backwards, or far ahead: seek to the key frame before and decode forward.
  if ((m_currentMs >= 0 && ms < m_currentMs) || (m_currentMs >= 0 && ms > m_currentMs + 2000)) SeekTo(ms);
  // No picture yet, or just after a seek: take the first that decodes, whatever its time.
  if (m_currentMs < 0) {
    if (!DecodeNext(m_current, &m_currentMs)) {
      m_currentMs = -1;
      return false;
    }
    m_haveNext = false;
  }
  for (;;) {
    if (!m_haveNext) m_haveNext = DecodeNext(m_next, &m_nextMs);
    if (!m_haveNext || m_nextMs > ms) break;
    std::swap(m_current, m_next);
    m_currentMs = m_nextMs;
    m_haveNext = false;
  }
  return m_currentMs != before;
}

bool FfmpegVideoDecoder::Scale(int width, int height, std::vector<std::uint32_t>* pixels) {
  if (!HasFrame() || width <= 0 || height <= 0) return false;
  // The context is reused while sizes and format stay the same. BGR0 bytes read as a little-endian
  // 32-bit number are 0x00RRGGBB.
  m_scaler =
      sws_getCachedContext(m_scaler, m_current->width, m_current->height, static_cast<AVPixelFormat>(m_current->format),
                           width, height, AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!m_scaler) return false;
  pixels->assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(pixels->data()), nullptr, nullptr, nullptr};
  int strides[4] = {width * 4, 0, 0, 0};
  sws_scale(m_scaler, m_current->data, m_current->linesize, 0, m_current->height, planes, strides);
  return true;
}
