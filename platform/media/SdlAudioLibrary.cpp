#include "platform/media/SdlAudioLibrary.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/base/SharedLibrary.h"

namespace {

constexpr const char* kSdlSoname = "libSDL2-2.0.so.0";

std::mutex g_lock;
std::string g_soname = kSdlSoname;

std::unique_ptr<SdlAudioLibrary> Load(const std::string& soname) {
  // A process that already holds SDL gets that same library back.
  void* handle = OpenLibraryForLife(soname.c_str());
  if (!handle) return nullptr;
  auto sdl = std::make_unique<SdlAudioLibrary>();
  bool complete = ResolveFunction(handle, "SDL_InitSubSystem", &sdl->InitSubSystem) &&
                  ResolveFunction(handle, "SDL_QuitSubSystem", &sdl->QuitSubSystem) &&
                  ResolveFunction(handle, "SDL_GetCurrentAudioDriver", &sdl->GetCurrentAudioDriver) &&
                  ResolveFunction(handle, "SDL_OpenAudioDevice", &sdl->OpenAudioDevice) &&
                  ResolveFunction(handle, "SDL_PauseAudioDevice", &sdl->PauseAudioDevice) &&
                  ResolveFunction(handle, "SDL_CloseAudioDevice", &sdl->CloseAudioDevice) &&
                  ResolveFunction(handle, "SDL_GetNumAudioDevices", &sdl->GetNumAudioDevices);
  return complete ? std::move(sdl) : nullptr;
}

}  // namespace

const SdlAudioLibrary* SdlAudio() {
  std::lock_guard<std::mutex> hold(g_lock);
  // One attempt per file name, kept for the life of the process, so that a
  // table in use stays valid when tests change the name.
  static auto* loaded = new std::map<std::string, std::unique_ptr<SdlAudioLibrary>>();
  auto [entry, added] = loaded->try_emplace(g_soname);
  if (added) entry->second = Load(g_soname);
  return entry->second.get();
}

void SetSdlAudioLibraryName(const char* soname) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_soname = soname ? soname : kSdlSoname;
}
