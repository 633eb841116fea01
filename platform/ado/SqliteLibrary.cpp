/*
 * Resolves the SQLCipher functions from a shared library at run time and hands them out as one
 * table of pointers. The worker started by PreloadSqlite and the callers of Sqlite both go through
 * LoadOnce, where one of them does the load and the others wait for it. The result, complete or
 * empty, stays in g_api for the rest of the process, so readers take no lock of their own.
 */
#include "platform/ado/SqliteLibrary.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/base/SharedLibrary.h"

namespace ado {
namespace {

constexpr const char* kSqliteSoname = "libsqlcipher.so.0";

// A plain pointer, not a string: the worker may still read it while a short
// process runs its static destructors.
std::atomic<const char*> g_soname{kSqliteSoname};

// Passing this flag also makes the finished g_api visible to the waiting thread, so g_api needs no
// mutex.
std::once_flag g_loadOnce;
// Just a flag and raw pointers: there is no destructor to run at exit while the detached worker
// may still be storing here.
SqliteApi g_api;

// A failure is final: the empty table returned for a missing library still completes the
// once-flag, so later calls do not try again.
SqliteApi Load(const char* soname) {
  void* handle = OpenLibraryForLife(soname);
  if (!handle) return {};
  SqliteApi api;
  // The chain stops at the first name that does not resolve, with the earlier pointers already
  // filled in. A plain SQLite build without sqlite3_key is turned down as a whole.
  api.loaded = ResolveFunction(handle, "sqlite3_open_v2", &api.open_v2) &&
               ResolveFunction(handle, "sqlite3_key", &api.key) &&
               ResolveFunction(handle, "sqlite3_close", &api.close) &&
               ResolveFunction(handle, "sqlite3_errmsg", &api.errmsg) &&
               ResolveFunction(handle, "sqlite3_errcode", &api.errcode) &&
               ResolveFunction(handle, "sqlite3_busy_timeout", &api.busy_timeout) &&
               ResolveFunction(handle, "sqlite3_exec", &api.exec) &&
               ResolveFunction(handle, "sqlite3_changes", &api.changes) &&
               ResolveFunction(handle, "sqlite3_last_insert_rowid", &api.last_insert_rowid) &&
               ResolveFunction(handle, "sqlite3_get_autocommit", &api.get_autocommit) &&
               ResolveFunction(handle, "sqlite3_wal_checkpoint_v2", &api.wal_checkpoint_v2) &&
               ResolveFunction(handle, "sqlite3_prepare_v2", &api.prepare_v2) &&
               ResolveFunction(handle, "sqlite3_step", &api.step) &&
               ResolveFunction(handle, "sqlite3_finalize", &api.finalize) &&
               ResolveFunction(handle, "sqlite3_reset", &api.reset) &&
               ResolveFunction(handle, "sqlite3_clear_bindings", &api.clear_bindings) &&
               ResolveFunction(handle, "sqlite3_bind_blob", &api.bind_blob) &&
               ResolveFunction(handle, "sqlite3_bind_double", &api.bind_double) &&
               ResolveFunction(handle, "sqlite3_bind_int", &api.bind_int) &&
               ResolveFunction(handle, "sqlite3_bind_int64", &api.bind_int64) &&
               ResolveFunction(handle, "sqlite3_bind_null", &api.bind_null) &&
               ResolveFunction(handle, "sqlite3_bind_text", &api.bind_text) &&
               ResolveFunction(handle, "sqlite3_column_count", &api.column_count) &&
               ResolveFunction(handle, "sqlite3_column_name", &api.column_name) &&
               ResolveFunction(handle, "sqlite3_column_decltype", &api.column_decltype) &&
               ResolveFunction(handle, "sqlite3_column_type", &api.column_type) &&
               ResolveFunction(handle, "sqlite3_column_blob", &api.column_blob) &&
               ResolveFunction(handle, "sqlite3_column_bytes", &api.column_bytes) &&
               ResolveFunction(handle, "sqlite3_column_double", &api.column_double) &&
               ResolveFunction(handle, "sqlite3_column_int64", &api.column_int64) &&
               ResolveFunction(handle, "sqlite3_column_text", &api.column_text);
  // A library without every function is no library: nothing half-resolved is called.
  return api.loaded ? api : SqliteApi{};
}

void LoadOnce() {
  // A second caller waits here until the first (the preload's worker, often) is done.
  std::call_once(g_loadOnce, [] { g_api = Load(g_soname.load()); });
}

}  // namespace

void PreloadSqlite() {
  // If the thread cannot be created, the exception reaches the caller and the flag stays unset, so
  // another call may try again.
  static std::once_flag started;
  // Never joined: the first use waits on the load itself, not on the thread.
  std::call_once(started, [] { std::thread(LoadOnce).detach(); });
}

const SqliteApi& Sqlite() {
  LoadOnce();
  return g_api;
}

// Call this before PreloadSqlite, as the worker may read the name at once. The atomic prevents a
// torn read but does not decide which name the load sees.
void SetSqliteLibraryName(const char* soname) { g_soname = soname ? soname : kSqliteSoname; }

}  // namespace ado
