#pragma once
// Database handles pooled per file and password, as a provider pools its
// sessions: opening an encrypted file costs a key derivation, so a closed
// connection's handle waits idle for the next opener of the same file. A
// handle is lent to one connection at a time, and so never used by two
// threads at once.

#include <cstdint>
#include <memory>
#include <string>

struct sqlite3;

namespace ado {

struct PooledHandle {
  sqlite3* db = nullptr;
  std::string hostPath;
  std::string password;
  std::uint64_t generation = 0;
  // The file the handle was opened on, to notice a file replaced behind the pool.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool writable = false;
  bool writeSettingsApplied = false;
  bool wroteSinceCheckpoint = false;
};

// Lends a handle on the file; throws _com_error naming `programPath` when the
// file is missing, is not a database, or the password does not open it.
std::unique_ptr<PooledHandle> AcquireHandle(const std::string& programPath, const std::string& password);
// Takes a handle back for the next opener (or closes it if its file changed).
void ReturnHandle(std::unique_ptr<PooledHandle> handle);

// Before every write: the journal and sync settings at the first one, and a
// note that the handle has writes to fold into the file when it goes back.
void PrepareForWrites(PooledHandle& handle);

// Closes the idle handles on the file and folds a journal left beside it
// into the file, so that the file alone holds the database. Handles lent at
// that moment are closed when they come back. Called before the file layer
// copies over, moves or deletes the file.
void CloseIdleConnections(const std::string& hostPath);

// The number of idle handles in the pool (for tests).
int IdleHandleCount();

}  // namespace ado
