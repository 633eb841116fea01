#pragma once
// The media player the main view hosts for compressed sound: MP3, WMA and
// ".qmw" files (the format is told by content). Stop, set the file name,
// play; the play state; an end notice posted to a window.

#include <memory>
#include <mutex>
#include <string>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class AudioStream;

class CMediaPlayer2 {
 public:
  enum PlayState { mpStopped = 0, mpPaused = 1, mpPlaying = 2 };

  CMediaPlayer2();
  ~CMediaPlayer2();
  CMediaPlayer2(const CMediaPlayer2&) = delete;
  CMediaPlayer2& operator=(const CMediaPlayer2&) = delete;

  // Loads a file. A name that does not open leaves no file loaded: the file
  // held before is released all the same.
  void SetFileName(LPCSTR path);
  CString GetFileName();
  void Play();
  void Stop();
  void Pause();
  long GetPlayState();
  // Volume in hundredths of a decibel; kept, as the control keeps it.
  long GetVolume();
  void SetVolume(long volume);

  // When set, `message` is posted to `window` when a play reaches its end.
  void SetNotifyWindow(HWND window, UINT message);

 private:
  struct State;
  std::shared_ptr<State> m_state;  // shared with the end callback, which may outlive the player by a moment
};
