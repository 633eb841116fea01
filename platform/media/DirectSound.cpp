/*
 * Plays application sound buffers through the mixer behind the DirectSound interfaces.
 * DirectSoundCreate starts the mixer and gives a device, which makes buffers once a cooperative
 * level is set. A secondary buffer wraps a voice it shares with the mixer: the caller writes
 * samples straight into the voice's memory through Lock, and Play, Stop and the gains act on that
 * voice. A primary buffer only remembers its format and whether it plays.
 */
#include "platform/media/DirectSound.h"

#include <algorithm>
#include <memory>
#include <new>

#include "platform/media/AudioMixer.h"
#include "platform/media/PcmVoice.h"

const GUID IID_IDirectSoundNotify = {0xB0210783, 0x89CD, 0x11D0, {0xAF, 0x08, 0x00, 0xA0, 0xC9, 0x25, 0xCD, 0x16}};

// The classes here offer no further interface, so a query clears the caller's pointer and fails.
HRESULT DirectSoundObject::QueryInterface(REFIID, void** object) {
  if (object) *object = nullptr;
  return E_NOINTERFACE;
}

namespace {

// The primary buffer stands for the device's own output: it takes a format
// and Play/Stop, and the mixer does the rest.
class PrimaryBuffer : public IDirectSoundBuffer {
 public:
  HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override {
    if (play) *play = 0;
    if (write) *write = 0;
    return DS_OK;
  }
  HRESULT GetStatus(DWORD* status) override {
    if (!status) return DSERR_INVALIDPARAM;
    *status = m_playing ? DSBSTATUS_PLAYING | DSBSTATUS_LOOPING : 0;
    return DS_OK;
  }
  HRESULT SetFormat(LPCWAVEFORMATEX format) override {
    if (!format || !IsPlayablePcm(*format)) return DSERR_BADFORMAT;
    m_format = *format;
    return DS_OK;
  }
  HRESULT Lock(DWORD, DWORD, void**, DWORD*, void**, DWORD*, DWORD) override { return DSERR_PRIOLEVELNEEDED; }
  HRESULT Unlock(void*, DWORD, void*, DWORD) override { return DSERR_INVALIDCALL; }
  HRESULT Play(DWORD, DWORD, DWORD) override {
    m_playing = true;
    return DS_OK;
  }
  HRESULT Stop() override {
    m_playing = false;
    return DS_OK;
  }
  HRESULT SetVolume(LONG) override { return DS_OK; }
  HRESULT SetPan(LONG) override { return DS_OK; }

 private:
  // The fields must agree with each other: 2 channels of 16 bits make 4 bytes a frame, and 22050
  // frames make 88200 bytes a second.
  WAVEFORMATEX m_format{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
  bool m_playing = false;
};

class SecondaryBuffer : public IDirectSoundBuffer {
 public:
  SecondaryBuffer(DWORD flags, const WAVEFORMATEX& format, DWORD bytes)
      : m_flags(flags), m_voice(std::make_shared<PcmVoice>(format, bytes)) {
    AudioMixer::Instance().Add(m_voice);
  }
  // The mixer was given a share of the voice, so letting go of m_voice alone would not take it out
  // of the mix.
  ~SecondaryBuffer() override { AudioMixer::Instance().Remove(m_voice.get()); }

  HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override {
    DWORD cursor = m_voice->PlayCursor();
    if (play) *play = cursor;
    if (write) {
      DWORD ahead = 0;
      if (m_voice->Playing()) {
        const WAVEFORMATEX& f = m_voice->Format();
        // Rounded down to whole frames so that the write cursor does not fall inside one: 88200
        // bytes a second give 882, and with 4 bytes a frame that becomes 880.
        ahead = f.nAvgBytesPerSec / 100 / f.nBlockAlign * f.nBlockAlign;  // about 10 ms
      }
      *write = static_cast<DWORD>((cursor + ahead) % m_voice->Size());
    }
    return DS_OK;
  }
  HRESULT GetStatus(DWORD* status) override {
    if (!status) return DSERR_INVALIDPARAM;
    *status = 0;
    if (m_voice->Playing()) *status |= DSBSTATUS_PLAYING;
    if (m_voice->Looping()) *status |= DSBSTATUS_LOOPING;
    return DS_OK;
  }
  HRESULT SetFormat(LPCWAVEFORMATEX) override { return DSERR_INVALIDCALL; }

  // Hands out the voice's own memory, in two parts when the range runs past the end of the ring.
  // With a buffer of 1000 bytes, offset 900 and length 300 give 100 bytes at 900 and 200 bytes at
  // the start.
  HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
               DWORD flags) override {
    const DWORD size = static_cast<DWORD>(m_voice->Size());
    if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
    // Replaces the caller's offset. The flag for the entire buffer is looked at afterwards, so it
    // wins when both are set.
    if (flags & DSBLOCK_FROMWRITECURSOR) GetCurrentPosition(nullptr, &offset);
    if (flags & DSBLOCK_ENTIREBUFFER) {
      offset = 0;
      bytes = size;
    }
    if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
    std::uint8_t* base = m_voice->Bytes();
    DWORD first = std::min(bytes, size - offset);
    *part1 = base + offset;
    *bytes1 = first;
    if (bytes > first && !part2) return DSERR_INVALIDPARAM;
    if (part2) *part2 = bytes > first ? base : nullptr;
    if (bytes2) *bytes2 = bytes - first;
    return DS_OK;
  }
  // There is nothing to copy back, since the caller wrote into the voice's own bytes.
  HRESULT Unlock(void*, DWORD, void*, DWORD) override { return DS_OK; }

  HRESULT Play(DWORD, DWORD, DWORD flags) override {
    m_voice->Play((flags & DSBPLAY_LOOPING) != 0);
    return DS_OK;
  }
  HRESULT Stop() override {
    m_voice->Stop();
    return DS_OK;
  }
  HRESULT SetVolume(LONG volume) override {
    // Volume and pan can be changed only if the buffer was created with the matching control flag.
    if (!(m_flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    m_volume = volume;
    ApplyGain();
    return DS_OK;
  }
  HRESULT SetPan(LONG pan) override {
    if (!(m_flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
    m_pan = pan;
    ApplyGain();
    return DS_OK;
  }

  std::uint64_t FramesMixed() const { return m_voice->FramesMixed(); }

 private:
  // Volume and pan multiply, so each setter stores its value and both are applied again together.
  // Pan only quietens the far side: volume -600 and pan 600, in hundredths of a decibel, give
  // about 0.25 on the left and 0.5 on the right.
  void ApplyGain() {
    float gain = GainFromHundredthsDb(m_volume);
    float left = gain * (m_pan > 0 ? GainFromHundredthsDb(-m_pan) : 1.0f);
    float right = gain * (m_pan < 0 ? GainFromHundredthsDb(m_pan) : 1.0f);
    m_voice->SetGain(left, right);
  }

  DWORD m_flags;
  std::shared_ptr<PcmVoice> m_voice;
  LONG m_volume = 0;
  LONG m_pan = 0;
};

class SoundDevice : public IDirectSound {
 public:
  HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, IDirectSoundBuffer** buffer, void* outer) override {
    if (!buffer) return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (!desc || outer) return DSERR_INVALIDPARAM;
    // Zero means that no SetCooperativeLevel call has succeeded yet; the lowest level it accepts
    // is DSSCL_NORMAL.
    if (m_level == 0) return DSERR_PRIOLEVELNEEDED;
    if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
      // A primary buffer has no memory of its own and gets its format through SetFormat, so a size
      // or a format here is refused.
      if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
      *buffer = new (std::nothrow) PrimaryBuffer();
      return *buffer ? DS_OK : DSERR_OUTOFMEMORY;
    }
    if (!desc->lpwfxFormat) return DSERR_INVALIDPARAM;
    if (!IsPlayablePcm(*desc->lpwfxFormat)) return DSERR_BADFORMAT;
    // A buffer holds at least one frame of the widest format.
    if (desc->dwBufferBytes < 4 || desc->dwBufferBytes > 0x0FFFFFFF) return DSERR_INVALIDPARAM;
    *buffer = new (std::nothrow) SecondaryBuffer(desc->dwFlags, *desc->lpwfxFormat, desc->dwBufferBytes);
    return *buffer ? DS_OK : DSERR_OUTOFMEMORY;
  }
  HRESULT GetCaps(LPDSCAPS caps) override {
    // The caller states the structure's size before the call, and any other size is refused before
    // anything is written.
    if (!caps || caps->dwSize != sizeof(DSCAPS)) return DSERR_INVALIDPARAM;
    *caps = DSCAPS{};
    caps->dwSize = sizeof(DSCAPS);
    caps->dwMinSecondarySampleRate = 1000;
    caps->dwMaxSecondarySampleRate = 192000;
    caps->dwPrimaryBuffers = 1;
    return DS_OK;
  }
  HRESULT SetCooperativeLevel(HWND, DWORD level) override {
    if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
    m_level = level;
    return DS_OK;
  }

 private:
  DWORD m_level = 0;
};

}  // namespace

HRESULT DirectSoundCreate(LPCGUID, LPDIRECTSOUND* sound, void* outer) {
  if (!sound || outer) return DSERR_INVALIDPARAM;
  AudioMixer::Instance().EnsureStarted();  // the device is the mixer's output, null or real
  *sound = new (std::nothrow) SoundDevice();
  return *sound ? DS_OK : DSERR_OUTOFMEMORY;
}

std::uint64_t SoundBufferFramesMixed(IDirectSoundBuffer* buffer) {
  // The cast gives null for a primary buffer and for a null pointer, and both then count as 0
  // frames.
  auto* secondary = dynamic_cast<SecondaryBuffer*>(buffer);
  return secondary ? secondary->FramesMixed() : 0;
}
