#pragma once
// The media player the main view hosts for compressed sound (MP3, WMA and the
// program's ".qmw" files), and the restart of the background music when its
// MIDI piece ends.

#include <functional>
#include <mutex>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/media/MediaPlayer.h"

// The quietest volume the player is left at on the Windows 9x family, in
// hundredths of a decibel.
constexpr long kQuietestMediaVolume = -50;

class CMediaPlayerHost {
 public:
  CMediaPlayerHost();

  // Stops whatever plays (the system wave sound too), then plays `path`; an
  // empty path only stops. The file is handed over unchanged: the player
  // tells the format by content. Calls from a prompt screen's script run
  // are serialised with the user-interface thread's.
  // With `notify`, UM_STEPDONE is posted to it once when this play ends, or
  // at once when the file does not play.
  void PlayMediaFile(const CString& path, HWND notify = nullptr);

  CMediaPlayer2& Player() { return m_player; }

  // The platform version, as GetVersion reports it: above 0x80000000 on the
  // Windows 9x family, where a quiet stored volume is raised before playing.
  std::function<DWORD()> m_getVersion;
  // Cuts the wave sound started through the system wave player.
  std::function<void()> m_cutWaveSound;

 private:
  std::mutex m_playLock;
  CMediaPlayer2 m_player;
};

// The version this platform reports: the NT family.
DWORD QmPlatformVersion();

// MM_MCINOTIFY of the background music: outside the menu mode (mode 0) a
// piece that ended normally makes `nextPiece` close it and start another;
// aborted or superseded pieces are left alone. -1 in the menu mode, else 0.
LRESULT RestartMusicOnNotify(BYTE mode, WPARAM notifyCode, const std::function<void()>& nextPiece);
