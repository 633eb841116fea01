/*
 * Plays voice and music by streaming wave files through looping buffers, and short cues from
 * buffers loaded whole. Play chooses the channel by file extension and mode; opening a stream
 * wakes the feeder thread, whose rounds call Refill until the data has been heard and the stream
 * is closed. A non-null stream buffer is the shared sign that a channel is playing. SetMainWindow
 * must come before Init, which hands that window to the device, and before StartFeeder, since the
 * feeder's loop ends as soon as the window is null. Where both are needed, a stream's lock is
 * taken before m_roundLock.
 */
#include "media/sound/DDSound.h"

#include <cstring>

#include "platform/base/Clock.h"
#include "platform/base/FileSystem.h"
#include "platform/media/MediaHost.h"
#include "platform/media/SystemWave.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/WindowApi.h"

namespace {

// Sticky focus keeps a voice audible when the user switches to a program that does not use
// DirectSound; the global focus of music keeps it audible whichever program is in front.
constexpr DWORD kVoiceFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_STICKYFOCUS | DSBCAPS_CTRLPAN;
constexpr DWORD kMusicFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLPAN;

void ReleaseBuffer(IDirectSoundBuffer*& buffer) {
  if (buffer) buffer->Release();
  buffer = nullptr;
}

}  // namespace

CDDSound::CDDSound() = default;

CDDSound::~CDDSound() {
  Release();
  SetMainWindow(nullptr);
  // The feeder may be inside a round: it must be gone before the streams and
  // their locks are destroyed.
  if (m_pFeeder) WaitForSingleObject(m_pFeeder->m_hThread, INFINITE);
}

void CDDSound::SetNotifyWindow(HWND window) { m_hNotifyWnd.store(window); }

void CDDSound::PostStepDone() {
  // Taking and clearing the window is one atomic step, so two threads arriving here together still
  // post a single notice.
  HWND window = m_hNotifyWnd.exchange(nullptr);
  if (window) ::PostMessage(window, UM_STEPDONE, 0, 0);
}


BOOL CDDSound::Init() {
  if (m_pDirectSound) return TRUE;
  IDirectSound* device = nullptr;
  if (FAILED(DirectSoundCreate(nullptr, &device, nullptr)) || !device) return FALSE;
  if (FAILED(device->SetCooperativeLevel(GetMainWindow(), DSSCL_PRIORITY))) {
    device->Release();
    return FALSE;
  }
  // Stored after the cooperative level is accepted, because Play takes a non-null device as ready
  // to use.
  m_pDirectSound = device;
  return TRUE;
}

void CDDSound::Release() {
  {
    // The feeder may still be running, so each stream is closed under its lock; its next Refill
    // finds no buffer and does nothing. The buffers go before the device that made them.
    std::lock_guard<std::mutex> hold(m_voice.lock);
    CloseStream(m_voice);
  }
  {
    std::lock_guard<std::mutex> hold(m_music.lock);
    CloseStream(m_music);
  }
  ReleaseBuffer(m_pOneShot);
  ReleaseBuffer(m_pRawRegion);
  if (m_pDirectSound) m_pDirectSound->Release();
  m_pDirectSound = nullptr;
  FinishRecording();
}

// The one-shot mode is excluded by name because 666 = 512 + 128 + 16 + 8 + 2 also contains the
// loop bit.
bool CDDSound::IsLoopMode(int mode) { return mode != kSoundModeOneShot && (mode & kSoundModeLoop) != 0; }

int CDDSound::Play(const CString& givenPath, int mode) {
  CString path = givenPath;
  path.MakeLower();
  // Remembered before the file is looked for, so even a missing file becomes the last such sound.
  if (mode != kSoundModeOneShot && path.Find("qmre") >= 0) m_strLastQmre = path;
  const CString extension = path.Right(4);

  if (!m_pDirectSound) {
    EventLog::Write("sound", {static_cast<const char*>(givenPath)});
    // The modes double as system flags here: 0 is SND_SYNC, 1 is SND_ASYNC and 8 is SND_LOOP. A
    // mode 0 sound is therefore played to its end before the notice below is posted.
    sndPlaySoundA(path, mode == kSoundModeOneShot ? SND_ASYNC : static_cast<UINT>(mode));
    if (mode == kSoundModeNotify) PostStepDone();
    return 1;
  }

  if (!FileExists(path)) {
    // A page that waits for this voice's end must not wait for ever: the
    // window set now hears of it at once.
    const bool refused = m_nVoiceMode.load() == kSoundModeNotify && IsVoicePlaying();
    // A notifying voice that still plays needs the window for its own end; posting now would take
    // the window from it.
    if (extension == ".wav" && mode == kSoundModeNotify && !refused) PostStepDone();
    return -1;
  }

  if (extension == ".wav") {
    if (mode == kSoundModeOneShot) {
      // A "mix_" cue sounds over the current voice, even a notifying one; any other one-shot is
      // refused by a notifying voice and stops a replaceable one.
      if (path.Find("mix_") >= 0) {
        EventLog::Write("sound", {static_cast<const char*>(givenPath)});
        if (PlayOneShot(path)) m_pOneShot->Play(0, 0, 0);
        return 0;
      }
      if (m_nVoiceMode.load() == kSoundModeNotify && IsVoicePlaying()) return 1;
      StopVoice();
      EventLog::Write("sound", {static_cast<const char*>(givenPath)});
      if (!PlayOneShot(path)) return 1;
      m_pOneShot->Play(0, 0, 0);
      return 0;
    }
    if (m_nVoiceMode.load() == kSoundModeNotify && IsVoicePlaying()) return 1;
    EventLog::Write("sound", {static_cast<const char*>(givenPath)});
    // Set before the stream opens, because the feeder reads the mode as soon as it can see the new
    // buffer.
    m_nVoiceMode.store(mode);
    bool opened;
    {
      std::lock_guard<std::mutex> hold(m_voice.lock);
      opened = OpenVoiceStream(path, IsLoopMode(mode));
    }
    // A stream that did not open has no end for the feeder to detect, so the notice is posted
    // here; the result is still 0.
    if (!opened && mode == kSoundModeNotify) PostStepDone();
    return 0;
  }

  if (extension == ".mus") {
    EventLog::Write("sound", {static_cast<const char*>(givenPath)});
    m_nMusicMode.store(mode);
    std::lock_guard<std::mutex> hold(m_music.lock);
    OpenMusicStream(path);
    return 0;
  }
  // The engine plays no other kind of file: a page waiting for it goes on.
  if (mode == kSoundModeNotify) PostStepDone();
  return 0;
}

void CDDSound::StopVoice() {
  std::lock_guard<std::mutex> hold(m_voice.lock);
  CloseStream(m_voice);
}

void CDDSound::StopMusic() {
  std::lock_guard<std::mutex> hold(m_music.lock);
  CloseStream(m_music);
}

// Takes the voice lock, which is not recursive, so it must not be called by code that already
// holds it.
BOOL CDDSound::IsVoicePlaying() {
  std::lock_guard<std::mutex> hold(m_voice.lock);
  return m_voice.buffer != nullptr;
}

BOOL CDDSound::IsMusicPlaying() {
  std::lock_guard<std::mutex> hold(m_music.lock);
  return m_music.buffer != nullptr;
}

// ---- streams ---------------------------------------------------------------

void CDDSound::CloseStream(Stream& s) {
  // The caller holds the stream's lock. Locking here would deadlock, since Refill and OpenStream
  // call this from inside it.
  CloseWave(&s.wave);
  ReleaseBuffer(s.buffer);
  s.lastPosition = 0;
}

bool CDDSound::FillSilence(IDirectSoundBuffer* buffer, const WAVEFORMATEX& format) {
  void* part = nullptr;
  DWORD bytes = 0;
  if (FAILED(buffer->Lock(0, 0, &part, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) return false;
  // The silent byte depends on the format: 8-bit PCM rests at 128, 16-bit PCM at 0.
  std::memset(part, SilenceByte(format), bytes);
  buffer->Unlock(part, bytes, nullptr, 0);
  return true;
}

DWORD CDDSound::ReadStream(Stream& s, std::uint8_t* out, DWORD bytes, bool loop) {
  DWORD read = 0;
  ReadData(&s.wave, bytes, out, &read);
  if (read < bytes && loop && s.wave.dataSize > 0) {
    // Back to the start of the data: a looping sound goes on without a gap.
    while (read < bytes) {
      if (mmioSeek(s.wave.file, static_cast<LONG>(s.wave.data.dwDataOffset), SEEK_SET) < 0) break;
      // The chunk size goes back together with the file position. A 10000-byte loop filling 44100
      // bytes is read four times whole and then for 4100 bytes, where the next refill goes on.
      s.wave.data.cksize = s.wave.dataSize;
      DWORD more = 0;
      ReadData(&s.wave, bytes - read, out + read, &more);
      // A pass that yields nothing ends the loop, which would otherwise spin for ever on
      // unreadable data.
      if (more == 0) break;
      read += more;
    }
  }
  return read;
}

bool CDDSound::OpenStream(Stream& s, const CString& path, DWORD flags, bool fillNow, bool loop) {
  CloseStream(s);
  if (OpenWave(path, &s.wave) != 0) return false;
  if (FindDataChunk(&s.wave) != 0) {
    CloseWave(&s.wave);
    return false;
  }
  const WAVEFORMATEX& format = s.wave.Format();
  // Two seconds of sound: 22050 Hz 16-bit mono is 44100 bytes a second, so the buffer has 88200
  // bytes and each half 44100.
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), flags, 2 * format.nAvgBytesPerSec, 0,
                    const_cast<LPWAVEFORMATEX>(&format)};
  if (FAILED(m_pDirectSound->CreateSoundBuffer(&desc, &s.buffer, nullptr)) || !s.buffer) {
    s.buffer = nullptr;
    CloseWave(&s.wave);
    return false;
  }
  // Whatever the first read does not cover, all of it in the case of music, is then heard as
  // silence.
  FillSilence(s.buffer, format);
  s.exhausted = false;
  s.ending = false;
  s.half = desc.dwBufferBytes / 2;
  if (fillNow) {
    void* part = nullptr;
    DWORD bytes = 0;
    if (SUCCEEDED(s.buffer->Lock(0, 0, &part, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) {
      const DWORD read = ReadStream(s, static_cast<std::uint8_t*>(part), bytes, loop);
      // With halves of 44100 bytes, 30000 bytes of data end in the first half, so the stream may
      // close when the cursor reaches the middle. With 60000 they end in the second half: only
      // exhausted is set, and the stream closes at the wrap.
      if (read < s.half) s.ending = true;
      if (read < bytes) s.exhausted = true;
      s.buffer->Unlock(part, bytes, nullptr, 0);
    }
  }
  s.lastPosition = 0;
  s.buffer->Play(0, 0, DSBPLAY_LOOPING);
  // The caller still holds the stream's lock, so the woken feeder waits for it and then finds the
  // finished stream.
  WakeFeeder();
  return true;
}

bool CDDSound::OpenVoiceStream(const CString& path, bool loop) { return OpenStream(m_voice, path, kVoiceFlags, true, loop); }

// The music is not read now: the first refill, when the cursor crosses the
// middle, fills the first half, so it is heard from the second pass on.
bool CDDSound::OpenMusicStream(const CString& path) { return OpenStream(m_music, path, kMusicFlags, false); }

// Call with the stream's lock held. A failed position query changes nothing, so the next round
// tries again.
bool CDDSound::Refill(Stream& s, bool loop) {
  if (!s.buffer) return false;
  DWORD cursor = 0;
  if (FAILED(s.buffer->GetCurrentPosition(&cursor, nullptr))) return false;
  // True once per half: a move from 44000 to 44200 crosses the middle at 44100, and a move from
  // 88100 to 100 is the wrap.
  const bool due = (cursor >= s.half && s.lastPosition < s.half) || cursor < s.lastPosition;
  if (due && s.ending) {
    CloseStream(s);
    return true;
  }
  if (due) {
    // The earlier short read went into the half the cursor is entering now. One more half must
    // play before the stream may close, or the tail of the sound would be cut off.
    if (s.exhausted) s.ending = true;
    // Refills the half just left: the second after a wrap, the first after the middle. The range
    // starts at 0 or at the middle, so it does not run past the buffer's end and the wrapped part
    // stays empty.
    const DWORD offset = cursor < s.half ? s.half : 0;
    void* part = nullptr;
    DWORD bytes = 0;
    void* wrapped = nullptr;
    DWORD wrappedBytes = 0;
    if (SUCCEEDED(s.buffer->Lock(offset, s.half, &part, &bytes, &wrapped, &wrappedBytes, 0))) {
      auto* out = static_cast<std::uint8_t*>(part);
      const DWORD read = ReadStream(s, out, bytes, loop);
      if (read < bytes) {
        std::memset(out + read, SilenceByte(s.wave.Format()), bytes - read);
        if (!loop) s.exhausted = true;
      }
      s.buffer->Unlock(part, bytes, wrapped, wrappedBytes);
    }
  }
  s.lastPosition = cursor;
  return false;
}

void CDDSound::RefillVoice() {
  bool ended;
  {
    std::lock_guard<std::mutex> hold(m_voice.lock);
    // A voice asked to loop (the loop bit of the mode) repeats until another replaces it.
    ended = Refill(m_voice, IsLoopMode(m_nVoiceMode.load()));
  }
  // Posted after the lock is released. StopVoice closes the stream without passing here, so a
  // stopped voice gives no notice.
  if (ended && m_nVoiceMode.load() == kSoundModeNotify) PostStepDone();
}

void CDDSound::RefillMusic() {
  std::lock_guard<std::mutex> hold(m_music.lock);
  // Music repeats in mode 8 exactly, not by the bit test used for voices: mode 9 plays it once.
  Refill(m_music, m_nMusicMode.load() == kSoundModeLoop);
}

// ---- one-shots -------------------------------------------------------------

bool CDDSound::PlayOneShot(const CString& path) {
  // There is one one-shot buffer, so a new cue cuts off the previous one. This function just
  // loads; Play starts the buffer.
  ReleaseBuffer(m_pOneShot);
  WaveIn wave;
  if (OpenWave(path, &wave) != 0) return false;
  // A cue without data is refused, since a sound buffer cannot have zero bytes.
  if (FindDataChunk(&wave) != 0 || wave.data.cksize == 0) {
    CloseWave(&wave);
    return false;
  }
  const WAVEFORMATEX& format = wave.Format();
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_STATIC, wave.data.cksize, 0, const_cast<LPWAVEFORMATEX>(&format)};
  if (FAILED(m_pDirectSound->CreateSoundBuffer(&desc, &m_pOneShot, nullptr)) || !m_pOneShot) {
    m_pOneShot = nullptr;
    CloseWave(&wave);
    return false;
  }
  void* part = nullptr;
  DWORD bytes = 0;
  if (SUCCEEDED(m_pOneShot->Lock(0, 0, &part, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) {
    DWORD read = 0;
    ReadData(&wave, bytes, static_cast<std::uint8_t*>(part), &read);
    m_pOneShot->Unlock(part, bytes, nullptr, 0);
  }
  CloseWave(&wave);
  return true;
}

int CDDSound::PlayRawRegion(const CString& path, DWORD length, DWORD offset) {
  if (!m_pDirectSound) return -1;
  ReleaseBuffer(m_pRawRegion);
  // One channel of 2-byte samples at 11025 Hz makes 22050 bytes a second, so a length of 22050
  // lasts one second.
  WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 11025, 22050, 2, 16, 0};
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_STATIC, length, 0, &format};
  if (FAILED(m_pDirectSound->CreateSoundBuffer(&desc, &m_pRawRegion, nullptr)) || !m_pRawRegion) {
    m_pRawRegion = nullptr;
    return -1;
  }
  void* part = nullptr;
  DWORD bytes = 0;
  if (FAILED(m_pRawRegion->Lock(0, 0, &part, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) return -2;
  if (FILE* file = MediaOpenFile(static_cast<const char*>(path), "rb")) {
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0) {
      std::size_t got = std::fread(part, 1, bytes, file);
      // A region running past the end of the file is completed with zeros, which are silence in
      // 16-bit PCM.
      if (got < bytes) std::memset(static_cast<std::uint8_t*>(part) + got, 0, bytes - got);
    }
    std::fclose(file);
  }
  m_pRawRegion->Unlock(part, bytes, nullptr, 0);
  m_pRawRegion->Play(0, 0, 0);
  return 0;
}

// ---- the feeder thread -----------------------------------------------------

UINT StreamFeederThreadProc(LPVOID engine) {
  static_cast<CDDSound*>(engine)->FeederLoop();
  return 0;
}

void CDDSound::FeederLoop() {
  while (GetMainWindow()) {
    if (!IsVoicePlaying() && !IsMusicPlaying()) {
      // Nothing streams: sleep until a stream opens or the engine goes.
      std::unique_lock<std::mutex> hold(m_roundLock);
      // A stream opened after the check above has already set the flag, so the feeder skips the
      // sleep instead of missing that wake.
      if (!m_bFeederWake) {
        m_bFeederIdle = true;
        m_roundDone.notify_all();
        m_feederWake.wait(hold, [&] { return m_bFeederWake || !GetMainWindow(); });
      }
      m_bFeederWake = false;
      m_bFeederIdle = false;
      continue;
    }
    PlainSleep(2);  // a worker: no drawing to present while it waits
    RefillVoice();
    RefillMusic();
    {
      std::lock_guard<std::mutex> hold(m_roundLock);
      // Counted under the lock although atomic: otherwise a waiter could test the old count, miss
      // the notice and sleep on.
      m_feederRounds.fetch_add(1);
    }
    m_roundDone.notify_all();
  }
  m_roundDone.notify_all();
}

void CDDSound::WakeFeeder() {
  {
    std::lock_guard<std::mutex> hold(m_roundLock);
    m_bFeederWake = true;
    // Cleared by the opener itself, so a WaitForFeederRound right after Play does not return on a
    // stale idle flag.
    m_bFeederIdle = false;
  }
  m_feederWake.notify_all();
}

void CDDSound::SetMainWindow(HWND window) {
  {
    std::lock_guard<std::mutex> hold(m_roundLock);
    // Stored under m_roundLock so that neither waiting side can miss the change between its test
    // and its sleep. A null window ends the feeder's loop.
    m_hMainWnd.store(window);
  }
  m_feederWake.notify_all();
  m_roundDone.notify_all();
}

bool CDDSound::IsFeederIdle() {
  std::lock_guard<std::mutex> hold(m_roundLock);
  return m_bFeederIdle;
}

BOOL CDDSound::StartFeeder() {
  if (m_pFeeder) {
    DWORD code = 0;
    // A feeder that still runs is kept, so repeated calls do not put two threads on the same
    // streams.
    if (GetExitCodeThread(m_pFeeder->m_hThread, &code) && code == STILL_ACTIVE) return TRUE;
    WaitForSingleObject(m_pFeeder->m_hThread, INFINITE);
  }
  m_pFeeder = AfxBeginThread(StreamFeederThreadProc, this);
  return m_pFeeder != nullptr;
}

// `round` is an absolute count. With 10 rounds done, 11 may be a round already under way; waiting
// for 12 ensures one that began after the call.
void CDDSound::WaitForFeederRound(std::uint64_t round) {
  std::unique_lock<std::mutex> hold(m_roundLock);
  m_roundDone.wait(hold, [&] { return m_feederRounds.load() >= round || !GetMainWindow() || m_bFeederIdle; });
}
