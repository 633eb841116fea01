#pragma once
// Background music: one of ten MIDI tunes of the "\qmmid" folder, picked at
// random and played by the sequencer under the alias "myseq". Its end
// reaches the notify window as MM_MCINOTIFY (MCI_NOTIFY_SUCCESSFUL); that
// window closes the alias and plays again. The object is made on the spot for
// one command: the music's state lives in the alias.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CDDSound;

class CMidplay {
 public:
  // `programDir` is the program folder the tune names hang from; `musicOn`
  // the application's background-music switch.
  CMidplay(HWND notifyWindow, const CString& programDir, BOOL musicOn);
  virtual ~CMidplay() = default;

  void Play();
  void Close();
  void Stop();

  // Sound clips "\qmmid\<n>.wav" on the engine's voice channel; nothing calls them.
  void PlayClip(CDDSound& engine);
  void StopClip(CDDSound& engine);

  static const char* TuneName(int index);

 private:
  HWND m_hNotifyWnd;
  char m_szTunes[10][32];
  CString m_strProgramDir;
  BOOL m_bMusicOn;
};
