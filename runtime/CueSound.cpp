/*
 * Filters a cue by name, level and sound switch, silences what is playing, then sends the new
 * sound to the media player or the sound engine. The order of the tests decides whether a refused
 * cue still stops the previous one.
 */
#include "runtime/CueSound.h"

#include "engine/EngineApp.h"
#include "engine/SoundRoute.h"
#include "media/sound/DDSound.h"
#include "platform/base/FileSystem.h"
#include "platform/media/SystemWave.h"

bool ProgramFileExists(const CString& path) {
  return !path.IsEmpty() && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

void PlayCueSound(CEngineApp* app, const CString& name, const CueSoundRules& rules) {
  using Switch = CueSoundRules::Switch;
  if (!app || name.IsEmpty() || name == "none") return;
  if (rules.cueLevel && *rules.cueLevel == 0) return;
  if (rules.soundSwitch == Switch::Before && !app->m_bSoundOn) return;
  sndPlaySound(nullptr, SND_ASYNC);
  app->PlayMediaFile("");
  // Under this rule a switched-off cue has already stopped the earlier sound.
  if (rules.soundSwitch == Switch::After && !app->m_bSoundOn) return;

  auto playWave = [&](const CString& path) {
    // Tested here and not earlier, so routed media still plays under stopOnly.
    if (rules.stopOnly) return;
    if (CDDSound* sound = app->GetSoundEngine()) sound->Play(path, kSoundModeOneShot);
  };
  if (name == "default") {
    playWave(rules.defaultSound);
    return;
  }
  CString lower = name;
  lower.MakeLower();
  const SoundRoute route = RouteSound(lower);
  if (route.media)
    app->PlayMediaFile(route.path);
  else
    playWave(route.path);
}
