#pragma once
// The SQLite library is loaded at run time rather than linked: linked, it (and
// the crypto library it pulls in) would be the largest cost before `main`,
// while the first database is opened well after the program starts. The
// program starts the load on a worker thread first thing; the first use waits
// for it.

#include "platform/ado/Sqlite.h"
#include "platform/ado/SqlitePreload.h"

namespace ado {

// The SQLite functions the database layer calls, resolved from the library.
// `loaded` is false, and every function null, when the library or one of its
// functions is missing: then no database opens.
struct SqliteApi {
  bool loaded = false;
  decltype(&sqlite3_open_v2) open_v2 = nullptr;
  decltype(&sqlite3_key) key = nullptr;
  decltype(&sqlite3_close) close = nullptr;
  decltype(&sqlite3_errmsg) errmsg = nullptr;
  decltype(&sqlite3_errcode) errcode = nullptr;
  decltype(&sqlite3_busy_timeout) busy_timeout = nullptr;
  decltype(&sqlite3_exec) exec = nullptr;
  decltype(&sqlite3_changes) changes = nullptr;
  decltype(&sqlite3_last_insert_rowid) last_insert_rowid = nullptr;
  decltype(&sqlite3_get_autocommit) get_autocommit = nullptr;
  decltype(&sqlite3_wal_checkpoint_v2) wal_checkpoint_v2 = nullptr;
  decltype(&sqlite3_prepare_v2) prepare_v2 = nullptr;
  decltype(&sqlite3_step) step = nullptr;
  decltype(&sqlite3_finalize) finalize = nullptr;
  decltype(&sqlite3_reset) reset = nullptr;
  decltype(&sqlite3_clear_bindings) clear_bindings = nullptr;
  decltype(&sqlite3_bind_blob) bind_blob = nullptr;
  decltype(&sqlite3_bind_double) bind_double = nullptr;
  decltype(&sqlite3_bind_int) bind_int = nullptr;
  decltype(&sqlite3_bind_int64) bind_int64 = nullptr;
  decltype(&sqlite3_bind_null) bind_null = nullptr;
  decltype(&sqlite3_bind_text) bind_text = nullptr;
  decltype(&sqlite3_column_count) column_count = nullptr;
  decltype(&sqlite3_column_name) column_name = nullptr;
  decltype(&sqlite3_column_decltype) column_decltype = nullptr;
  decltype(&sqlite3_column_type) column_type = nullptr;
  decltype(&sqlite3_column_blob) column_blob = nullptr;
  decltype(&sqlite3_column_bytes) column_bytes = nullptr;
  decltype(&sqlite3_column_double) column_double = nullptr;
  decltype(&sqlite3_column_int64) column_int64 = nullptr;
  decltype(&sqlite3_column_text) column_text = nullptr;
};

// The library's functions, loaded once for the process: waits for a preload
// still at work, or loads on the calling thread when none was started. A
// caller holding a database handle may call any function without checking
// `loaded`, since no handle exists without the library.
const SqliteApi& Sqlite();

// Makes the load look for another file name (a name that does not exist
// stands for a machine without the library). Has effect only before the first
// load, so only a test process that has not used a database yet can use it.
// The name is kept, not copied: pass a literal. Null puts the usual name back.
void SetSqliteLibraryName(const char* soname);

}  // namespace ado
