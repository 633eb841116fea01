#pragma once
// Start-up's one call into the database library, without its header.

namespace ado {

// Starts loading the SQLite library on a worker thread, so that the first
// database opened need not wait for it; later calls do nothing.
void PreloadSqlite();

}  // namespace ado
