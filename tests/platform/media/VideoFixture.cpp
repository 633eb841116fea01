/*
 * Encodes small test media with the FFmpeg libraries: a sine tone alone, or a tone with flat grey
 * pictures. Both writers take the same path: choose the container, add streams with their
 * encoders, open the file, write the header, push frames through encoder and muxer, flush, and
 * write the trailer. An Output holds the state between these steps and releases it on return, so a
 * failed step just returns false. A file begun before the failure may stay on disk.
 */
#include "tests/platform/media/VideoFixture.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace {

// Width and height must stay even, because the chroma planes are filled at half size.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFps = 25;

// Owns the contexts, the file handle, and the one packet and one frame that both encoders share. A
// frame must be sent before the next one is built in its place.
struct Output {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  // The streams belong to the format context and are freed with it.
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();

  ~Output() {
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format) {
      // Freeing the format context does not close the file, so it is closed first. It is null when
      // a step before avio_open failed.
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
  }

  // Moves the packets that are ready from the encoder to the file. EAGAIN means the encoder wants
  // more input and EOF that it is flushed; both count as success.
  bool Drain(AVCodecContext* codec, AVStream* stream) {
    for (;;) {
      int got = avcodec_receive_packet(codec, packet);
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) return false;
      // The muxer may pick another time base when it writes the header. Picture 5 at 1/25 s, for
      // example, becomes 200 in a stream counting milliseconds.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // The muxer takes over the packet's data and leaves the packet blank, ready for the next
      // round.
      if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
  }
};

AVStream* AddStream(Output& out, AVCodecContext** context, AVCodecID id, bool isVideo) {
  const AVCodec* codec = avcodec_find_encoder(id);
  if (!codec) return nullptr;
  AVStream* stream = avformat_new_stream(out.format, nullptr);
  AVCodecContext* c = avcodec_alloc_context3(codec);
  if (!stream || !c) return nullptr;
  *context = c;
  if (isVideo) {
    c->width = kWidth;
    c->height = kHeight;
    c->time_base = AVRational{1, kFps};
    c->framerate = AVRational{kFps, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // A key picture comes at least every five pictures, a fifth of a second.
    c->gop_size = 5;
    c->bit_rate = 400000;
  } else {
    // Takes the first format the encoder lists. PutSound writes planar float or 16-bit samples, so
    // a codec added here must use one of these.
    c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    c->sample_rate = 44100;
    c->bit_rate = 128000;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    av_channel_layout_copy(&c->ch_layout, &mono);
    c->time_base = AVRational{1, c->sample_rate};
  }
  // Such containers keep the codec's setup data in the file header, not in the packets. The flag
  // must be set before the encoder opens, and the parameters copied after, for that data to reach
  // the stream.
  if (out.format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(c, codec, nullptr) < 0 || avcodec_parameters_from_context(stream->codecpar, c) < 0) return nullptr;
  stream->time_base = c->time_base;
  return stream;
}

// One frame of the tone, in the encoder's sample format (16-bit or planar float).
bool PutSound(Output& out, long sample, int count) {
  const int rate = out.audio->sample_rate;
  AVFrame* f = out.frame;
  // Drops the last block's buffers. The format, layout and count must then be set before
  // av_frame_get_buffer, which sizes the new ones from them.
  av_frame_unref(f);
  f->format = out.audio->sample_fmt;
  f->sample_rate = rate;
  av_channel_layout_copy(&f->ch_layout, &out.audio->ch_layout);
  f->nb_samples = count;
  if (av_frame_get_buffer(f, 0) < 0) return false;
  for (int s = 0; s < count; ++s) {
    // The phase comes from the sample's place in the whole sound, so blocks join without a click.
    // The 16-bit peak is 0.25 * 32767, about 8191.
    double v = 0.25 * std::sin(2 * M_PI * 440.0 * static_cast<double>(sample + s) / rate);
    if (out.audio->sample_fmt == AV_SAMPLE_FMT_FLTP)
      reinterpret_cast<float*>(f->data[0])[s] = static_cast<float>(v);
    else
      reinterpret_cast<int16_t*>(f->data[0])[s] = static_cast<int16_t>(v * 32767);
  }
  // The time base is one sample, so the sample number is the timestamp.
  f->pts = sample;
  return avcodec_send_frame(out.audio, f) >= 0 && out.Drain(out.audio, out.audioStream);
}

}  // namespace

bool WriteTestWma(const std::string& path, int milliseconds) {
  Output out;
  if (avformat_alloc_output_context2(&out.format, nullptr, "asf", path.c_str()) < 0) return false;
  out.audioStream = AddStream(out, &out.audio, AV_CODEC_ID_WMAV2, false);
  if (!out.audioStream) return false;
  if (avio_open(&out.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  if (avformat_write_header(out.format, nullptr) < 0) return false;
  const long total = static_cast<long>(milliseconds) * out.audio->sample_rate / 1000;
  // A frame size of 0 means the encoder takes blocks of any length. Blocks are sent full, so the
  // sound is rounded up: 400 ms is 17640 samples, which blocks of 2048 turn into 18432.
  const int frame = out.audio->frame_size > 0 ? out.audio->frame_size : 1024;
  for (long sample = 0; sample < total; sample += frame)
    if (!PutSound(out, sample, frame)) return false;
  // A null frame starts the flush; the packets the encoder still holds must be written before the
  // trailer.
  avcodec_send_frame(out.audio, nullptr);
  if (!out.Drain(out.audio, out.audioStream)) return false;
  return av_write_trailer(out.format) == 0;
}

bool WriteTestVideo(const std::string& path, const std::string& container, int frames) {
  Output out;
  if (avformat_alloc_output_context2(&out.format, nullptr, container.c_str(), path.c_str()) < 0) return false;
  // Any name but "avi" gets the MPEG-1 and MP2 codecs, and the name itself chooses the FFmpeg
  // muxer.
  bool avi = container == "avi";
  out.videoStream = AddStream(out, &out.video, avi ? AV_CODEC_ID_MPEG4 : AV_CODEC_ID_MPEG1VIDEO, true);
  out.audioStream = AddStream(out, &out.audio, avi ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_MP2, false);
  if (!out.videoStream || !out.audioStream) return false;
  if (avio_open(&out.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  if (avformat_write_header(out.format, nullptr) < 0) return false;

  const int rate = out.audio->sample_rate;
  const int audioFrame = out.audio->frame_size > 0 ? out.audio->frame_size : 1024;
  const long totalSamples = static_cast<long>(frames) * rate / kFps;
  long sample = 0;
  // One round more than there are pictures, so that the sound also covers the last one. A picture
  // lasts 44100 / 25 = 1764 samples; with blocks of 1152, two blocks (2304 samples) go out before
  // picture 1.
  for (int i = 0; i <= frames; ++i) {
    // Sound up to this picture's time, then the picture.
    long until = i == frames ? totalSamples : static_cast<long>(i) * rate / kFps;
    while (sample < until) {
      if (!PutSound(out, sample, audioFrame)) return false;
      sample += audioFrame;
    }
    if (i == frames) break;
    AVFrame* f = out.frame;
    av_frame_unref(f);
    f->format = AV_PIX_FMT_YUV420P;
    f->width = kWidth;
    f->height = kHeight;
    if (av_frame_get_buffer(f, 0) < 0) return false;
    // Rows are linesize bytes apart, which may exceed the width. The luma fits a byte up to
    // picture 56 (254); picture 57 would wrap to 2.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) f->data[0][y * f->linesize[0] + x] = static_cast<uint8_t>(30 + 4 * i);
    // 128 is neutral chroma, so the pictures are pure grey.
    for (int y = 0; y < kHeight / 2; ++y)
      for (int x = 0; x < kWidth / 2; ++x) {
        f->data[1][y * f->linesize[1] + x] = 128;
        f->data[2][y * f->linesize[2] + x] = 128;
      }
    f->pts = i;
    if (avcodec_send_frame(out.video, f) < 0 || !out.Drain(out.video, out.videoStream)) return false;
  }
  avcodec_send_frame(out.video, nullptr);
  avcodec_send_frame(out.audio, nullptr);
  if (!out.Drain(out.video, out.videoStream) || !out.Drain(out.audio, out.audioStream)) return false;
  return av_write_trailer(out.format) == 0;
}
