/*
 * Declares a COM-style sound API whose objects share one reference count base and are ended by
 * Release. To record, a caller goes from DirectSoundCaptureCreate to CreateCaptureBuffer, then
 * asks that buffer's QueryInterface for an IDirectSoundNotify, and sets the notification offsets
 * before Start. Playback follows the same shape through DirectSoundCreate and CreateSoundBuffer.
 * Samples move through Lock, which exposes a span of a circular buffer as one or two parts.
 */
#pragma once
// The sound-buffer interfaces the sound engine plays and records with: a
// device with a cooperative window, primary and secondary buffers in wave
// formats, Lock/Unlock, looping and one-shot play, the play cursor, volume
// and pan; capture buffers with position notifications. Buffers play into the
// program's mixer; capture reads SDL's default recording device (or the fake
// device that tests install).

#include <atomic>

#include "platform/base/ComTypes.h"
#include "platform/media/MediaHost.h"
#include "platform/media/WaveFormat.h"

// The failure codes have the top bit set, which makes them negative as an HRESULT; the casts are
// needed because such literals do not fit a signed 32-bit value.
constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_ALLOCATED = static_cast<HRESULT>(0x8878000A);
constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x8878001E);
constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057);
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032);
constexpr HRESULT DSERR_PRIOLEVELNEEDED = static_cast<HRESULT>(0x88780046);
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078);
constexpr HRESULT DSERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);

constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;

constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x1;
constexpr DWORD DSBCAPS_STATIC = 0x2;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr DWORD DSBCAPS_CTRLPAN = 0x40;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x80;
constexpr DWORD DSBCAPS_CTRLPOSITIONNOTIFY = 0x100;
constexpr DWORD DSBCAPS_STICKYFOCUS = 0x4000;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x8000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x10000;

constexpr DWORD DSBPLAY_LOOPING = 0x1;
constexpr DWORD DSBSTATUS_PLAYING = 0x1;
constexpr DWORD DSBSTATUS_LOOPING = 0x4;
constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x1;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x2;
// Marks a notification for the stop of the buffer and is not a byte offset, so code must test for
// it before any range check on dwOffset.
constexpr DWORD DSBPN_OFFSETSTOP = 0xFFFFFFFF;
constexpr DWORD DSCBSTART_LOOPING = 0x1;
constexpr DWORD DSCBSTATUS_CAPTURING = 0x1;
constexpr DWORD DSCBSTATUS_LOOPING = 0x2;

// Volume and pan are in hundredths of a decibel. Volume only attenuates, so 0 is full level and
// -600 is 6 dB quieter; a pan of 0 is the centre.
constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_RIGHT = 10000;

struct DSCAPS {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwMinSecondarySampleRate;
  DWORD dwMaxSecondarySampleRate;
  DWORD dwPrimaryBuffers;
  DWORD dwReserved[19];
};
// Five DWORD fields and nineteen reserved ones make 24 * 4 = 96 bytes; the check stops a change of
// field from altering the layout callers rely on.
static_assert(sizeof(DSCAPS) == 96);

struct DSBUFFERDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwBufferBytes;
  DWORD dwReserved;
  LPWAVEFORMATEX lpwfxFormat;
};

struct DSCBUFFERDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwBufferBytes;
  DWORD dwReserved;
  LPWAVEFORMATEX lpwfxFormat;
  DWORD dwFXCount;
  void* lpDSCFXDesc;
};

struct DSBPOSITIONNOTIFY {
  // Counted in bytes from the start of the buffer, or DSBPN_OFFSETSTOP.
  DWORD dwOffset;
  HANDLE hEventNotify;
};

using LPDSCAPS = DSCAPS*;
using LPCDSBUFFERDESC = const DSBUFFERDESC*;
using LPCDSCBUFFERDESC = const DSCBUFFERDESC*;
using LPCDSBPOSITIONNOTIFY = const DSBPOSITIONNOTIFY*;

extern const GUID IID_IDirectSoundNotify;

// Reference counting as the sound engine expects of these objects.
class DirectSoundObject {
 public:
  virtual HRESULT QueryInterface(REFIID iid, void** object);
  ULONG AddRef() { return ++m_references; }
  // The new count is kept in a local because the object, and m_references with it, may be gone by
  // the time of the return.
  ULONG Release() {
    ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // Virtual so that the delete in Release runs the derived destructor, which for a capture buffer
  // stops its device. Protected so that a plain DirectSoundObject pointer cannot be deleted past
  // the count.
  virtual ~DirectSoundObject() = default;

 private:
  // Starts at one: that reference belongs to whoever receives the new object, so a create function
  // must not call AddRef before handing it out.
  std::atomic<ULONG> m_references{1};
};

class IDirectSoundBuffer : public DirectSoundObject {
 public:
  virtual HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) = 0;
  virtual HRESULT GetStatus(DWORD* status) = 0;
  virtual HRESULT SetFormat(LPCWAVEFORMATEX format) = 0;
  // A span that runs past the end of the buffer continues at its start, which is why there are two
  // parts. The caller must handle both, since the second holds the rest of the bytes.
  virtual HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                       DWORD flags) = 0;
  virtual HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) = 0;
  virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
  virtual HRESULT Stop() = 0;
  virtual HRESULT SetVolume(LONG volume) = 0;
  virtual HRESULT SetPan(LONG pan) = 0;
};

class IDirectSound : public DirectSoundObject {
 public:
  virtual HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, IDirectSoundBuffer** buffer, void* outer) = 0;
  virtual HRESULT GetCaps(LPDSCAPS caps) = 0;
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
};

class IDirectSoundNotify : public DirectSoundObject {
 public:
  virtual HRESULT SetNotificationPositions(DWORD count, LPCDSBPOSITIONNOTIFY positions) = 0;
};

class IDirectSoundCaptureBuffer : public DirectSoundObject {
 public:
  virtual HRESULT GetCurrentPosition(DWORD* capturePosition, DWORD* readPosition) = 0;
  virtual HRESULT GetStatus(DWORD* status) = 0;
  virtual HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                       DWORD flags) = 0;
  virtual HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) = 0;
  virtual HRESULT Start(DWORD flags) = 0;
  virtual HRESULT Stop() = 0;
};

class IDirectSoundCapture : public DirectSoundObject {
 public:
  virtual HRESULT CreateCaptureBuffer(LPCDSCBUFFERDESC desc, IDirectSoundCaptureBuffer** buffer, void* outer) = 0;
};

using LPDIRECTSOUND = IDirectSound*;
using LPDIRECTSOUNDBUFFER = IDirectSoundBuffer*;
using LPDIRECTSOUNDCAPTURE = IDirectSoundCapture*;
using LPDIRECTSOUNDCAPTUREBUFFER = IDirectSoundCaptureBuffer*;
using LPDIRECTSOUNDNOTIFY = IDirectSoundNotify*;

// The device-creation entry points; a null device GUID is the default device.
HRESULT DirectSoundCreate(LPCGUID device, LPDIRECTSOUND* sound, void* outer);
HRESULT DirectSoundCaptureCreate(LPCGUID device, LPDIRECTSOUNDCAPTURE* capture, void* outer);

// For the benchmark and tests: frames a secondary buffer has put into the mix.
std::uint64_t SoundBufferFramesMixed(IDirectSoundBuffer* buffer);
