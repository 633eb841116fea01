/*
 * Keeps one process-wide player function and passes sound paths to it.
 */
#include "media/menu/MenuSound.h"

#include <utility>

namespace {

// Built on first use, so a player can be installed even during static initialisation.
MenuSoundPlayer& Player() {
  static MenuSoundPlayer player;
  return player;
}

}  // namespace

void SetMenuSoundPlayer(MenuSoundPlayer player) { Player() = std::move(player); }

void PlayMenuSound(const CString& path) {
  if (path.IsEmpty() || path == "none" || !Player()) return;
  Player()(path);
}
