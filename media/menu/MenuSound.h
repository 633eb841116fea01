#pragma once
// The hook through which picture buttons play their hover and press sounds.
// The application installs the player (the sound engine) at start; without
// one, buttons stay silent.

#include <functional>

#include "platform/base/CString.h"

using MenuSoundPlayer = std::function<void(const CString& path)>;

// Installs the player; an empty function removes it.
void SetMenuSoundPlayer(MenuSoundPlayer player);

// Hands `path` to the player, unless it is empty or "none" or no player is installed.
void PlayMenuSound(const CString& path);
