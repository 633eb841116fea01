#pragma once
// Where a sound file plays, by its name: one rule for the sound objects of
// pages, the menu and page buttons, and the prompt screens. Compressed sound
// (".mp3", ".qmw", and ".wma" where the caller takes it) goes to the main
// view's media player; a file that is missing but has a ".qmw" twin plays
// the twin there; everything else (".wav", and ".mus" for the music channel)
// goes to the sound engine.

#include "platform/base/CString.h"

struct SoundRoute {
  bool media = false;  // the media player, else the sound engine
  CString path;
};

// The extension is compared exactly: callers that take any letter case
// lower-case the name first.
SoundRoute RouteSound(const CString& name, bool wma = false);
// Whether the name is one the media player takes without looking at the disk.
bool IsMediaPlayerName(const CString& name, bool wma = false);
