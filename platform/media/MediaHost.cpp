/*
 * Keeps the pointer to the installed media host and opens program files through the platform's
 * path and file helpers. While no host is set, lookups yield a silent one, so callers need no null
 * check.
 */
#include "platform/media/MediaHost.h"

#include <atomic>

#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"
#include "platform/base/FileSystem.h"

namespace {

class SilentHost : public MediaHost {
 public:
  void PostMessage(HWND, UINT, WPARAM, LPARAM) override {}
  Surface* SurfaceOf(HWND, RECT*) override { return nullptr; }
  void Invalidate(HWND) override {}
  HWND CreateChildWindow(HWND, const RECT&, WindowHandler) override { return nullptr; }
  void Log(const char*, const std::string&) override {}
};

SilentHost g_silentHost;
std::atomic<MediaHost*> g_host{nullptr};

}  // namespace

MediaHost& TheMediaHost() {
  MediaHost* host = g_host.load();
  return host ? *host : g_silentHost;
}

// The host is not owned: it must outlive its use, and null brings the silent host back.
void SetMediaHost(MediaHost* host) { g_host.store(host); }

std::string MediaNativePath(const std::string& programPath) { return ToHostPath(programPath.c_str()); }

FILE* MediaOpenFile(const std::string& programPath, const char* mode) {
  // An empty path is refused before any conversion to a host path.
  if (programPath.empty()) return nullptr;
  return OpenRegularStream(MediaNativePath(programPath), mode);
}

bool MediaFileExists(const std::string& programPath) { return FileExists(CString(programPath)); }
