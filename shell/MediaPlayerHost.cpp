/*
 * Plays one media file at a time under a lock and lets the waiting window know when it is over.
 * PlayMediaFile silences the earlier play before loading the next, and posts UM_STEPDONE itself
 * when nothing starts. RestartMusicOnNotify shares none of this state and decides from its
 * arguments alone.
 */
#include "shell/MediaPlayerHost.h"

#include <algorithm>

#include "media/PrivateMessages.h"
#include "platform/media/Mci.h"
#include "platform/media/SystemWave.h"
#include "platform/ui/WindowApi.h"

namespace {

bool IsWindows9xFamily(DWORD version) { return version > 0x80000000u; }

}  // namespace

DWORD QmPlatformVersion() { return 0x0A280105u; }  // an NT-family value: high bit clear

CMediaPlayerHost::CMediaPlayerHost()
    : m_getVersion(QmPlatformVersion), m_cutWaveSound([] { sndPlaySound(nullptr, SND_ASYNC); }) {}

void CMediaPlayerHost::PlayMediaFile(const CString& path, HWND notify) {
  std::lock_guard<std::mutex> hold(m_playLock);
  const DWORD version = m_getVersion ? m_getVersion() : QmPlatformVersion();
  if (m_cutWaveSound) m_cutWaveSound();
  // A play that is stopped tells nobody; only this one may.
  m_player.SetNotifyWindow(nullptr, 0);
  m_player.Stop();
  if (path.IsEmpty()) {
    if (notify) ::PostMessage(notify, UM_STEPDONE, 0, 0);
    return;
  }
  m_player.SetFileName(path);
  // Louder is nearer zero: a stored -200 is raised to -50, while -20 stays.
  if (IsWindows9xFamily(version)) m_player.SetVolume(std::max(m_player.GetVolume(), kQuietestMediaVolume));
  m_player.SetNotifyWindow(notify, notify ? UM_STEPDONE : 0);
  m_player.Play();
  // Still stopped means the play never started; detaching the window first keeps the hand-posted
  // message the only one.
  if (notify && m_player.GetPlayState() == CMediaPlayer2::mpStopped) {
    m_player.SetNotifyWindow(nullptr, 0);
    ::PostMessage(notify, UM_STEPDONE, 0, 0);
  }
}

LRESULT RestartMusicOnNotify(BYTE mode, WPARAM notifyCode, const std::function<void()>& nextPiece) {
  if (mode == 0) return -1;
  if (notifyCode == MCI_NOTIFY_SUCCESSFUL && nextPiece) nextPiece();
  return 0;
}
