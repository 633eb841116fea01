/*
 * Times the database layer with Google Benchmark: a search through a large table, two ways of
 * opening an encrypted database, and an index rebuilt row by row. Each benchmark makes its own
 * database before the timed loop, so that setup is not measured. The two open benchmarks differ in
 * when idle connections are closed: after the loop for the pooled open, and also at the start of
 * each round for the first open.
 */
#include <benchmark/benchmark.h>

#include "platform/ado/ConnectionPool.h"
#include "tests/platform/ado/AdoTestSupport.h"

namespace {

const char kPassword[] = "4873quivadren";

// Find of the last of 4,000 rows by a text field, from the first row.
void BM_FindLastOf4000(benchmark::State& state) {
  DbFolder folder;
  MakeDatabase(folder.Host("w.mdb"), folder.Program("w.mdb"),
               {"CREATE TABLE Xkb (ID SMALLINT, word TEXT, meaning TEXT)",
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                "INSERT INTO Xkb SELECT i, 'word' || i, '意思' || i FROM n"});
  _ConnectionPtr conn = OpenConnection(folder.Program("w.mdb"));
  _RecordsetPtr rs = OpenTable(conn, "Xkb");
  for (auto _ : state) {
    // Back to the first row, as the last round's Find left the cursor on its match.
    rs->MoveFirst();
    // The rows hold the word in lower case, so the match has to ignore case.
    rs->Find("word=#WORD4000#", 0, adSearchForward);
    benchmark::DoNotOptimize(rs->GetadoEOF());
  }
  // A miss would end past the last row, and the time would be that of a search that found nothing.
  if (rs->adoEOF) state.SkipWithError("not found");
}
BENCHMARK(BM_FindLastOf4000)->Unit(benchmark::kMicrosecond);

// Open and close of the encrypted word library once a handle is pooled.
void BM_PooledOpenOfEncryptedLibrary(benchmark::State& state) {
  DbFolder folder;
  MakeDatabase(folder.Host("wordlib.mdb"), folder.Program("wordlib.mdb"), {"CREATE TABLE headword (headword TEXT)"},
               kPassword);
  const _bstr_t connect(ConnectString(folder.Program("wordlib.mdb"), kPassword));
  for (auto _ : state) {
    _ConnectionPtr conn;
    conn.CreateInstance("ADODB.Connection");
    conn->Open(connect, "", "", adModeUnknown);
    conn->Close();
  }
  ado::CloseIdleConnections(folder.Host("wordlib.mdb"));
}
BENCHMARK(BM_PooledOpenOfEncryptedLibrary)->Unit(benchmark::kMicrosecond);

// For comparison: an open that derives the key, as the first open does.
void BM_FirstOpenOfEncryptedLibrary(benchmark::State& state) {
  DbFolder folder;
  MakeDatabase(folder.Host("wordlib.mdb"), folder.Program("wordlib.mdb"), {"CREATE TABLE headword (headword TEXT)"},
               kPassword);
  const _bstr_t connect(ConnectString(folder.Program("wordlib.mdb"), kPassword));
  for (auto _ : state) {
    // Drops the handle that the last round's Close left in the pool, so this Open starts cold. The
    // drop is timed too.
    ado::CloseIdleConnections(folder.Host("wordlib.mdb"));
    _ConnectionPtr conn;
    conn.CreateInstance("ADODB.Connection");
    conn->Open(connect, "", "", adModeUnknown);
    conn->Close();
  }
  ado::CloseIdleConnections(folder.Host("wordlib.mdb"));
}
BENCHMARK(BM_FirstOpenOfEncryptedLibrary)->Unit(benchmark::kMillisecond);

// Rebuilding a study index of 3,709 rows, one AddNew and Update per row.
void BM_Rebuild3709IndexRows(benchmark::State& state) {
  DbFolder folder;
  MakeDatabase(folder.Host("qmuser_x.mdb"), folder.Program("qmuser_x.mdb"), LearnerSchema());
  for (auto _ : state) {
    _ConnectionPtr conn = OpenConnection(folder.Program("qmuser_x.mdb"));
    // Empties the table so that each round adds the same 3709 rows.
    conn->Execute("DELETE FROM userindex", nullptr, adCmdText);
    _RecordsetPtr rs = OpenTable(conn, "userindex");
    for (short i = 1; i <= 3709; ++i) {
      rs->AddNew();
      rs->PutCollect("ID", _variant_t(i));
      // Runs against ID: ID 1 gets 3709 and ID 3709 gets 1.
      rs->PutCollect("SID", _variant_t(static_cast<short>(3710 - i)));
      rs->Update();
    }
    rs->Close();
    conn->Close();
  }
  ado::CloseIdleConnections(folder.Host("qmuser_x.mdb"));
}
// Fixes the count at 3 rounds, in place of the library repeating until it has run long enough.
BENCHMARK(BM_Rebuild3709IndexRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
