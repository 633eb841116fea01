#pragma once
// Holds database files against other processes. While this process has a
// connection open on a database file (a pooled handle lent out), it holds a
// shared advisory lock (flock) on the file; a process that is about to
// delete, move or overwrite the file takes an exclusive one, without
// waiting, and gives up the change when it cannot get it. So one program
// cannot delete a learner's database while another is in a lesson with it.
//
// The lock lives on one descriptor per file and process, opened with the
// first handle on the file and closed only after the last one: closing any
// descriptor of a file drops the process's fcntl locks on it, which are the
// database library's own.

#include <cstdint>
#include <string>

namespace ado {

// A pooled handle on the file (device, inode) at hostPath was opened. When
// the lock's descriptor cannot be opened, the handle locks nothing.
void AddFileHandle(std::uint64_t device, std::uint64_t inode, const std::string& hostPath);
// The handle was closed.
void RemoveFileHandle(std::uint64_t device, std::uint64_t inode);
// A handle is lent: the shared lock, waiting while another process changes
// the file. False when the file was deleted or replaced meanwhile.
bool LockForUse(std::uint64_t device, std::uint64_t inode);
// A handle came back; the last one lets the shared lock go.
void UnlockAfterUse(std::uint64_t device, std::uint64_t inode);

// The file layer's claim around a change of the file: false when another
// process has the file open as a database; when true, the file is held
// exclusively until ReleaseFileForChange. A claim on a file this process
// already holds nests in that claim (whatever the file's name is now), so a
// change of several steps can hold its file through each step's own claim.
bool ClaimFileForChange(const std::string& hostPath);
void ReleaseFileForChange(const std::string& hostPath);

}  // namespace ado
