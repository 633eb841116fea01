/*
 * Forwards each call to a codec backend created by the first Open; without a backend the answers
 * are false or 0.
 */
#include "platform/media/AudioDecoder.h"

#include "platform/media/CodecModule.h"

// Constructor and destructor are defined here because unique_ptr needs the complete backend type
// to delete it.
AudioDecoder::AudioDecoder() = default;
AudioDecoder::~AudioDecoder() = default;

// The backend is kept for later files; if none could be made, the next Open tries again.
bool AudioDecoder::Open(const std::string& path, int outputRate) {
  if (!m_backend) m_backend = NewAudioDecoderBackend();
  return m_backend && m_backend->Open(path, outputRate);
}

void AudioDecoder::Close() {
  if (m_backend) m_backend->Close();
}

bool AudioDecoder::IsOpen() const { return m_backend && m_backend->IsOpen(); }

int AudioDecoder::Read(float* stereo, int frames) { return m_backend ? m_backend->Read(stereo, frames) : 0; }

bool AudioDecoder::Seek(std::int64_t milliseconds) { return m_backend && m_backend->Seek(milliseconds); }

int AudioDecoder::OutputRate() const { return m_backend ? m_backend->OutputRate() : 0; }

std::int64_t AudioDecoder::LengthMs() const { return m_backend ? m_backend->LengthMs() : 0; }
