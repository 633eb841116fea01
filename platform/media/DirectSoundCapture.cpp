// Capture buffers: a circular buffer the recording device writes into, with
// events signalled when the capture position passes a notification offset
// and when capture stops.

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/base/Sync.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/DirectSound.h"

namespace {

// The recording side shared by the capture buffer, its notify objects and the device callback,
// which hold it through shared_ptr. Write and AddStopEvents do not take the lock themselves: the
// caller must hold it.
struct CaptureState {
  std::mutex lock;
  std::vector<std::uint8_t> bytes;
  // Offset of the next byte to write. It stays below bytes.size() between writes, because reaching
  // the end sets it back to 0.
  std::size_t position = 0;
  bool capturing = false;
  bool looping = false;
  std::vector<DSBPOSITIONNOTIFY> notifications;

  // Returns the events to signal for the bytes just written.
  std::vector<HANDLE> Write(const std::uint8_t* data, std::size_t count) {
    // Events are gathered here and signalled by the caller once the lock is released, so a woken
    // thread can query the buffer without first blocking on it.
    std::vector<HANDLE> due;
    const std::size_t size = bytes.size();
    // Each pass copies up to the end of the buffer at most. With size 1000, position 900 and 300
    // bytes, the first pass writes 100 at 900 and the second writes 200 at 0. Without looping the
    // first pass clears capturing, and the remaining 200 bytes are dropped.
    while (capturing && count > 0) {
      std::size_t n = std::min(count, size - position);
      std::copy(data, data + n, bytes.begin() + static_cast<std::ptrdiff_t>(position));
      for (const auto& note : notifications) {
        // The range is half open: a pass that writes 100 bytes at 900 signals offsets 900 to 999,
        // so an offset belongs to one pass and is not signalled again by the next.
        if (note.dwOffset != DSBPN_OFFSETSTOP && note.dwOffset >= position && note.dwOffset < position + n)
          due.push_back(note.hEventNotify);
      }
      position += n;
      data += n;
      count -= n;
      if (position == size) {
        position = 0;
        if (!looping) {
          capturing = false;
          AddStopEvents(&due);
        }
      }
    }
    return due;
  }

  // Serves both ways a capture ends: a full buffer without looping, and a call to Stop.
  void AddStopEvents(std::vector<HANDLE>* due) {
    for (const auto& note : notifications) {
      if (note.dwOffset == DSBPN_OFFSETSTOP) due->push_back(note.hEventNotify);
    }
  }
};

void Signal(const std::vector<HANDLE>& events) {
  for (HANDLE event : events) SetEvent(event);
}

// Holds a reference on the capture buffer that made it, so the buffer and its device live at least
// as long as this object.
class CaptureNotify : public IDirectSoundNotify {
 public:
  CaptureNotify(DirectSoundObject* owner, std::shared_ptr<CaptureState> state)
      : m_owner(owner), m_state(std::move(state)) {
    m_owner->AddRef();
  }
  ~CaptureNotify() override { m_owner->Release(); }

  HRESULT SetNotificationPositions(DWORD count, LPCDSBPOSITIONNOTIFY positions) override {
    if (count > 0 && !positions) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_state->lock);
    // The list may change only while nothing is being captured.
    if (m_state->capturing) return DSERR_INVALIDCALL;
    // The whole list is checked before any of it is stored, so a bad entry leaves the earlier
    // notifications in place.
    for (DWORD i = 0; i < count; ++i) {
      if (positions[i].dwOffset != DSBPN_OFFSETSTOP && positions[i].dwOffset >= m_state->bytes.size())
        return DSERR_INVALIDPARAM;
    }
    // Replaces the old list rather than adding to it; a count of 0 clears it.
    m_state->notifications.assign(positions, positions + count);
    return DS_OK;
  }

 private:
  DirectSoundObject* m_owner;
  std::shared_ptr<CaptureState> m_state;
};

class CaptureBuffer : public IDirectSoundCaptureBuffer {
 public:
  CaptureBuffer(std::unique_ptr<CaptureDevice> device, std::shared_ptr<CaptureState> state)
      : m_device(std::move(device)), m_state(std::move(state)) {}
  ~CaptureBuffer() override {
    // Stops the device directly and not through Stop(), so this path does not itself add the stop
    // events.
    m_device->Stop();
    m_device.reset();  // no more samples arrive after this
  }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!(iid == IID_IDirectSoundNotify)) return E_NOINTERFACE;
    // The new object's first reference goes to the caller, and its constructor takes another on
    // this buffer.
    auto* notify = new (std::nothrow) CaptureNotify(this, m_state);
    if (!notify) return DSERR_OUTOFMEMORY;
    *object = static_cast<IDirectSoundNotify*>(notify);
    return S_OK;
  }

  HRESULT GetCurrentPosition(DWORD* capturePosition, DWORD* readPosition) override {
    std::lock_guard<std::mutex> hold(m_state->lock);
    // Both cursors report the same place: bytes before it are already copied, and the next write
    // starts there.
    if (capturePosition) *capturePosition = static_cast<DWORD>(m_state->position);
    if (readPosition) *readPosition = static_cast<DWORD>(m_state->position);
    return DS_OK;
  }
  HRESULT GetStatus(DWORD* status) override {
    if (!status) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_state->lock);
    *status = (m_state->capturing ? DSCBSTATUS_CAPTURING : 0) |
              (m_state->capturing && m_state->looping ? DSCBSTATUS_LOOPING : 0);
    return DS_OK;
  }
  HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
               DWORD flags) override {
    if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
    // The size and storage are fixed when the buffer is created, so the pointers given out below
    // stay valid for as long as the state lives.
    const DWORD size = static_cast<DWORD>(m_state->bytes.size());
    if (flags & DSBLOCK_ENTIREBUFFER) {
      offset = 0;
      bytes = size;
    }
    if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
    // With size 1000, offset 900 and 300 bytes, part one is 100 bytes at 900 and part two is 200
    // bytes at 0.
    DWORD first = std::min(bytes, size - offset);
    // A span that wraps is refused when the caller gives no place for the second part.
    if (bytes > first && !part2) return DSERR_INVALIDPARAM;
    *part1 = m_state->bytes.data() + offset;
    *bytes1 = first;
    if (part2) *part2 = bytes > first ? m_state->bytes.data() : nullptr;
    if (bytes2) *bytes2 = bytes - first;
    return DS_OK;
  }
  // Lock hands out pointers into the buffer itself, so there is nothing to copy back.
  HRESULT Unlock(void*, DWORD, void*, DWORD) override { return DS_OK; }

  HRESULT Start(DWORD flags) override {
    {
      std::lock_guard<std::mutex> hold(m_state->lock);
      // Set before the early return, so Start on a running capture can still switch looping on or
      // off. The position is not reset: a capture that was stopped goes on from where it was.
      m_state->looping = (flags & DSCBSTART_LOOPING) != 0;
      if (m_state->capturing) return DS_OK;
      // Must be set before the device starts, because Write discards data while it is false.
      m_state->capturing = true;
    }
    m_device->Start();
    return DS_OK;
  }
  HRESULT Stop() override {
    // Called before the lock is taken, so a device callback in progress can still get the lock and
    // finish.
    m_device->Stop();
    std::vector<HANDLE> due;
    {
      std::lock_guard<std::mutex> hold(m_state->lock);
      // A capture that filled its buffer has already signalled its stop events; returning here
      // keeps them from being signalled twice.
      if (!m_state->capturing) return DS_OK;
      m_state->capturing = false;
      m_state->AddStopEvents(&due);
    }
    Signal(due);
    return DS_OK;
  }

 private:
  std::unique_ptr<CaptureDevice> m_device;
  std::shared_ptr<CaptureState> m_state;
};

class CaptureDeviceObject : public IDirectSoundCapture {
 public:
  HRESULT CreateCaptureBuffer(LPCDSCBUFFERDESC desc, IDirectSoundCaptureBuffer** buffer, void* outer) override {
    if (!buffer) return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (!desc || outer || !desc->lpwfxFormat) return DSERR_INVALIDPARAM;
    const WAVEFORMATEX& format = *desc->lpwfxFormat;
    if (!IsPlayablePcm(format)) return DSERR_BADFORMAT;
    // The size must be a whole number of sample frames: with a block of 4 bytes, 4000 is accepted
    // and 4002 is not.
    if (desc->dwBufferBytes < format.nBlockAlign || desc->dwBufferBytes % format.nBlockAlign != 0 ||
        desc->dwBufferBytes > 0x0FFFFFFF)
      return DSERR_INVALIDPARAM;
    std::unique_ptr<CaptureDevice> device = OpenCaptureDevice();
    if (!device) return DSERR_NODRIVER;
    auto state = std::make_shared<CaptureState>();
    state->bytes.assign(desc->dwBufferBytes, SilenceByte(format));
    // The sink keeps the state alive while a device thread is inside it.
    bool opened = device->Open(format, [state](const std::uint8_t* data, std::size_t count) {
      std::vector<HANDLE> due;
      {
        std::lock_guard<std::mutex> hold(state->lock);
        due = state->Write(data, count);
      }
      Signal(due);
    });
    if (!opened) return DSERR_BADFORMAT;
    *buffer = new (std::nothrow) CaptureBuffer(std::move(device), std::move(state));
    return *buffer ? DS_OK : DSERR_OUTOFMEMORY;
  }
};

}  // namespace

// The device GUID is ignored. This only checks that a device is available; the device itself is
// opened later, by CreateCaptureBuffer.
HRESULT DirectSoundCaptureCreate(LPCGUID, LPDIRECTSOUNDCAPTURE* capture, void* outer) {
  if (!capture) return DSERR_INVALIDPARAM;
  *capture = nullptr;
  if (outer) return DSERR_INVALIDPARAM;
  if (!CaptureDeviceAvailable()) return DSERR_NODRIVER;
  *capture = new (std::nothrow) CaptureDeviceObject();
  return *capture ? DS_OK : DSERR_OUTOFMEMORY;
}
