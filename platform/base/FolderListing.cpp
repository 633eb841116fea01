#include "platform/base/FolderListing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/base/FolderWatch.h"

namespace {

// Enough for the folders a program works in at one time; past it all are read anew.
constexpr size_t kMaxFolders = 64;

std::string Folded(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

bool Same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

timespec CoarseNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now;
}

bool SameFolder(const FolderStamp& a, const FolderStamp& b) {
  return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

// The names of one folder, kept in one of two ways.
//
// Watched (the usual way): the kernel reports every entry that comes or goes,
// by this process or any other, and the names follow the reports; they are
// never read again while the folder stays the one that was read and its
// status-change time moves only with reported changes (one that moves with
// none was made where the kernel does not see it, as on a network file
// system, and has the names read again).
//
// Unwatched (when the kernel gives no watch): the file system may stamp
// changes with a clock of coarse ticks, so a change made in the tick in which
// the names were taken can carry the stamp they were taken at. Names taken in
// a later tick than the stamp hide nothing; others serve only until the tick
// ends, as a change that races with a lookup may be seen or not.
struct Listing {
  FolderStamp stamp;
  int watch = -1;
  bool reported = false;  // watched: changes were reported since `stamp` was taken
  bool trusted = false;   // unwatched
  timespec taken{};       // unwatched: the tick the names stand for
  std::unordered_map<std::string, std::vector<std::string>> names;  // folded name to the names folding to it
};

void Add(Listing& listing, const std::string& name) {
  std::vector<std::string>& same = listing.names[Folded(name)];
  if (std::find(same.begin(), same.end(), name) == same.end()) same.push_back(name);
}

void Remove(Listing& listing, const std::string& name) {
  auto entry = listing.names.find(Folded(name));
  if (entry == listing.names.end()) return;
  std::erase(entry->second, name);
  if (entry->second.empty()) listing.names.erase(entry);
}

// The first in byte order of the names that fold to `name`.
std::string Find(const Listing& listing, const std::string& name) {
  auto entry = listing.names.find(Folded(name));
  if (entry == listing.names.end()) return {};
  return *std::min_element(entry->second.begin(), entry->second.end());
}

bool Usable(const Listing& listing, const FolderStamp& stamp) {
  if (!SameFolder(listing.stamp, stamp)) return false;
  if (listing.watch >= 0) return listing.reported || Same(listing.stamp.changed, stamp.changed);
  return Same(listing.stamp.changed, stamp.changed) && (listing.trusted || Same(listing.taken, CoarseNow()));
}

struct Listings {
  std::mutex lock;
  std::unordered_map<std::string, Listing> folders;
  FolderWatches watches;
  bool watching = true;
};

Listings& Kept() {
  static auto* listings = new Listings;  // lives as long as the process
  return *listings;
}

// Makes the kept names follow what the kernel reported since the last lookup.
void FollowReports(Listings& kept) {
  kept.watches.Drain([&](int watch, FolderChange change, const std::string& name) {
    if (change == FolderChange::Lost) {
      kept.folders.clear();
      return;
    }
    for (auto folder = kept.folders.begin(); folder != kept.folders.end();) {
      Listing& listing = folder->second;
      if (listing.watch != watch) {
        ++folder;
        continue;
      }
      if (change == FolderChange::Stale) {
        folder = kept.folders.erase(folder);
        continue;
      }
      if (change == FolderChange::Added) Add(listing, name);
      if (change == FolderChange::Removed) Remove(listing, name);
      listing.reported = true;
      ++folder;
    }
  });
}

void Forget(Listings& kept) {
  kept.folders.clear();
  kept.watches.EndAll();
}

Listing Read(Listings& kept, const std::string& folder, const FolderStamp& stamp) {
  Listing listing;
  // The watch starts before the reading, so that no change falls between
  // the two: one made while the folder is read may come twice, which the
  // names take as once.
  listing.watch = kept.watching ? kept.watches.Watch(folder) : -1;
  listing.stamp = stamp;
  listing.taken = CoarseNow();
  listing.trusted = Before(stamp.changed, listing.taken);
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) Add(listing, entry->d_name);
    // For a watched folder the time after the reading: a later change is reported.
    struct stat st;
    if (listing.watch >= 0 && fstat(dirfd(dir), &st) == 0) {
      const bool same = st.st_dev == stamp.device && st.st_ino == stamp.inode;
      if (same) listing.stamp.changed = st.st_ctim;
      // Another folder took the path meanwhile: these names serve this lookup only.
      if (!same) listing.stamp.known = false;
    }
    closedir(dir);
  }
  return listing;
}

}  // namespace

FolderStamp StampOfFolder(const std::string& folder) {
  FolderStamp stamp;
  stamp.taken = CoarseNow();
  struct stat st;
  if (stat(folder.empty() ? "/" : folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return stamp;
  stamp.known = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  // The status change time moves with every entry added or removed, and with
  // a change of the folder's permissions, which decide whether it can be read.
  stamp.changed = st.st_ctim;
  return stamp;
}

std::string FindNameIgnoringCase(const std::string& folder, const std::string& name) {
  const std::string path = folder.empty() ? "/" : folder;
  Listings& kept = Kept();
  std::lock_guard<std::mutex> guard(kept.lock);
  FollowReports(kept);
  // Taken after the reports, so that a change the stamp shows is reported by the next lookup at the latest.
  const FolderStamp stamp = StampOfFolder(path);
  if (!stamp.known) return {};
  auto listing = kept.folders.find(path);
  if (listing != kept.folders.end() && Usable(listing->second, stamp)) {
    if (listing->second.watch >= 0) {
      listing->second.stamp = stamp;
      listing->second.reported = false;
    }
  } else {
    if (listing == kept.folders.end() && kept.folders.size() >= kMaxFolders) Forget(kept);
    listing = kept.folders.insert_or_assign(path, Read(kept, path, stamp)).first;
  }
  return Find(listing->second, name);
}

bool HoldsNameIgnoringCase(const std::string& folder, const std::string& name) {
  struct stat st;
  // The exact name is asked first: a folder that cannot be read still answers it.
  const std::string path = (folder == "/" ? std::string() : folder) + "/" + name;
  return lstat(path.c_str(), &st) == 0 || !FindNameIgnoringCase(folder, name).empty();
}

void NoteCreatedName(const std::string& hostPath, const FolderStamp& before) {
  const std::string folder = HostFolderOf(hostPath);
  const FolderStamp after = StampOfFolder(folder);
  Listings& kept = Kept();
  std::lock_guard<std::mutex> guard(kept.lock);
  auto listing = kept.folders.find(folder);
  if (listing == kept.folders.end()) return;
  // A watched folder's names take the new one from the kernel's report.
  if (listing->second.watch >= 0) return;
  // Kept names that were not up to date before the creation are read anew.
  if (!after.known || !Usable(listing->second, before)) {
    kept.folders.erase(listing);
    return;
  }
  // Another writer may have changed the folder between `before` and now
  // without a trace in its stamp. The names serve only within the tick in
  // which `before` was taken, so such a change is missed no longer than a
  // change that races with a lookup.
  Listing& names = listing->second;
  Add(names, hostPath.substr(hostPath.rfind('/') + 1));
  names.stamp = after;
  names.taken = before.taken;
  names.trusted = false;
}

void SetFolderWatchesForTesting(bool on) {
  Listings& kept = Kept();
  std::lock_guard<std::mutex> guard(kept.lock);
  kept.watching = on;
  Forget(kept);
}

std::string HostFolderOf(const std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return hostPath.substr(0, slash);
}
