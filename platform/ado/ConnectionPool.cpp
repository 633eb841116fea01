#include "platform/ado/ConnectionPool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/ado/DatabaseFileLocks.h"
#include "platform/ado/SqliteLibrary.h"
#include "platform/base/Encoding.h"
#include "platform/base/FileHooks.h"
#include "platform/base/Paths.h"
#include "platform/base/FileSystem.h"

namespace ado {

std::string SqliteErrorText(sqlite3* db) {
  if (!db) return "内存不足。";
  // The failures a learner can meet are told in the interface's language;
  // the rest (faults of a query) keep the library's own text.
  switch (Sqlite().errcode(db) & 0xFF) {
    case SQLITE_CORRUPT: return "数据库文件已损坏。";
    case SQLITE_FULL: return "磁盘已满，无法写入数据库。";
    case SQLITE_READONLY: return "数据库文件是只读的，无法写入。";
    case SQLITE_IOERR: return "读写数据库文件时出错。";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "数据库正被其他程序使用，请稍后再试。";
    case SQLITE_CANTOPEN: return "无法打开数据库文件。";
    case SQLITE_NOMEM: return "内存不足。";
    default: return Utf8ToGbk(Sqlite().errmsg(db));
  }
}

_com_error SqliteError(sqlite3* db) { return _com_error(E_FAIL, SqliteErrorText(db)); }

Statement::Statement(sqlite3* db, const std::string& sql) : m_db(db) {
  if (Sqlite().prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_stmt, nullptr) != SQLITE_OK) {
    throw SqliteError(db);
  }
}

Statement::~Statement() { Sqlite().finalize(m_stmt); }

void Statement::Reset() {
  Sqlite().reset(m_stmt);
  Sqlite().clear_bindings(m_stmt);
}

int Statement::Step() {
  int rc = Sqlite().step(m_stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw SqliteError(m_db);
  return rc;
}

namespace {

constexpr int kBusyTimeoutMs = 10000;
constexpr size_t kMaxIdlePerFile = 8;

void CloseHandle(std::unique_ptr<PooledHandle> handle) {
  Sqlite().close(handle->db);
  RemoveFileHandle(handle->device, handle->inode);
}

class Pool {
 public:
  Pool() {
    // The file layer tells before it copies over, moves or deletes a file.
    SetBeforeFileChangeHook([](const std::string& hostPath) { CloseIdleConnections(hostPath); });
    SetFileClaimHooks(ClaimFileForChange, ReleaseFileForChange);
  }
  ~Pool() {
    SetBeforeFileChangeHook(nullptr);
    SetFileClaimHooks(nullptr, nullptr);
    for (auto& [key, idle] : m_idle) {
      for (auto& handle : idle) CloseHandle(std::move(handle));
    }
  }

  std::unique_ptr<PooledHandle> TakeIdle(const std::string& hostPath, const std::string& password,
                                         std::uint64_t& generation) {
    std::lock_guard<std::mutex> guard(m_lock);
    generation = m_generation[hostPath];
    ++m_lent[hostPath];
    auto it = m_idle.find({hostPath, password});
    if (it == m_idle.end() || it->second.empty()) return nullptr;
    std::unique_ptr<PooledHandle> handle = std::move(it->second.back());
    it->second.pop_back();
    return handle;
  }

  // Takes a handle back; returns it when it is to be closed instead.
  std::unique_ptr<PooledHandle> Put(std::unique_ptr<PooledHandle> handle) {
    std::lock_guard<std::mutex> guard(m_lock);
    --m_lent[handle->hostPath];
    auto& idle = m_idle[{handle->hostPath, handle->password}];
    if (handle->generation != m_generation[handle->hostPath] || idle.size() >= kMaxIdlePerFile) return handle;
    idle.push_back(std::move(handle));
    return nullptr;
  }

  void Forget(const std::string& hostPath) {
    std::lock_guard<std::mutex> guard(m_lock);
    --m_lent[hostPath];
  }

  // Removes the idle handles on the file; returns them, and whether any
  // handle on the file is still lent, and the passwords it was opened with.
  std::vector<std::unique_ptr<PooledHandle>> Evict(const std::string& hostPath, bool& stillLent,
                                                   std::vector<std::string>& passwords) {
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_generation[hostPath];
    stillLent = m_lent[hostPath] > 0;
    std::vector<std::unique_ptr<PooledHandle>> evicted;
    for (auto& [key, idle] : m_idle) {
      if (key.first != hostPath) continue;
      passwords.push_back(key.second);
      for (auto& handle : idle) evicted.push_back(std::move(handle));
      idle.clear();
    }
    return evicted;
  }

  int IdleCount() {
    std::lock_guard<std::mutex> guard(m_lock);
    int n = 0;
    for (auto& [key, idle] : m_idle) n += static_cast<int>(idle.size());
    return n;
  }

 private:
  std::mutex m_lock;
  std::map<std::pair<std::string, std::string>, std::vector<std::unique_ptr<PooledHandle>>> m_idle;
  std::map<std::string, std::uint64_t> m_generation;
  std::map<std::string, int> m_lent;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

bool HasPlainHeader(const std::string& hostPath) {
  char header[16] = {};
  FILE* f = OpenRegularStream(hostPath, "rb");
  if (!f) return false;
  size_t n = std::fread(header, 1, sizeof header, f);
  std::fclose(f);
  return n == sizeof header && std::memcmp(header, "SQLite format 3", 16) == 0;
}

// Opens a handle on an existing file; on failure returns null and sets `error`.
sqlite3* OpenFile(const std::string& hostPath, const std::string& programPath, const std::string& password,
                  bool& writable, std::string& error) {
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "找不到文件 '" + programPath + "'。";
    return nullptr;
  }
  // An empty file opened with a password becomes an encrypted database.
  const bool plain = HasPlainHeader(hostPath);
  // A file without write permission is read-only for everybody, as a
  // read-only file is on Windows, even for a user who could write it anyway.
  writable = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(hostPath.c_str(), W_OK) == 0;
  // Without the library no file opens; the message is a file that cannot be opened.
  if (!Sqlite().loaded) {
    error = "找不到文件 '" + programPath + "'。";
    return nullptr;
  }
  sqlite3* db = nullptr;
  // Never SQLITE_OPEN_CREATE: a file that vanished in between is not made anew.
  int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
  if (Sqlite().open_v2(hostPath.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    error = db ? SqliteErrorText(db) : "找不到文件 '" + programPath + "'。";
    Sqlite().close(db);
    return nullptr;
  }
  // A password given for a file that has none is ignored.
  if (!plain && !password.empty()) Sqlite().key(db, password.data(), static_cast<int>(password.size()));
  Sqlite().busy_timeout(db, kBusyTimeoutMs);
  int rc = Sqlite().exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    if (rc == SQLITE_NOTADB) {
      error = !plain && !password.empty() ? std::string("不是有效的密码。")
                                          : "无法识别的数据库格式 '" + programPath + "'。";
    } else {
      error = SqliteErrorText(db);
    }
    Sqlite().close(db);
    return nullptr;
  }
  return db;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The handle with the file held for use; a file deleted or replaced while
// another process changed it is missing.
std::unique_ptr<PooledHandle> LockedForUse(std::unique_ptr<PooledHandle> handle, const std::string& programPath) {
  if (LockForUse(handle->device, handle->inode)) return handle;
  UnlockAfterUse(handle->device, handle->inode);
  const std::string hostPath = handle->hostPath;
  CloseHandle(std::move(handle));
  ThePool().Forget(hostPath);
  throw _com_error(E_FAIL, "找不到文件 '" + programPath + "'。");
}

}  // namespace

std::unique_ptr<PooledHandle> AcquireHandle(const std::string& programPath, const std::string& password) {
  std::string hostPath = ToHostPath(programPath.c_str());
  std::uint64_t generation = 0;
  while (auto handle = ThePool().TakeIdle(hostPath, password, generation)) {
    // A file replaced or removed other than through the file layer is opened anew.
    struct stat st;
    if (::stat(hostPath.c_str(), &st) == 0 && st.st_dev == handle->device && st.st_ino == handle->inode) {
      return LockedForUse(std::move(handle), programPath);
    }
    CloseHandle(std::move(handle));
    ThePool().Forget(hostPath);
  }
  bool writable = false;
  std::string error;
  sqlite3* db = OpenFile(hostPath, programPath, password, writable, error);
  if (!db) {
    ThePool().Forget(hostPath);
    throw _com_error(E_FAIL, error);
  }
  auto handle = std::make_unique<PooledHandle>();
  handle->db = db;
  handle->hostPath = hostPath;
  handle->password = password;
  handle->generation = generation;
  handle->writable = writable;
  struct stat st;
  if (::stat(hostPath.c_str(), &st) == 0) {
    handle->device = st.st_dev;
    handle->inode = st.st_ino;
  }
  AddFileHandle(handle->device, handle->inode, hostPath);
  return LockedForUse(std::move(handle), programPath);
}

void ReturnHandle(std::unique_ptr<PooledHandle> handle) {
  if (!handle) return;
  // A handle goes back with no transaction open.
  if (!Sqlite().get_autocommit(handle->db)) Sqlite().exec(handle->db, "ROLLBACK", nullptr, nullptr, nullptr);
  // Whenever no connection is in use, the file alone holds every write (a copy
  // of it is complete): the log is folded into it when a writer is done.
  if (handle->wroteSinceCheckpoint) {
    Sqlite().wal_checkpoint_v2(handle->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    handle->wroteSinceCheckpoint = false;
  }
  UnlockAfterUse(handle->device, handle->inode);
  if (auto closing = ThePool().Put(std::move(handle))) CloseHandle(std::move(closing));
}

void PrepareForWrites(PooledHandle& handle) {
  handle.wroteSinceCheckpoint = true;
  if (handle.writeSettingsApplied) return;
  handle.writeSettingsApplied = true;
  // Write-ahead log with normal sync: a commit appends to the log without
  // waiting for the disk, and a killed process leaves a log that the next
  // open replays or discards whole, never a half-written file.
  Sqlite().exec(handle.db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  Sqlite().exec(handle.db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
}

void CloseIdleConnections(const std::string& hostPath) {
  bool stillLent = false;
  std::vector<std::string> passwords;
  for (auto& handle : ThePool().Evict(hostPath, stillLent, passwords)) CloseHandle(std::move(handle));
  if (stillLent) return;
  // A log or journal left by a killed process belongs to this file: fold it
  // in now, before the file is copied over, moved or deleted without it.
  if (!Exists(hostPath + "-wal") && !Exists(hostPath + "-journal")) return;
  passwords.push_back(std::string());
  for (const std::string& password : passwords) {
    bool writable = false;
    std::string error;
    if (sqlite3* db = OpenFile(hostPath, hostPath, password, writable, error)) {
      Sqlite().close(db);
      return;
    }
  }
}

int IdleHandleCount() { return ThePool().IdleCount(); }

}  // namespace ado
