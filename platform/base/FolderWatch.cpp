#include "platform/base/FolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace {

// A folder's own permissions come as an attribute change; its entries' do not matter.
constexpr uint32_t kMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF |
                           IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

FolderWatches::~FolderWatches() { EndAll(); }

int FolderWatches::Watch(const std::string& folder) {
  if (m_fd >= 0 && m_owner != getpid()) {
    close(m_fd);  // the child's copy; the parent keeps its queue
    m_fd = -1;
  }
  if (m_fd < 0) {
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) return -1;
    m_owner = getpid();
  }
  return inotify_add_watch(m_fd, folder.c_str(), kMask);
}

void FolderWatches::EndAll() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
}

void FolderWatches::Drain(const std::function<void(int, FolderChange, const std::string&)>& report) {
  if (m_fd < 0) return;
  if (m_owner != getpid()) {
    // Watches made before a fork report to the parent's queue, not this one.
    close(m_fd);
    m_fd = -1;
    report(-1, FolderChange::Lost, {});
    return;
  }
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t size = read(m_fd, buffer, sizeof buffer);
    if (size < 0 && errno == EINTR) continue;
    if (size < 0 && errno == EAGAIN) return;
    if (size <= 0) {
      // A queue that cannot be read tells nothing more: start again without it.
      EndAll();
      report(-1, FolderChange::Lost, {});
      return;
    }
    for (const char* at = buffer; at < buffer + size;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      at += sizeof(inotify_event) + event->len;
      if (event->mask & IN_Q_OVERFLOW) {
        report(-1, FolderChange::Lost, {});
        continue;
      }
      // The name is padded with zero bytes to the event's length.
      const std::string name = event->len ? std::string(event->name) : std::string();
      if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
        report(event->wd, FolderChange::Added, name);
      } else if (event->mask & (IN_DELETE | IN_MOVED_FROM)) {
        report(event->wd, FolderChange::Removed, name);
      } else if (name.empty()) {
        // The folder's own attributes, its move or removal, or the end of its watch.
        report(event->wd, FolderChange::Stale, {});
      }
    }
  }
}
