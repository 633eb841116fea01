#pragma once
// SDL serves sound only: it is loaded the first time sound output or capture
// is opened (on the mixer's opening thread, mostly), so that the program does
// not pay for SDL and the libraries it pulls in before its first window.

#include <SDL.h>

// The SDL functions sound calls, resolved from the loaded library.
struct SdlAudioLibrary {
  decltype(&SDL_InitSubSystem) InitSubSystem;
  decltype(&SDL_QuitSubSystem) QuitSubSystem;
  decltype(&SDL_GetCurrentAudioDriver) GetCurrentAudioDriver;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
  decltype(&SDL_GetNumAudioDevices) GetNumAudioDevices;
};

// Loads SDL once and keeps it to the end of the process; null when the
// library or one of its functions is missing, and then there is no device.
const SdlAudioLibrary* SdlAudio();

// Makes SdlAudio look for another file name from now on (a name that does not
// exist stands for a machine without SDL); null puts SDL's own back. Tables
// handed out before stay valid.
void SetSdlAudioLibraryName(const char* soname);
