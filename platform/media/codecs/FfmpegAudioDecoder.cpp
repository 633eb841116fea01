/*
 * Decodes the best audio stream of a file to interleaved stereo floats at a chosen rate. Read
 * copies from m_pending and calls DecodeMore when it runs dry; DecodeMore takes packets through
 * the decoder and the resampler and appends the result. m_pendingRead is the index of the next
 * unread float, two for each frame. Seek jumps to an earlier point and leaves a target time, by
 * which DecodeMore trims the sound before it.
 */
#include "platform/media/codecs/FfmpegAudioDecoder.h"

#include <algorithm>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

void QuietMediaLibraries() {
  static std::once_flag once;
  // The log level is global to the process, so it is set just once.
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

FfmpegAudioDecoder::~FfmpegAudioDecoder() { Close(); }

// The FFmpeg free calls accept null and reset their pointers, so this works on a half-opened
// decoder, and repeatedly.
void FfmpegAudioDecoder::Close() {
  swr_free(&m_resampler);
  avcodec_free_context(&m_codec);
  avformat_close_input(&m_format);
  av_packet_free(&m_packet);
  av_frame_free(&m_frame);
  m_stream = -1;
  m_pending.clear();
  m_pendingRead = 0;
  m_inputDone = m_decoderDone = false;
  m_lengthMs = 0;
}

bool FfmpegAudioDecoder::Open(const std::string& path, int outputRate) {
  Close();
  QuietMediaLibraries();
  if (avformat_open_input(&m_format, path.c_str(), nullptr, nullptr) < 0) return false;
  if (avformat_find_stream_info(m_format, nullptr) < 0) {
    Close();
    return false;
  }
  const AVCodec* decoder = nullptr;
  m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  if (m_stream < 0 || !decoder) {
    Close();
    return false;
  }
  AVStream* stream = m_format->streams[m_stream];
  m_codec = avcodec_alloc_context3(decoder);
  // A rate of zero is refused here because DecodeMore divides by it.
  if (!m_codec || avcodec_parameters_to_context(m_codec, stream->codecpar) < 0 ||
      avcodec_open2(m_codec, decoder, nullptr) < 0 || m_codec->sample_rate <= 0) {
    Close();
    return false;
  }
  m_outputRate = outputRate > 0 ? outputRate : m_codec->sample_rate;
  // Some files give only a channel count; the resampler needs a real layout, so the usual one for
  // that count is used.
  if (m_codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&m_codec->ch_layout, m_codec->ch_layout.nb_channels);
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  if (swr_alloc_set_opts2(&m_resampler, &stereo, AV_SAMPLE_FMT_FLT, m_outputRate, &m_codec->ch_layout,
                          m_codec->sample_fmt, m_codec->sample_rate, 0, nullptr) < 0 ||
      swr_init(m_resampler) < 0) {
    Close();
    return false;
  }
  m_packet = av_packet_alloc();
  m_frame = av_frame_alloc();
  if (!m_packet || !m_frame) {
    Close();
    return false;
  }
  if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
    // Stream durations count in the stream's time base: 88200 ticks of 1/44100 s give 2000 ms. The
    // container's duration below is in microseconds.
    m_lengthMs = av_rescale_q(stream->duration, stream->time_base, AVRational{1, 1000});
  } else if (m_format->duration > 0) {
    m_lengthMs = m_format->duration / 1000;
  }
  return true;
}

// Decodes one more frame (or flushes the resampler at the end) into m_pending.
bool FfmpegAudioDecoder::DecodeMore() {
  // Output is asked for first, and a packet is fed only when the decoder reports that it needs
  // input.
  while (!m_decoderDone) {
    int got = avcodec_receive_frame(m_codec, m_frame);
    if (got == 0) {
      std::int64_t dropFrames = 0;
      if (m_seekTargetMs >= 0 && m_frame->pts != AV_NOPTS_VALUE) {
        AVStream* stream = m_format->streams[m_stream];
        std::int64_t first = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        std::int64_t startMs = av_rescale_q(m_frame->pts - first, stream->time_base, AVRational{1, 1000});
        std::int64_t endMs = startMs + static_cast<std::int64_t>(m_frame->nb_samples) * 1000 / m_codec->sample_rate;
        // A frame wholly before the target is skipped before it reaches the resampler.
        if (endMs <= m_seekTargetMs) {
          av_frame_unref(m_frame);
          continue;
        }
        // For a target of 1010 ms, a frame from 1000 to 1023 ms at an output rate of 44100 drops
        // 10 ms, or 441 output frames.
        dropFrames = std::max<std::int64_t>(0, (m_seekTargetMs - startMs) * m_outputRate / 1000);
      }
      m_seekTargetMs = -1;
      int outMax = swr_get_out_samples(m_resampler, m_frame->nb_samples);
      if (outMax <= 0) outMax = m_frame->nb_samples * 4 + 64;
      std::size_t base = m_pending.size();
      // Room is made for the largest possible output, then cut back to what the conversion gave;
      // an error counts as nothing.
      m_pending.resize(base + static_cast<std::size_t>(outMax) * 2);
      auto* out = reinterpret_cast<std::uint8_t*>(m_pending.data() + base);
      int n = swr_convert(m_resampler, &out, outMax, const_cast<const std::uint8_t**>(m_frame->extended_data),
                          m_frame->nb_samples);
      m_pending.resize(base + static_cast<std::size_t>(std::max(n, 0)) * 2);
      av_frame_unref(m_frame);
      // The resampler may hand back fewer frames than are to be dropped, so the index is capped at
      // the end of the buffer. If nothing is left to read, decoding goes on.
      m_pendingRead = std::min(m_pending.size(), m_pendingRead + static_cast<std::size_t>(dropFrames) * 2);
      if (m_pendingRead < m_pending.size()) return true;
      continue;
    }
    if (got == AVERROR_EOF) {
      m_decoderDone = true;
      break;
    }
    if (got != AVERROR(EAGAIN)) {
      m_decoderDone = true;
      break;
    }
    if (m_inputDone) {
      avcodec_send_packet(m_codec, nullptr);
      continue;
    }
    int read = av_read_frame(m_format, m_packet);
    if (read < 0) {
      m_inputDone = true;
      // A null packet puts the decoder into draining: it gives out the frames it still holds and
      // then AVERROR_EOF.
      avcodec_send_packet(m_codec, nullptr);
      continue;
    }
    if (m_packet->stream_index == m_stream) avcodec_send_packet(m_codec, m_packet);  // a bad packet is skipped
    // The packet is reused for each read, so its data must be released whether or not it belonged
    // to this stream.
    av_packet_unref(m_packet);
  }
  // The resampler keeps a few samples back until it is flushed.
  int outMax = 4096;
  std::size_t base = m_pending.size();
  m_pending.resize(base + static_cast<std::size_t>(outMax) * 2);
  auto* out = reinterpret_cast<std::uint8_t*>(m_pending.data() + base);
  int n = swr_convert(m_resampler, &out, outMax, nullptr, 0);
  m_pending.resize(base + static_cast<std::size_t>(std::max(n, 0)) * 2);
  // Once the decoder is done, further calls come straight here, and the first flush that yields
  // nothing returns false and ends Read.
  return n > 0;
}

int FfmpegAudioDecoder::Read(float* stereo, int frames) {
  if (!m_codec) return 0;
  int done = 0;
  while (done < frames) {
    std::size_t available = (m_pending.size() - m_pendingRead) / 2;
    if (available == 0) {
      // Cleared only when all has been read, so the buffer does not grow over the length of the
      // file.
      m_pending.clear();
      m_pendingRead = 0;
      if (!DecodeMore()) break;
      continue;
    }
    std::size_t n = std::min<std::size_t>(available, static_cast<std::size_t>(frames - done));
    std::memcpy(stereo + 2 * done, m_pending.data() + m_pendingRead, n * 2 * sizeof(float));
    m_pendingRead += n * 2;
    done += static_cast<int>(n);
  }
  // Fewer frames than asked for means that the sound has ended.
  return done;
}

bool FfmpegAudioDecoder::Seek(std::int64_t milliseconds) {
  if (!m_codec) return false;
  AVStream* stream = m_format->streams[m_stream];
  std::int64_t first = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  std::int64_t target =
      first + av_rescale_q(std::max<std::int64_t>(milliseconds, 0), AVRational{1, 1000}, stream->time_base);
  // The backward flag lands at or before the target, so that the exact start can be reached by
  // dropping sound. A failed seek leaves the buffers and flags untouched.
  if (av_seek_frame(m_format, m_stream, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
  // Flushing also takes the decoder out of draining, so seeking works after the end was reached.
  avcodec_flush_buffers(m_codec);
  // Restarting the resampler discards samples it held from the old position, which would otherwise
  // sound at the new one.
  swr_close(m_resampler);
  swr_init(m_resampler);
  m_pending.clear();
  m_pendingRead = 0;
  m_inputDone = m_decoderDone = false;
  // A negative time seeks to the start and, as DecodeMore tests for 0 or more, turns trimming off.
  m_seekTargetMs = milliseconds;
  return true;
}
