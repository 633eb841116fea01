/*
 * Tests connections on real files: how they open, fail, share a pool of handles, keep other
 * processes away, run commands and group writes in transactions. A test typically makes its
 * database through MakeDatabase, opens it again by its program path, and looks at the file itself
 * by its host path. A closed connection leaves its handle idle in the pool, so tests that inspect
 * or replace a file's bytes first call CloseIdleConnections. Locks are probed with a second open
 * of the same file, which stands for another process.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/ado/ConnectionPool.h"
#include "platform/ado/DatabaseFileHold.h"
#include "platform/base/FileHooks.h"
#include "platform/base/FileSystem.h"
#include "tests/platform/ado/AdoTestSupport.h"
#include "tests/support/TestText.h"

namespace {

// Encrypts the word library below, and is also given for a file that has no password, where it
// must make no difference.
const char kWordLibraryPassword[] = "4873quivadren";

// Runs the action and returns the text of the _com_error it throws, or "(no error)" if it ends
// normally. Comparing with that marker lets a test require a failure without fixing its wording.
// Exceptions of other types pass through.
std::string Description(const std::function<void()>& action) {
  try {
    action();
  } catch (const _com_error& e) {
    return std::string(e.Description());
  }
  return "(no error)";
}

// The result is cut to the bytes really read, so a limit of 1 << 20 gives the whole of a smaller
// file, and a file that can't be opened gives an empty string.
std::string FirstBytes(const std::string& hostPath, size_t n) {
  std::ifstream in(hostPath, std::ios::binary);
  std::string bytes(n, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(n));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

// SQLite creates a missing file on opening unless told not to, so the folder is checked to be
// still empty after the failure.
TEST(Connection, AMissingFileFailsNamingItAndIsNotCreated) {
  DbFolder folder;
  std::string description = Description([&] { OpenConnection(folder.Program("qmuser_无.mdb")); });
  EXPECT_EQ(CString(description), CString("找不到文件 '" + folder.Program("qmuser_无.mdb") + "'。"));
  EXPECT_TRUE(std::filesystem::is_empty(folder.Host("")));
  // An empty path must fail too; its message is left open.
  EXPECT_NE(Description([] { OpenConnection(""); }), "(no error)");
}

// Permission bits don't stop the superuser from writing, so the expected refusal has to come from
// the layer looking at the bits, not from the system's open.
TEST(Connection, AFileWithoutWritePermissionIsReadOnlyEvenForItsSuperuser) {
  DbFolder folder;
  MakeDatabase(folder.Host("qmuser_a.mdb"), folder.Program("qmuser_a.mdb"),
               {"CREATE TABLE userrecord (ID SMALLINT)", "INSERT INTO userrecord VALUES (1)"});
  // The handle left idle by MakeDatabase dates from when the file was writable. Closing it makes
  // the next open start afresh under the new permissions.
  ado::CloseIdleConnections(folder.Host("qmuser_a.mdb"));
  const std::string before = FirstBytes(folder.Host("qmuser_a.mdb"), 1 << 20);
  // The call replaces the whole mode, leaving read permission for owner, group and others and no
  // write permission.
  std::filesystem::permissions(folder.Host("qmuser_a.mdb"), std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::group_read |
                                                                std::filesystem::perms::others_read);
  _ConnectionPtr conn = OpenConnection(folder.Program("qmuser_a.mdb"));
  EXPECT_EQ(Column(OpenTable(conn, "userrecord"), "ID"), std::vector<std::string>{"1"});
  EXPECT_EQ(CString(Description([&] { conn->Execute("INSERT INTO userrecord VALUES (2)"); })),
            CString("数据库文件是只读的，无法写入。"));
  conn->Close();
  ado::CloseIdleConnections(folder.Host("qmuser_a.mdb"));
  // Neither the reading nor the refused insert may have changed a byte.
  EXPECT_EQ(FirstBytes(folder.Host("qmuser_a.mdb"), 1 << 20), before);
}

TEST(Connection, ADamagedFileIsSaidToBeDamaged) {
  DbFolder folder;
  MakeDatabase(folder.Host("qmuser_a.mdb"), folder.Program("qmuser_a.mdb"), {"CREATE TABLE userrecord (ID SMALLINT)"});
  // An idle handle could otherwise serve the next open without looking at the damaged bytes.
  ado::CloseIdleConnections(folder.Host("qmuser_a.mdb"));
  std::string bytes = FirstBytes(folder.Host("qmuser_a.mdb"), 1 << 20);
  // A SQLite file starts with a header of 100 bytes. Overwriting 3996 bytes from offset 100 ends
  // at 4096, so the file still announces itself as SQLite and the damage shows only when its
  // contents are read.
  bytes.replace(100, 3996, std::string(3996, 'Z'));  // the header stays, the first page's contents go
  std::ofstream(folder.Host("qmuser_a.mdb"), std::ios::binary | std::ios::trunc) << bytes;
  EXPECT_EQ(CString(Description([&] { OpenConnection(folder.Program("qmuser_a.mdb")); })),
            CString("数据库文件已损坏。"));
}

// While this process has a connection open on a file, another process cannot
// take the file for itself (as its delete or move would); once closed, it can.
TEST(Connection, AnOpenConnectionHoldsItsFileAgainstOtherProcesses) {
  DbFolder folder;
  MakeDatabase(folder.Host("qmuser_a.mdb"), folder.Program("qmuser_a.mdb"), {"CREATE TABLE userrecord (ID SMALLINT)"});
  // A flock lock belongs to one opening of a file, not to the process, so this second open meets
  // the connection's lock just as another process would. LOCK_NB makes a refusal return at once
  // instead of waiting, and the close gives back a lock that was won.
  auto othersTake = [&] {
    const int fd = ::open(folder.Host("qmuser_a.mdb").c_str(), O_RDONLY | O_CLOEXEC);
    const bool taken = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) ::close(fd);
    return taken;
  };
  _ConnectionPtr conn = OpenConnection(folder.Program("qmuser_a.mdb"));
  EXPECT_FALSE(othersTake());
  conn->Close();
  EXPECT_TRUE(othersTake()) << "an idle pooled handle holds nothing";
}

// Another process's attempt to take the file for a change, as its delete or
// move would.
bool OthersTake(const std::string& hostPath) {
  // A read-only descriptor is enough, since flock asks for no write access. A file that can't be
  // opened counts as not taken, so the checks for true also show that the file exists under that
  // name.
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  const bool taken = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (fd >= 0) ::close(fd);
  return taken;
}

// A hold keeps the file from other processes between connections, and the
// connections opened and closed meanwhile do not let it go.
TEST(Connection, AHoldKeepsItsFileAgainstOtherProcessesBetweenConnections) {
  DbFolder folder;
  MakeDatabase(folder.Host("qmuser_a.mdb"), folder.Program("qmuser_a.mdb"), {"CREATE TABLE userrecord (ID SMALLINT)"});
  {
    // Takes the program path, while the probe takes the host path of the same file.
    CDatabaseFileHold hold(folder.Program("qmuser_a.mdb"));
    EXPECT_TRUE(hold.IsHeld());
    EXPECT_FALSE(OthersTake(folder.Host("qmuser_a.mdb")));
    // This opens and closes a further connection while the hold lives; ending it must not drop the
    // lock the hold relies on.
    OpenConnection(folder.Program("qmuser_a.mdb"))->Close();
    EXPECT_FALSE(OthersTake(folder.Host("qmuser_a.mdb"))) << "a connection's end keeps the hold";
    // This process's own changes go through its hold.
    ASSERT_TRUE(CopyFileA(folder.Program("qmuser_a.mdb").c_str(), folder.Program("copy.mdb").c_str(), TRUE));
  }
  // The hold ended with its block.
  EXPECT_TRUE(OthersTake(folder.Host("qmuser_a.mdb")));
  // A missing file gives a hold that reports itself as not held, without throwing.
  EXPECT_FALSE(CDatabaseFileHold(folder.Program("missing.mdb")).IsHeld());
}

// A change of several steps claims its file once and holds it through each
// step's own claim, under whatever name the file has meanwhile.
TEST(Connection, AClaimHoldsItsFileThroughTheStepsOfAChange) {
  DbFolder folder;
  MakeDatabase(folder.Host("a.mdb"), folder.Program("a.mdb"), {"CREATE TABLE userrecord (ID SMALLINT)"});
  {
    // The claim is given the host path, the moves below the program paths. Each move makes a claim
    // of its own on the same file, and the end of that inner claim must leave this outer one
    // standing.
    CFileChange change(folder.Host("a.mdb"));
    ASSERT_TRUE(change.Allowed());
    EXPECT_FALSE(OthersTake(folder.Host("a.mdb")));
    ASSERT_TRUE(MoveFileA(folder.Program("a.mdb").c_str(), folder.Program("a.mdb.aside").c_str()));
    EXPECT_FALSE(OthersTake(folder.Host("a.mdb.aside"))) << "held after the move's own claim ended";
    ASSERT_TRUE(MoveFileA(folder.Program("a.mdb.aside").c_str(), folder.Program("b.mdb").c_str()));
    // A lock of this kind follows the opened file through a rename, so the probe finds it under
    // the second new name as well.
    EXPECT_FALSE(OthersTake(folder.Host("b.mdb")));
  }
  // The claim's block has ended, and the file is free under its final name.
  EXPECT_TRUE(OthersTake(folder.Host("b.mdb")));
}

TEST(Connection, TheWordLibraryIsEncryptedWithItsPassword) {
  DbFolder folder;
  MakeDatabase(folder.Host("wordlib.mdb"), folder.Program("wordlib.mdb"),
               {"CREATE TABLE 书库索引 (书名 TEXT, 对应词库 TEXT, 单词数 SMALLINT)",
                "INSERT INTO 书库索引 VALUES ('新课程标准', 'Xkb', 3709)"},
               kWordLibraryPassword);
  ado::CloseIdleConnections(folder.Host("wordlib.mdb"));
  // A plain SQLite file begins with these 15 characters and a zero byte. The length 16 is given so
  // that the zero byte belongs to the comparison.
  EXPECT_NE(FirstBytes(folder.Host("wordlib.mdb"), 16), std::string("SQLite format 3", 16));
  EXPECT_EQ(FirstBytes(folder.Host("wordlib.mdb"), 4096).find("Xkb"), std::string::npos);

  _ConnectionPtr conn = OpenConnection(folder.Program("wordlib.mdb"), kWordLibraryPassword);
  _RecordsetPtr rs = OpenTable(conn, "书库索引");
  // Finding the row proves that the right password opens readable contents, not just that the open
  // succeeds.
  rs->Find("书名=#新课程标准#");
  ASSERT_FALSE(rs->adoEOF);
  EXPECT_EQ(static_cast<short>(rs->GetCollect("单词数")), 3709);
  conn->Close();

  // This password differs from the right one only in the case of its last letter, so passwords are
  // compared with regard to case.
  EXPECT_EQ(CString(Description([&] { OpenConnection(folder.Program("wordlib.mdb"), "4873quivadreN"); })),
            CString("不是有效的密码。"));
  // Without a password the open must fail as well; which message it gives is not fixed here.
  EXPECT_NE(Description([&] { OpenConnection(folder.Program("wordlib.mdb")); }), "(no error)");
}

TEST(Connection, APasswordForAFileWithoutOneIsIgnored) {
  DbFolder folder;
  MakeDatabase(folder.Host("qmuser_a.mdb"), folder.Program("qmuser_a.mdb"),
               {"CREATE TABLE userindex (ID SMALLINT, SID SMALLINT)", "INSERT INTO userindex VALUES (1, 7)"});
  // The file begins with SQLite's plain signature, so it was made unencrypted.
  EXPECT_EQ(FirstBytes(folder.Host("qmuser_a.mdb"), 16), std::string("SQLite format 3", 16));
  _ConnectionPtr conn = OpenConnection(folder.Program("qmuser_a.mdb"), kWordLibraryPassword);
  EXPECT_EQ(Column(OpenTable(conn, "userindex"), "SID"), std::vector<std::string>{"7"});
  // The file stays unencrypted after a write through that connection.
  conn->Execute("INSERT INTO userindex VALUES (2, 8)");
  conn->Close();
  // The connection and its idle handle are gone before the bytes are read, so the file is seen as
  // the write left it.
  ado::CloseIdleConnections(folder.Host("qmuser_a.mdb"));
  EXPECT_EQ(FirstBytes(folder.Host("qmuser_a.mdb"), 16), std::string("SQLite format 3", 16));
  // Program paths match file names without regard to ASCII case.
  conn = OpenConnection(folder.Program("QMUSER_A.MDB"));
  // The table name is matched without regard to case too. The two rows are the one made with the
  // database and the one inserted through the connection given a password.
  EXPECT_EQ(OpenTable(conn, "USERINDEX")->GetRecordCount(), 2);
}

TEST(Connection, OpensArePooledPerFileAndLentToOneConnectionAtATime) {
  DbFolder folder;
  MakeDatabase(folder.Host("u.mdb"), folder.Program("u.mdb"), {"CREATE TABLE t (a SMALLINT)"});
  // MakeDatabase leaves its own handle idle; removing it lets the counts below start from nothing
  // for this file.
  ado::CloseIdleConnections(folder.Host("u.mdb"));
  // The count covers the whole pool, which may hold handles of other files, so the checks use
  // differences from this value.
  const int idleBefore = ado::IdleHandleCount();
  {
    _ConnectionPtr first = OpenConnection(folder.Program("u.mdb"));
    _ConnectionPtr second = OpenConnection(folder.Program("u.mdb"));
    // The first connection still has its handle on loan, so the second must get another.
    EXPECT_NE(&first->Handle(), &second->Handle());
    // Opening a connection that is already open is an error, and it must not cost the pool a
    // handle, as the count below shows.
    EXPECT_THROW(first->Open(_bstr_t(ConnectString(folder.Program("u.mdb"))), "", "", adModeUnknown), _com_error);
    first->Close();
    // A second Close does nothing. If it gave the handle back again, the pool would count three
    // idle handles instead of two.
    first->Close();
    EXPECT_EQ(first->GetState(), adStateClosed);
  }
  // The first handle came back through Close, the second when its connection went out of scope:
  // two more than at the start.
  EXPECT_EQ(ado::IdleHandleCount(), idleBefore + 2);
  {
    _ConnectionPtr again = OpenConnection(folder.Program("u.mdb"));
    // One of the two idle handles is lent out again, so one remains; a newly opened handle would
    // have left both.
    EXPECT_EQ(ado::IdleHandleCount(), idleBefore + 1);
  }
  ado::CloseIdleConnections(folder.Host("u.mdb"));
  EXPECT_EQ(ado::IdleHandleCount(), idleBefore);
}

// A pooled handle outlives its connection, so after a copy, move or delete it could still show the
// old contents. The test takes one learner's file through these changes and opens it anew after
// each step.
TEST(Connection, FilesCopiedOverMovedOrDeletedByTheFileLayerAreReadFresh) {
  DbFolder folder;
  std::vector<std::string> schema = {"CREATE TABLE userrecord (书签 TEXT)"};
  // The blank database is made before the insert joins the list, so it gets the table without a
  // row, and the learner's file gets both.
  MakeDatabase(folder.Host("adeef553"), folder.Program("adeef553"), schema);
  schema.push_back("INSERT INTO userrecord VALUES ('old')");
  MakeDatabase(folder.Host("qmuser_b.mdb"), folder.Program("qmuser_b.mdb"), schema);
  const std::string learner = folder.Program("qmuser_b.mdb");
  {
    _ConnectionPtr conn = OpenConnection(learner);
    _RecordsetPtr rs = OpenTable(conn, "userrecord");
    rs->AddNew();
    rs->PutCollect("书签", "newer");
    rs->Update();
  }
  // The blank database copied over the learner's while its handle waits in the pool.
  ASSERT_TRUE(CopyFile(folder.Program("adeef553").c_str(), learner.c_str(), FALSE));
  // No row may be left: neither the old one nor the newer one written through the handle that was
  // idle during the copy.
  EXPECT_EQ(OpenTable(OpenConnection(learner), "userrecord")->GetRecordCount(), 0);

  // Renamed with its account: the rows go along, the old name is gone.
  OpenConnection(learner)->Execute("INSERT INTO userrecord VALUES ('kept')");
  ASSERT_TRUE(MoveFile(learner.c_str(), folder.Program("qmuser_c.mdb").c_str()));
  EXPECT_EQ(Column(OpenTable(OpenConnection(folder.Program("qmuser_c.mdb")), "userrecord"), "书签"),
            std::vector<std::string>{"kept"});
  // A handle still pooled under the old name would let this open succeed.
  EXPECT_THROW(OpenConnection(learner), _com_error);

  // Deleted with its account: nothing of it is left beside the blank.
  ASSERT_TRUE(DeleteFile(folder.Program("qmuser_c.mdb").c_str()));
  // SQLite can keep side files next to a database while a handle is open, so the blank's idle
  // handles are closed before the folder is listed.
  ado::CloseIdleConnections(folder.Host("adeef553"));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Host(""))) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"adeef553"});
}

TEST(Connection, ExecuteRunsQueriesAndStatements) {
  DbFolder folder;
  MakeDatabase(folder.Host("e.mdb"), folder.Program("e.mdb"),
               {"CREATE TABLE t (a SMALLINT, d DATETIME)", "INSERT INTO t VALUES (1, '2010-11-24 09:30:00')"});
  _ConnectionPtr conn = OpenConnection(folder.Program("e.mdb"));
  _variant_t affected;
  // The literal has no seconds and no leading zero. Read as 09:30:00 it equals the stored time, so
  // <= takes in the one row and the count of affected rows is 1.
  conn->Execute("UPDATE t SET a = 2 WHERE d <= #2010-11-24 9:30#", &affected, adCmdText);
  EXPECT_EQ(static_cast<int>(affected), 1);
  _RecordsetPtr rs = conn->Execute("select * from t", nullptr, adCmdText);
  ASSERT_EQ(rs->GetState(), adStateOpen);
  EXPECT_EQ(static_cast<short>(rs->GetCollect("a")), 2);
  // The DATETIME column comes back as a date variant, not as the text it was inserted as.
  EXPECT_EQ(rs->GetCollect("d").vt, VT_DATE);
  EXPECT_THROW(conn->Execute("DELETE FROM nosuchtable"), _com_error);
}

// One command object runs the same text with changing values, then a new text, then on a closed
// connection.
TEST(Connection, ACommandRunsItsQueryWithEachValueItIsGiven) {
  DbFolder folder;
  MakeDatabase(folder.Host("b.mdb"), folder.Program("b.mdb"),
               {"CREATE TABLE [b 1] (ID INTEGER, word TEXT)", "INSERT INTO [b 1] VALUES (1, 'one')",
                "INSERT INTO [b 1] VALUES (2, '二')", "INSERT INTO [b 1] VALUES (2, 'two')"});
  _ConnectionPtr conn = OpenConnection(folder.Program("b.mdb"));
  _CommandPtr command;
  command.CreateInstance("ADODB.Command");
  command->PutRefActiveConnection(conn);
  command->PutCommandText("select * from [b 1] where ID=?");
  // Asks for the statement to be kept between runs, so the repeated runs below also test that it
  // starts clean.
  command->PutPrepared(VARIANT_TRUE);
  const struct {
    int id;
    std::vector<std::string> words;
  } cases[] = {{2, {"二", "two"}}, {1, {"one"}}, {3, {}}, {2, {"二", "two"}}};
  // The value 2 is run first and again last, with a one-row and an empty result in between. A
  // value or position left over from an earlier run would change the last answer.
  for (const auto& c : cases) {
    const _variant_t id(static_cast<long>(c.id));
    // The variant takes the place of the question mark in the text.
    _RecordsetPtr rs = command->Execute(nullptr, &id, adCmdText);
    std::vector<std::string> words;
    for (; !rs->adoEOF; rs->MoveNext()) words.push_back(VariantToCString(rs->GetCollect("word")).str());
    EXPECT_EQ(words, c.words) << c.id;
    rs->Close();
  }
  // The rows are the table's: an edit is written back.
  const _variant_t one(1L);
  _RecordsetPtr rs = command->Execute(nullptr, &one, adCmdText);
  rs->PutCollect("word", "uno");
  rs->Update();
  rs->Close();
  // The command is run again, so the new word is read from the table and not from the closed
  // record set.
  EXPECT_EQ(VariantToCString(command->Execute(nullptr, &one, adCmdText)->GetCollect("word")).str(), "uno");

  // Setting the text alone raises nothing; the missing table is reported when the command runs.
  command->PutCommandText("select * from [no such book] where ID=?");
  EXPECT_THROW(command->Execute(nullptr, &one, adCmdText), _com_error);
  conn->Close();
  // The command still refers to its connection, which no longer has a handle to run on.
  EXPECT_THROW(command->Execute(nullptr, &one, adCmdText), _com_error) << "a closed connection";
}

TEST(Connection, ThreadsWriteThroughTheirOwnConnections) {
  DbFolder folder;
  MakeDatabase(folder.Host("led.mdb"), folder.Program("led.mdb"), {"CREATE TABLE LED (ID SMALLINT, word TEXT)"});
  const std::string path = folder.Program("led.mdb");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The path is shared by reference, which holds because the threads are joined before it goes
    // away. The number t is copied, since the loop changes it.
    threads.emplace_back([&path, t] {
      for (int i = 0; i < 20; ++i) {
        // A new connection for each row makes the threads compete for pooled handles as well as
        // for the file. An exception here would leave the thread and end the whole program.
        _ConnectionPtr conn = OpenConnection(path);
        _RecordsetPtr rs = OpenTable(conn, "LED");
        rs->AddNew();
        // The IDs don't overlap: thread 0 writes 0 to 19, thread 3 writes 300 to 319.
        rs->PutCollect("ID", _variant_t(static_cast<short>(t * 100 + i)));
        rs->Update();
        rs->Close();
        conn->Close();
      }
    });
  }
  for (std::thread& t : threads) t.join();
  _ConnectionPtr conn = OpenConnection(path);
  _RecordsetPtr rs = OpenTable(conn, "LED");
  // Four threads with 20 rows each give 80, so no write was lost. ID 319, looked up next, is the
  // last row of the last thread.
  EXPECT_EQ(rs->GetRecordCount(), 80);
  rs->Find("ID=#319#");
  EXPECT_FALSE(rs->adoEOF);
}

}  // namespace

namespace {

// Opens the table anew and steps through it, so the count shows what the given connection can see
// at that moment.
long CountRows(const _ConnectionPtr& conn, const char* table) {
  _RecordsetPtr rs = OpenTable(conn, table);
  long n = 0;
  for (; !rs->adoEOF; rs->MoveNext()) ++n;
  return n;
}

}  // namespace

TEST(Connection, TransactionsCommitOrRollBackTheirWritesTogether) {
  DbFolder folder;
  MakeDatabase(folder.Host("t.mdb"), folder.Program("t.mdb"), {"CREATE TABLE t (ID SMALLINT)"});
  _ConnectionPtr conn = OpenConnection(folder.Program("t.mdb"));
  // A second connection sees only what has been committed, so it shows whether the first one's
  // writes became permanent.
  _ConnectionPtr other = OpenConnection(folder.Program("t.mdb"));

  // BeginTrans returns the depth of nesting, counted from 1.
  EXPECT_EQ(conn->BeginTrans(), 1);
  conn->Execute("INSERT INTO t VALUES (1)", nullptr, adCmdText);
  _RecordsetPtr rs = OpenTable(conn, "t");
  rs->AddNew();
  rs->PutCollect("ID", _variant_t(short{2}));
  rs->Update();
  EXPECT_EQ(CountRows(conn, "t"), 2) << "the connection sees its own writes";
  // Takes back both rows, the one inserted by a statement and the one added through the record
  // set.
  conn->RollbackTrans();
  EXPECT_EQ(CountRows(other, "t"), 0);

  conn->BeginTrans();
  conn->Execute("INSERT INTO t VALUES (3)", nullptr, adCmdText);
  // A nested transaction: row 3 belongs to level 1, row 4 to level 2.
  EXPECT_EQ(conn->BeginTrans(), 2);
  conn->Execute("INSERT INTO t VALUES (4)", nullptr, adCmdText);
  conn->RollbackTrans();  // the inner level only
  // Row 4 went with the inner rollback, which left level 1 open. This commit keeps row 3, so the
  // other connection counts one row.
  conn->CommitTrans();
  EXPECT_EQ(CountRows(other, "t"), 1);

  // Both levels are finished, so there is nothing left to commit and the call must fail.
  EXPECT_NE(Description([&] { conn->CommitTrans(); }), "(no error)");
  conn->BeginTrans();
  conn->Execute("INSERT INTO t VALUES (5)", nullptr, adCmdText);
  conn->Close();  // closing with a transaction open rolls it back
  // Still just row 3; row 5 went with the closed connection.
  EXPECT_EQ(CountRows(other, "t"), 1);
  conn = OpenConnection(folder.Program("t.mdb"));
  EXPECT_EQ(conn->BeginTrans(), 1) << "a reopened connection starts at no level";
  conn->CommitTrans();
}
