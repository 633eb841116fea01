#pragma once
// A host folder held open from the moment it is chosen. What is checked,
// listed, cleared and written through it is that one folder, whatever its
// name comes to mean later (a rename, a link swapped in, a trimmed or cut
// text): every operation works from the folder's descriptor, and the files it
// creates never follow a link.

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/CString.h"

// Folders by identity (device and inode), so that a link, a bind mount or a
// second name of a folder is the same folder.
using FolderIdentity = std::pair<unsigned long long, unsigned long long>;
using FolderIdentities = std::set<FolderIdentity>;

// The identities of a folder and of every folder below it, links not
// followed, at most `limit` folders (a program folder is small; the bound
// keeps a mistaken start at "/" from walking the whole disk). Empty when the
// folder does not open.
FolderIdentities FolderTreeIdentities(const std::string& hostPath, std::size_t limit = 20000);

class CHostFolder {
 public:
  CHostFolder() = default;
  ~CHostFolder();
  CHostFolder(const CHostFolder&) = delete;
  CHostFolder& operator=(const CHostFolder&) = delete;
  CHostFolder(CHostFolder&& other) noexcept;
  CHostFolder& operator=(CHostFolder&& other) noexcept;

  // Opens the folder a host path names, links on the way followed, and a
  // link at its end too unless `followLastLink` is false (such a link then
  // fails with ELOOP or ENOTDIR): a link the learner chose stands for its
  // folder, a folder of the program's own must be one. 0 or an errno value
  // (ENOTDIR when it names no folder).
  int Open(const std::string& hostPath, bool followLastLink = true);
  // Opens the sub-folder `name` of an open folder without following a link:
  // a link there fails with ELOOP (or ENOTDIR). 0 or an errno value.
  int OpenChild(const CHostFolder& parent, const CString& name);
  bool IsOpen() const { return m_fd >= 0; }

  // The host path the folder has now, links resolved: a rename since it was
  // opened moves it along. A folder deleted since keeps the path it was
  // opened at.
  std::string Path() const;
  // True while Path() names this very folder (not once it is deleted).
  bool IsStillAtPath() const;
  // True when this folder, or a folder above it (its ".." chain up to the
  // root), is one of `folders`.
  bool IsWithin(const FolderIdentities& folders) const;
  // True when this folder is a trash folder or lies in one (see Trash.h):
  // what it holds was thrown away already.
  bool IsInTrash() const;

  // The host names (UTF-8) of the entries that are not folders: files,
  // links to files and dangling links. A link to a folder counts as a folder.
  std::vector<std::string> FileNames() const;

  // Writes `size` bytes `times` over into the file `name` (a program-form
  // name, one component). `exclusive`: the file must be new (any existing
  // entry, a link included, fails with EEXIST); otherwise an existing plain
  // file is replaced. A link is never followed. A file whose writing failed
  // is removed again. 0 or an errno value.
  int WriteFile(const CString& name, const void* data, std::size_t size, int times, bool exclusive) const;
  // Deletes the entry `hostName` if it is not a folder. 0 or an errno value.
  int RemoveFile(const std::string& hostName) const;
  // Deletes every entry that is not a folder, as RemoveFile one by one would,
  // but for a folder of the program's own that holds no database (a clip
  // cache): the database layer is not asked about each file, so each costs
  // its unlink alone. The number of entries that could not be deleted.
  int RemoveAllFiles() const;
  // Moves the entry `hostName` to the desktop's trash (see Trash.h); a link
  // goes as a link. False with the reason when it could not go: it is left
  // where it is.
  bool TrashFile(const std::string& hostName, std::string* reason) const;

 private:
  // True when the host path names this very folder.
  bool IsAt(const std::string& path) const;

  int m_fd = -1;
  std::string m_path;
};
