/*
 * Picks a tune or clip at random and hands its full path to the MCI sequencer or to the sound
 * engine. Play opens the tune under an alias, and Close and Stop find it again by that alias, so
 * they need not be called on the object that started it.
 */
#include "media/video/Midplay.h"

#include <cstdio>
#include <cstring>

#include "media/sound/DDSound.h"
#include "platform/base/Numbers.h"
#include "platform/media/MciDevice.h"

namespace {

const char* const kTunes[10] = {"\\qmmid\\invent3.mid", "\\qmmid\\invent8.mid", "\\qmmid\\yankeedo.mid",
                                "\\qmmid\\workonrr.mid", "\\qmmid\\minwltz.mid",  "\\qmmid\\moonlite.mid",
                                "\\qmmid\\skaters.mid", "\\qmmid\\oltimrlg.mid", "\\qmmid\\homerang.mid",
                                "\\qmmid\\willtell.mid"};

}  // namespace

// An index outside 0 to 9 gives an empty string, not a null pointer.
const char* CMidplay::TuneName(int index) { return index >= 0 && index < 10 ? kTunes[index] : ""; }

CMidplay::CMidplay(HWND notifyWindow, const CString& programDir, BOOL musicOn)
    : m_hNotifyWnd(notifyWindow), m_strProgramDir(programDir), m_bMusicOn(musicOn) {
  for (int i = 0; i < 10; ++i) {
    std::strncpy(m_szTunes[i], kTunes[i], sizeof(m_szTunes[i]) - 1);
    // strncpy adds no terminator when the source fills the space, so the last byte is set by hand.
    m_szTunes[i][sizeof(m_szTunes[i]) - 1] = '\0';
  }
}

void CMidplay::Play() {
  if (!m_bMusicOn) return;
  const int n = rand() % 10;
  const CString path = m_strProgramDir + m_szTunes[n];
  // The path goes to the sequencer as it is, not through a command string, so
  // a program folder with spaces still plays.
  MCI_OPEN_PARMS open{};
  open.lpstrDeviceType = "sequencer";
  open.lpstrElementName = path;
  open.lpstrAlias = "myseq";
  if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_OPEN_TYPE | MCI_OPEN_ALIAS,
                     reinterpret_cast<DWORD_PTR>(&open)) != 0)
    return;
  char answer[60] = {0};
  // If playing fails the alias is closed again; left open, it would make the next open under the
  // same name fail.
  if (mciSendString("play myseq notify", answer, sizeof(answer), m_hNotifyWnd) != 0)
    mciSendString("close myseq", answer, sizeof(answer), nullptr);
}

void CMidplay::Close() {
  char answer[60] = {0};
  mciSendString("close myseq", answer, sizeof(answer), nullptr);
}

void CMidplay::Stop() {
  char answer[60] = {0};
  mciSendString("stop myseq", answer, sizeof(answer), nullptr);
}

void CMidplay::PlayClip(CDDSound& engine) {
  char name[32];
  // The number runs from 0 to 9, as in "\qmmid\7.wav".
  std::snprintf(name, sizeof(name), "\\qmmid\\%d.wav", rand() % 10);
  engine.Play(m_strProgramDir + name, kSoundModeReplaceable);
}

void CMidplay::StopClip(CDDSound& engine) { engine.StopVoice(); }
