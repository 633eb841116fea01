#pragma once
// The one router of cue sounds: the hover, press and entry sounds of menu
// pages and the sounds of prompt screens. Wave sounds go to the sound
// engine, compressed sound (".mp3", ".qmw", or the ".qmw" twin of a missing
// file) to the view's media player. Menu pages, their press sounds and
// prompt screens differ only in the rules below.

#include "platform/base/CString.h"

class CEngineApp;

struct CueSoundRules {
  // Played for the name "default".
  CString defaultSound;
  // The application's cue level; a level of 0 plays nothing (null: not tested).
  const short* cueLevel = nullptr;
  // When the sound switch (m_bSoundOn) is tested: prompt screens test it
  // before anything is stopped, hover and entry sounds after stopping, press
  // sounds not at all (their callers do).
  enum class Switch { Before, After, Never } soundSwitch = Switch::After;
  // Press sounds in play mode 3 only stop: "default" and wave sounds play
  // nothing.
  bool stopOnly = false;
};

// Whether the file a program path names exists (empty names never do).
bool ProgramFileExists(const CString& path);

// Plays `name` by the rules; an empty name and "none" play nothing, and a
// sound that cannot play is not reported.
void PlayCueSound(CEngineApp* app, const CString& name, const CueSoundRules& rules);
