#pragma once
// The sound engine: a streamed voice channel for ".wav" files, a streamed
// music channel for ".mus" files (wave files under another extension), static
// one-shot buffers for short cues, and recording from the microphone into a
// RIFF WAVE file.
//
// Each streaming channel is a looping buffer of two seconds refilled half by
// half by the feeder thread, which polls the play cursor every 2 ms. A voice
// played in mode 0 posts UM_STEPDONE once to the notify window when it ends.
//
// Threads: the user-interface thread makes every call; the feeder thread
// touches a stream only under that stream's lock. The notify window and the
// voice mode are read by the feeder too, so they are atomic.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "media/PrivateMessages.h"
#include "platform/base/CString.h"
#include "platform/base/Thread.h"
#include "platform/media/DirectSound.h"
#include "platform/media/Mmio.h"

// Modes of CDDSound::Play; every other number plays like kSoundModeReplaceable.
constexpr int kSoundModeReplaceable = 1;  // a later sound replaces it; no notice
constexpr int kSoundModeNotify = 0;    // notice at the end; not replaceable
constexpr int kSoundModeLoop = 8;      // loops without end: music, and a voice whose mode has this bit (9)
constexpr int kSoundModeOneShot = 666; // static buffer, played once

// Results of the wave reader.
constexpr DWORD kWaveNoMemory = 0xE000;
constexpr DWORD kWaveCannotOpen = 0xE100;
constexpr DWORD kWaveNotWave = 0xE101;
constexpr DWORD kWaveReadFailed = 0xE102;
constexpr DWORD kWaveEndsEarly = 0xE103;

// The data chunk the recording stops after (about 71 s at 22050 Hz 16-bit).
constexpr DWORD kRecordingLimit = 0x300000;

UINT StreamFeederThreadProc(LPVOID engine);

class CDDSound {
 public:
  CDDSound();
  virtual ~CDDSound();
  CDDSound(const CDDSound&) = delete;
  CDDSound& operator=(const CDDSound&) = delete;

  // The main window: the device's cooperative window; while it is set the
  // feeder thread runs.
  void SetMainWindow(HWND window);
  HWND GetMainWindow() const { return m_hMainWnd.load(); }

  // The window that hears UM_STEPDONE when a mode-0 voice ends; cleared when
  // the notice is posted. A mode-0 voice that cannot play posts its notice at
  // once to the window set then, or to none: a page that waits for a sound
  // sets its window before the play, and no later caller inherits a notice.
  void SetNotifyWindow(HWND window);
  HWND GetNotifyWindow() const { return m_hNotifyWnd.load(); }
  // The notify window, which the engine forgets: a page's waiting sound
  // that another player plays hands the notice over to it.
  HWND TakeNotifyWindow() { return m_hNotifyWnd.exchange(nullptr); }

  BOOL Init();
  void Release();
  // -1 a missing file, 1 refused (a notifying voice plays) or a one-shot that
  // did not load, else 0. Without a device every sound goes to the system's
  // wave player and the result is 1.
  int Play(const CString& path, int mode);
  void StopVoice();
  void StopMusic();
  BOOL IsVoicePlaying();
  BOOL IsMusicPlaying();
  // Plays `length` bytes at `offset` of a file as 11025 Hz 16-bit mono PCM:
  // 0, -1 the buffer was not made, -2 it could not be filled.
  int PlayRawRegion(const CString& path, DWORD length, DWORD offset);
  // The last voice whose path contains "qmre" (lower case), for "PLAYMS".
  const CString& GetLastQmreSound() const { return m_strLastQmre; }

  // Starts the feeder thread (the application calls this after Init, whether
  // or not Init succeeded). The feeder sleeps while no stream plays; opening
  // one wakes it. The destructor waits for the thread to end.
  BOOL StartFeeder();

  // ---- recording
  BOOL StartRecording(const CString& path);
  BOOL StopCapture();
  void OnCaptureNotify(int index);
  void FinishRecording();
  BOOL IsRecording() const { return m_pCaptureBuffer != nullptr; }
  // The four capture events the message pump waits on (null when not
  // recording); events 0 to 2 are handed to OnCaptureNotify.
  const HANDLE* GetCaptureEvents() const { return m_hCaptureEvents; }
  // What the message pump calls when it wakes: services every capture event
  // that is signalled now, in index order. Returns how many were serviced.
  int ServiceCaptureEvents();

  // For tests: feeder rounds completed, and a wait for a later round (or for
  // the feeder to fall asleep with nothing to stream).
  std::uint64_t FeederRounds() const { return m_feederRounds.load(); }
  void WaitForFeederRound(std::uint64_t round);
  bool IsFeederIdle();

 private:
  friend UINT StreamFeederThreadProc(LPVOID engine);

  // An open wave file read through the i/o buffer.
  struct WaveIn {
    HMMIO file = nullptr;
    std::vector<std::uint8_t> format;  // WAVEFORMATEX plus its extra bytes
    MMCKINFO riff{};
    MMCKINFO data{};
    DWORD dataSize = 0;  // the data chunk's whole size
    const WAVEFORMATEX& Format() const { return *reinterpret_cast<const WAVEFORMATEX*>(format.data()); }
  };

  struct Stream {
    std::mutex lock;
    WaveIn wave;
    IDirectSoundBuffer* buffer = nullptr;
    DWORD half = 0;
    DWORD lastPosition = 0;
    bool exhausted = false;
    bool ending = false;
  };

  DWORD OpenWave(const CString& path, WaveIn* wave);
  DWORD FindDataChunk(WaveIn* wave);
  DWORD ReadData(WaveIn* wave, DWORD size, std::uint8_t* out, DWORD* read);
  void CloseWave(WaveIn* wave);

  bool OpenVoiceStream(const CString& path, bool loop);
  bool OpenMusicStream(const CString& path);
  bool OpenStream(Stream& s, const CString& path, DWORD flags, bool fillNow, bool loop = false);
  // Reads up to `bytes` of the stream's data; a looping stream starts its data again at its end.
  DWORD ReadStream(Stream& s, std::uint8_t* out, DWORD bytes, bool loop);
  // A mode with the loop bit (8 or 9) repeats; the one-shot mode never does.
  static bool IsLoopMode(int mode);
  void CloseStream(Stream& s);
  void RefillVoice();
  void RefillMusic();
  // True when the stream ended in this round.
  bool Refill(Stream& s, bool loop);
  bool PlayOneShot(const CString& path);
  bool FillSilence(IDirectSoundBuffer* buffer, const WAVEFORMATEX& format);
  void PostStepDone();
  void FeederLoop();
  void WakeFeeder();

  // Recording steps.
  BOOL CreateCaptureBuffer();
  BOOL CreateWaveFile(const CString& path);
  BOOL StartDataChunk();
  BOOL WriteData(const std::uint8_t* bytes, DWORD count);
  void CloseWaveFile();
  static void DecodeFormatCode(int code, WAVEFORMATEX* format);

  std::atomic<HWND> m_hNotifyWnd{nullptr};
  std::atomic<HWND> m_hMainWnd{nullptr};
  IDirectSound* m_pDirectSound = nullptr;
  std::atomic<int> m_nVoiceMode{1};
  std::atomic<int> m_nMusicMode{0};
  CString m_strLastQmre;

  Stream m_voice;
  Stream m_music;
  IDirectSoundBuffer* m_pOneShot = nullptr;
  IDirectSoundBuffer* m_pRawRegion = nullptr;

  CWinThread* m_pFeeder = nullptr;
  std::atomic<std::uint64_t> m_feederRounds{0};
  std::mutex m_roundLock;  // also guards the two flags below
  std::condition_variable m_roundDone;
  std::condition_variable m_feederWake;
  bool m_bFeederWake = false;  // a stream opened since the feeder last looked
  bool m_bFeederIdle = false;  // asleep with nothing to stream

  // Recording.
  HANDLE m_hCaptureEvents[4] = {nullptr, nullptr, nullptr, nullptr};
  IDirectSoundCapture* m_pCapture = nullptr;
  IDirectSoundCaptureBuffer* m_pCaptureBuffer = nullptr;
  IDirectSoundNotify* m_pCaptureNotify = nullptr;
  DWORD m_dwCaptureBufferSize = 0;
  DWORD m_dwBytesWritten = 0;
  DSBPOSITIONNOTIFY m_notifyPositions[3]{};
  WAVEFORMATEX m_captureFormat{};
  HMMIO m_hRecordFile = nullptr;
  MMCKINFO m_recordData{};
  MMCKINFO m_recordRiff{};
  MMIOINFO m_recordInfo{};
  DWORD m_dwCaptureReadOffset = 0;
};
