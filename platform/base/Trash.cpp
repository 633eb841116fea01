#include "platform/base/Trash.h"

#include <gio/gio.h>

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
