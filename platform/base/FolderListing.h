#pragma once
// Names of host folders looked up without regard to ASCII case, as the
// program's paths are. A folder's names are read once and kept, so that a
// large folder is not read whole for every name that is missing from it:
// writing n new files into one folder costs n lookups, not n readings of a
// growing folder. The kept names follow the kernel's reports of the folder's
// changes, whoever makes them; where it gives none, they are kept by the
// folder's identity and change time (see FolderListing.cpp).

#include <sys/types.h>

#include <ctime>
#include <string>

// The name in `folder` that equals `name` without regard to ASCII case; the
// first in byte order when several do. Empty when there is none.
std::string FindNameIgnoringCase(const std::string& folder, const std::string& name);

// True when `folder` holds an entry that takes `name` without regard to
// ASCII case: a file, a folder, a link (a dangling one too), anything.
bool HoldsNameIgnoringCase(const std::string& folder, const std::string& name);

// The state of a folder at one moment: taken before this process creates a
// file in it, so that the new name can be added to the folder's kept names.
struct FolderStamp {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
  timespec taken{};  // the tick of the coarse clock when the stamp was taken
};
FolderStamp StampOfFolder(const std::string& folder);

// This process has just created `hostPath`, whose folder was as `before`:
// the kept names of the folder, when they were up to date then, take the new
// name and stay in use. Otherwise they are read again at the next lookup.
void NoteCreatedName(const std::string& hostPath, const FolderStamp& before);

// Off: folders are kept without the kernel's reports, as where it gives
// none. Every kept folder is forgotten.
void SetFolderWatchesForTesting(bool on);

// The folder holding a host path ("/" for a name at the root).
std::string HostFolderOf(const std::string& hostPath);
