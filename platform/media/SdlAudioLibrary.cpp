#include "platform/media/SdlAudioLibrary.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

constexpr const char* kSdlSoname = "libSDL2-2.0.so.0";

std::mutex g_lock;
std::string g_soname = kSdlSoname;

template <typename Function>
bool Resolve(void* handle, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(dlsym(handle, name));
  return *function != nullptr;
}

std::unique_ptr<SdlAudioLibrary> Load(const std::string& soname) {
  // Never closed: SDL's threads and the devices it opened may outlive any caller.
  // A process that already holds SDL gets that same library back.
  void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  auto sdl = std::make_unique<SdlAudioLibrary>();
  bool complete = Resolve(handle, "SDL_InitSubSystem", &sdl->InitSubSystem) &&
                  Resolve(handle, "SDL_QuitSubSystem", &sdl->QuitSubSystem) &&
                  Resolve(handle, "SDL_GetCurrentAudioDriver", &sdl->GetCurrentAudioDriver) &&
                  Resolve(handle, "SDL_OpenAudioDevice", &sdl->OpenAudioDevice) &&
                  Resolve(handle, "SDL_PauseAudioDevice", &sdl->PauseAudioDevice) &&
                  Resolve(handle, "SDL_CloseAudioDevice", &sdl->CloseAudioDevice) &&
                  Resolve(handle, "SDL_GetNumAudioDevices", &sdl->GetNumAudioDevices);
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
