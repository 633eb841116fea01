// The sound object: compressed sound goes to the main view's media player,
// wave sound to the application's sound engine (which tells the page when a
// synchronous sound has ended), or, when the view asks for it, straight to
// the system's wave player.

#include "engine/MediaObjects.h"
#include "engine/SoundRoute.h"
#include "media/sound/DDSound.h"
#include "platform/media/SystemWave.h"
#include "platform/ui/WindowApi.h"

void CEngineApp::PlayMediaFileAndNotify(const CString& path, HWND notify) {
  // Without a player that tells its end, the page is not kept waiting.
  PlayMediaFile(path);
  if (notify) ::PostMessage(notify, UM_STEPDONE, 0, 0);
}

CQMWav::~CQMWav() {
  if (IsMediaPlayerName(m_strFile, true)) {
    if (m_pApp) m_pApp->PlayMediaFile(CString());
  } else {
    sndPlaySound(nullptr, SND_ASYNC);
  }
}

int CQMWav::Play(CDC* dc) {
  if (!m_bButton && m_bSuppress) return QMR_BUSY;
  if (!m_bShown) return QMR_HIDDEN;
  // Play mode 1 is synchronous; every other mode plays asynchronously.
  UINT flags = 0;
  if (m_nPlayMode != 1) flags = SND_ASYNC | (m_nPlayMode == 0 && m_bLoop ? SND_LOOP : 0);

  const SoundRoute route = RouteSound(m_strFile, true);
  if (route.media) {
    // A synchronous sound keeps its page waiting until the player ends.
    if (m_pApp && m_nPlayMode == 1) {
      // The window the page named for the engine's notice hears the player's.
      CDDSound* engine = m_pApp->GetSoundEngine();
      HWND notify = engine ? engine->TakeNotifyWindow() : nullptr;
      if (!notify && dc) notify = dc->GetOwner();
      m_pApp->PlayMediaFileAndNotify(route.path, notify);
    } else if (m_pApp)
      m_pApp->PlayMediaFile(route.path);
    return QMR_DONE;
  }
  CDDSound* engine = m_pApp ? m_pApp->GetSoundEngine() : nullptr;
  if (!m_bDirect || flags != 0) {
    // The engine takes the flags as its mode: 0 tells the page at the end.
    if (engine) engine->Play(m_strFile, static_cast<int>(flags));
  } else {
    sndPlaySound(m_strFile, 0);
  }
  return QMR_DONE;
}
