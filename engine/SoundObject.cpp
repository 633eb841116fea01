// The sound object: compressed sound goes to the main view's media player,
// wave sound to the application's sound engine (which tells the page when a
// synchronous sound has ended), or, when the view asks for it, straight to
// the system's wave player.

#include "engine/MediaObjects.h"
#include "media/sound/DDSound.h"
#include "platform/base/FileSystem.h"
#include "platform/media/MediaHost.h"
#include "platform/media/SystemWave.h"

namespace {

// Names the media player takes: the last four characters, compared exactly.
bool ForMediaPlayer(const CString& file) {
  if (file.GetLength() < 4) return false;
  const CString tail = file.Right(4);
  return tail == ".mp3" || tail == ".qmw" || tail == ".wma";
}

}  // namespace

CQMWav::~CQMWav() {
  if (ForMediaPlayer(m_strFile)) {
    if (m_pApp) m_pApp->PlayMediaFile(CString());
  } else {
    sndPlaySound(nullptr, SND_ASYNC);
  }
}

int CQMWav::Play(CDC*) {
  if (!m_bButton && m_bSuppress) return QMR_BUSY;
  if (!m_bShown) return QMR_HIDDEN;
  // Play mode 1 is synchronous; every other mode plays asynchronously.
  UINT flags = 0;
  if (m_nPlayMode != 1) flags = SND_ASYNC | (m_nPlayMode == 0 && m_bLoop ? SND_LOOP : 0);

  if (ForMediaPlayer(m_strFile)) {
    if (m_pApp) m_pApp->PlayMediaFile(m_strFile);
    return QMR_DONE;
  }
  if (m_strFile.GetLength() >= 3) {
    const CString twin = m_strFile.Left(m_strFile.GetLength() - 3) + "qmw";
    if (!FileExists(m_strFile) && FileExists(twin)) {
      if (m_pApp) m_pApp->PlayMediaFile(twin);
      return QMR_DONE;
    }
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
