#pragma once
// Changes of host folders as the kernel reports them (inotify): the names
// that entered or left a watched folder, in the order they did, whoever made
// them. The kept names of a folder follow these instead of being read again.
// Not thread-safe: its one user holds its own lock around every call.

#include <sys/types.h>

#include <functional>
#include <string>

enum class FolderChange {
  Added,    // an entry took `name`
  Removed,  // the entry `name` went
  Stale,    // the folder itself changed (moved, removed, its permissions): read it again
  Lost,     // changes of every folder may have been missed (all watches are gone)
};

class FolderWatches {
 public:
  FolderWatches() = default;
  FolderWatches(const FolderWatches&) = delete;
  FolderWatches& operator=(const FolderWatches&) = delete;
  ~FolderWatches();

  // A watch on `folder` (a link to one is followed), or -1 when the kernel
  // gives none: no watches left, or the folder is gone.
  int Watch(const std::string& folder);
  // Ends every watch at once.
  void EndAll();
  // Reports each change since the last call, in order; `watch` is -1 for Lost.
  void Drain(const std::function<void(int watch, FolderChange change, const std::string& name)>& report);

 private:
  int m_fd = -1;
  pid_t m_owner = 0;  // a forked child shares the parent's queue, so it makes its own
};
