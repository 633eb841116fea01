#include "platform/base/Trash.h"

#include <gio/gio.h>
#include <unistd.h>

#include <cstdlib>

bool MoveToTrash(const std::string& hostPath, std::string* reason) {
  // The local file system's own implementation: no desktop service is asked,
  // so a headless run or a machine without a session bus trashes alike.
  GFile* file = g_vfs_get_file_for_path(g_vfs_get_local(), hostPath.c_str());
  GError* error = nullptr;
  const bool moved = g_file_trash(file, nullptr, &error);
  if (!moved && reason) *reason = error && error->message ? error->message : "unknown error";
  if (error) g_error_free(error);
  g_object_unref(file);
  return moved;
}

namespace {

// The user's trash as the trash finds it, read from the environment each
// time: GLib keeps the first answer of its own for the process's life, and a
// question asked early must not fix it.
std::string UserTrashFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data) return std::string(data) + "/Trash";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/share/Trash";
  return std::string(g_get_user_data_dir()) + "/Trash";
}

}  // namespace

std::vector<std::string> TrashFolderPaths(const std::string& hostPath) {
  std::vector<std::string> folders{UserTrashFolder()};
  const std::string uid = std::to_string(getuid());
  for (std::string above = hostPath; !above.empty();) {
    const std::size_t slash = above.find_last_of('/');
    above.erase(slash == std::string::npos ? 0 : slash);
    folders.push_back(above + "/.Trash-" + uid);
    folders.push_back(above + "/.Trash/" + uid);
  }
  return folders;
}
