/*
 * Forwards each call to a backend from the codec module, which Open creates anew each time.
 * Without a backend the queries give fixed defaults and the actions return false.
 */
#include "platform/media/VideoDecoder.h"

#include "platform/media/CodecModule.h"

VideoDecoder::VideoDecoder() = default;
// Defined here because destroying the unique_ptr needs the full backend type, which the header
// only declares.
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::string& path) {
  m_backend = NewVideoDecoderBackend();
  return m_backend && m_backend->Open(path);
}

int VideoDecoder::Width() const { return m_backend ? m_backend->Width() : 0; }
int VideoDecoder::Height() const { return m_backend ? m_backend->Height() : 0; }
std::int64_t VideoDecoder::LengthMs() const { return m_backend ? m_backend->LengthMs() : 0; }
// The default of 40 ms means 25 frames a second, so callers do not get a zero interval.
long VideoDecoder::FrameMs() const { return m_backend ? m_backend->FrameMs() : 40; }
bool VideoDecoder::MoveTo(std::int64_t ms) { return m_backend && m_backend->MoveTo(ms); }
bool VideoDecoder::HasFrame() const { return m_backend && m_backend->HasFrame(); }
std::int64_t VideoDecoder::FrameTimeMs() const { return m_backend ? m_backend->FrameTimeMs() : -1; }

bool VideoDecoder::Scale(int width, int height, std::vector<std::uint32_t>* pixels) {
  return m_backend && m_backend->Scale(width, height, pixels);
}
