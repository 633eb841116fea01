#include "platform/base/FolderListing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <mutex>
#include <unordered_map>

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

struct Listing {
  FolderStamp stamp;
  // The file system may stamp changes with a clock of coarse ticks, so a
  // change made in the tick in which the names were taken can carry the
  // stamp they were taken at. Names taken in a later tick than the stamp
  // hide nothing; others serve only until the tick ends, as a change that
  // races with a lookup may be seen or not.
  bool trusted = false;
  timespec taken{};
  std::unordered_map<std::string, std::string> names;  // folded name to the first name in byte order
};

void Add(Listing& listing, const std::string& name) {
  auto [entry, added] = listing.names.try_emplace(Folded(name), name);
  if (!added && name < entry->second) entry->second = name;
}

bool StillAsRead(const Listing& listing, const FolderStamp& stamp) {
  return listing.stamp.known && stamp.known && listing.stamp.device == stamp.device &&
         listing.stamp.inode == stamp.inode && Same(listing.stamp.changed, stamp.changed);
}

bool Usable(const Listing& listing, const FolderStamp& stamp) {
  return StillAsRead(listing, stamp) && (listing.trusted || Same(listing.taken, CoarseNow()));
}

Listing Read(const std::string& folder, const FolderStamp& stamp) {
  Listing listing;
  listing.stamp = stamp;
  listing.taken = CoarseNow();
  listing.trusted = Before(stamp.changed, listing.taken);
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) Add(listing, entry->d_name);
    closedir(dir);
  }
  return listing;
}

struct Listings {
  std::mutex lock;
  std::unordered_map<std::string, Listing> folders;
};

Listings& Kept() {
  static auto* listings = new Listings;  // lives as long as the process
  return *listings;
}

}  // namespace

FolderStamp StampOfFolder(const std::string& folder) {
  FolderStamp stamp;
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
  const FolderStamp stamp = StampOfFolder(path);
  if (!stamp.known) return {};
  Listings& kept = Kept();
  std::lock_guard<std::mutex> guard(kept.lock);
  auto listing = kept.folders.find(path);
  if (listing == kept.folders.end() || !Usable(listing->second, stamp)) {
    if (listing == kept.folders.end() && kept.folders.size() >= kMaxFolders) kept.folders.clear();
    listing = kept.folders.insert_or_assign(path, Read(path, stamp)).first;
  }
  auto found = listing->second.names.find(Folded(name));
  return found == listing->second.names.end() ? std::string() : found->second;
}

void NoteCreatedName(const std::string& hostPath, const FolderStamp& before) {
  const std::string folder = HostFolderOf(hostPath);
  const FolderStamp after = StampOfFolder(folder);
  Listings& kept = Kept();
  std::lock_guard<std::mutex> guard(kept.lock);
  auto listing = kept.folders.find(folder);
  if (listing == kept.folders.end()) return;
  // Kept names that were not up to date before the creation are read anew.
  if (!after.known || !Usable(listing->second, before)) {
    kept.folders.erase(listing);
    return;
  }
  // The names now stand as if taken after the creation.
  Listing& names = listing->second;
  Add(names, hostPath.substr(hostPath.rfind('/') + 1));
  names.stamp = after;
  names.taken = CoarseNow();
  names.trusted = Before(after.changed, names.taken);
}

std::string HostFolderOf(const std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return hostPath.substr(0, slash);
}
