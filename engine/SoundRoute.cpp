/*
 * Judges a name by its last four characters first and looks at the disk only when they name no
 * media player file.
 */
#include "engine/SoundRoute.h"

#include "platform/base/FileSystem.h"

bool IsMediaPlayerName(const CString& name, bool wma) {
  if (name.GetLength() < 4) return false;
  const CString tail = name.Right(4);
  return tail == ".mp3" || tail == ".qmw" || (wma && tail == ".wma");
}

SoundRoute RouteSound(const CString& name, bool wma) {
  if (IsMediaPlayerName(name, wma)) return {true, name};
  if (name.GetLength() >= 3) {
    // Swaps the last three characters, so "a.wav" looks for "a.qmw".
    const CString twin = name.Left(name.GetLength() - 3) + "qmw";
    if (!FileExists(name) && FileExists(twin))
      return {true, twin};
  }
  return {false, name};
}
