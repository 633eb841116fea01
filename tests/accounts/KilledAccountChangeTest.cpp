// A program killed in the middle of an account change leaves the learner's
// database under an in-between name. Each case sets up what a kill at one
// step leaves behind, then starts again (the repair the sign-in runs first):
// the account is as it was, or the change is complete, and no record is lost.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <set>

#include "accounts/LearnerDatabases.h"
#include "accounts/UserAccounts.h"
#include "platform/ado/ConnectionPool.h"
#include "tests/accounts/WorkFolder.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<CString>;
using Files = std::set<std::string>;

// Two accounts; tom has signed in twice: two rows of history that must never be lost.
struct Accounts {
  Accounts() {
    EXPECT_EQ(AddAccount(work, "tom", "p"), AccountResult::Done);
    EXPECT_TRUE(AppendSignInRow(work, "tom"));
    EXPECT_TRUE(AppendSignInRow(work, "tom"));
    EXPECT_EQ(AddAccount(work, "amy", "q"), AccountResult::Done);
  }

  std::string Zaz(const std::string& name) const { return folder.Zaz(name); }
  // Moves a file as a kill would have left it; the program's idle handles on
  // it are closed first, as its own move does.
  void Move(const std::string& from, const std::string& to) const {
    ado::CloseIdleConnections(Zaz(from));
    fs::rename(Zaz(from), Zaz(to));
  }
  void Users(const std::string& sql) const { Exec(Zaz("userrec.mdb"), {sql}); }

  // The learner files in "zaz", without the database library's own.
  Files LearnerFiles() const {
    Files files;
    for (const auto& entry : fs::directory_iterator(folder.work + "/zaz")) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("qmuser_", 0) == 0 && !name.ends_with("-wal") && !name.ends_with("-shm")) files.insert(name);
    }
    return files;
  }
  long History(const std::string& file) const {
    _ConnectionPtr conn = Connect(Zaz(file));
    _RecordsetPtr rs;
    rs.CreateInstance("ADODB.Recordset");
    rs->Open("userrecord", conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
    const long rows = rs->GetRecordCount();
    rs->Close();
    conn->Close();
    return rows;
  }

  WorkFolder folder;
  CString work = folder.work.c_str();
};

using Account = std::pair<const char*, const char*>;  // name, password

struct KillCase {
  const char* step;
  std::function<void(Accounts&)> leftovers;
  std::vector<Account> accounts;  // after the start, each signing in with its password
  Files files;
  const char* history;  // the account whose two rows of history came through
};

TEST(KilledAccountChange, TheNextStartLeavesTheOldStateOrTheNewOne) {
  const KillCase cases[] = {
      // Deleting tom: the file goes aside, the row goes, the file goes.
      {"deletion: file aside, row still there",
       [](auto& t) { t.Move("qmuser_tom.mdb", "qmuser_tom.mdb.deleted"); },
       {{"tom", "p"}, {"amy", "q"}}, {"qmuser_tom.mdb", "qmuser_amy.mdb"}, "tom"},
      {"deletion: row gone, file still aside",
       [](auto& t) {
         t.Move("qmuser_tom.mdb", "qmuser_tom.mdb.deleted");
         t.Users("DELETE FROM qmusers WHERE username = 'tom'");
       },
       {{"amy", "q"}}, {"qmuser_amy.mdb"}, nullptr},
      // Renaming tom to tim: the file goes to its in-between name, the row
      // changes, the file takes the new name.
      {"rename: file in between, row unchanged",
       [](auto& t) { t.Move("qmuser_tom.mdb", "qmuser_tom.mdb.renaming#tim"); },
       {{"tom", "p"}, {"amy", "q"}}, {"qmuser_tom.mdb", "qmuser_amy.mdb"}, "tom"},
      {"rename: row changed, file still in between",
       [](auto& t) {
         t.Move("qmuser_tom.mdb", "qmuser_tom.mdb.renaming#tim");
         t.Users("UPDATE qmusers SET username = 'tim' WHERE username = 'tom'");
       },
       {{"tim", "p"}, {"amy", "q"}}, {"qmuser_tim.mdb", "qmuser_amy.mdb"}, "tim"},
      // Signing up bob: a blank copy under its in-between name, the row, the
      // copy takes its name. A copy cut short is no account.
      {"sign-up: copy made, no row yet",
       [](auto& t) { fs::copy_file(t.Zaz("adeef553"), t.Zaz("qmuser_bob.mdb.new")); },
       {{"tom", "p"}, {"amy", "q"}}, {"qmuser_tom.mdb", "qmuser_amy.mdb"}, "tom"},
      {"sign-up: half a copy",
       [](auto& t) { std::ofstream(t.Zaz("qmuser_bob.mdb.new")) << "SQLite format 3"; },
       {{"tom", "p"}, {"amy", "q"}}, {"qmuser_tom.mdb", "qmuser_amy.mdb"}, "tom"},
      {"sign-up: row stored, copy still in between",
       [](auto& t) {
         ASSERT_EQ(AddAccount(t.work, "bob", "b"), AccountResult::Done);
         t.Move("qmuser_bob.mdb", "qmuser_bob.mdb.new");
       },
       {{"tom", "p"}, {"amy", "q"}, {"bob", "b"}}, {"qmuser_tom.mdb", "qmuser_amy.mdb", "qmuser_bob.mdb"}, "tom"},
      // Leftovers that belong to no account change now.
      {"an earlier deletion's file beside a whole account",
       [](auto& t) { fs::copy_file(t.Zaz("qmuser_amy.mdb"), t.Zaz("qmuser_tom.mdb.deleted")); },
       {{"tom", "p"}, {"amy", "q"}}, {"qmuser_tom.mdb", "qmuser_amy.mdb"}, "tom"},
      {"a rename whose account is gone keeps its records",
       [](auto& t) {
         t.Move("qmuser_tom.mdb", "qmuser_tom.mdb.renaming#tim");
         t.Users("DELETE FROM qmusers WHERE username = 'tom'");
       },
       {{"amy", "q"}}, {"qmuser_tom.mdb.renaming#tim", "qmuser_amy.mdb"}, nullptr},
  };
  for (const KillCase& c : cases) {
    SCOPED_TRACE(c.step);
    Accounts t;
    c.leftovers(t);
    RepairAccountChanges(t.work);
    EXPECT_EQ(t.LearnerFiles(), c.files);
    Names names;
    for (const auto& [name, password] : c.accounts) {
      names.push_back(name);
      EXPECT_EQ(CheckAccount(t.work, name, password), AccountResult::Done) << name;
      EXPECT_TRUE(AppendSignInRow(t.work, name)) << name;
    }
    EXPECT_EQ(ListAccounts(t.work), names);
    if (c.history) {
      EXPECT_EQ(t.History(std::string("qmuser_") + c.history + ".mdb"), 3) << "the history came through";
    }
    // Nothing is left to put right: a second start changes nothing.
    RepairAccountChanges(t.work);
    EXPECT_EQ(t.LearnerFiles(), c.files);
    EXPECT_TRUE(t.folder.boxes.empty());
  }
}

// Another program is in the middle of a change (it holds the file): the start
// leaves its file alone.
TEST(KilledAccountChange, AChangeUnderWayInAnotherProgramIsLeftToIt) {
  Accounts t;
  t.Move("qmuser_tom.mdb", "qmuser_tom.mdb.deleted");
  const int other = ::open(t.Zaz("qmuser_tom.mdb.deleted").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  RepairAccountChanges(t.work);
  EXPECT_EQ(t.LearnerFiles(), Files({"qmuser_tom.mdb.deleted", "qmuser_amy.mdb"}));
  ::close(other);
  RepairAccountChanges(t.work);
  EXPECT_EQ(t.LearnerFiles(), Files({"qmuser_tom.mdb", "qmuser_amy.mdb"}));
}

// A half rename of an earlier version (row tom, file under the new name tim):
// signing up tim leaves tom's records as they are and stores no account.
TEST(KilledAccountChange, ASignUpNeverOverwritesALearnersDatabase) {
  Accounts t;
  t.Move("qmuser_tom.mdb", "qmuser_tim.mdb");
  for (const char* name : {"tim", "TIM"}) {
    EXPECT_EQ(AddAccount(t.work, name, "x"), AccountResult::DatabaseExists) << name;
  }
  RepairAccountChanges(t.work);
  EXPECT_EQ(ListAccounts(t.work), Names({"tom", "amy"}));
  EXPECT_EQ(t.LearnerFiles(), Files({"qmuser_tim.mdb", "qmuser_amy.mdb"}));
  EXPECT_EQ(t.History("qmuser_tim.mdb"), 2);
  // A folder of the name is no place for a database either.
  fs::create_directory(t.Zaz("qmuser_bob.mdb"));
  EXPECT_EQ(AddAccount(t.work, "bob", "x"), AccountResult::DatabaseExists);
  EXPECT_EQ(ListAccounts(t.work), Names({"tom", "amy"}));
  EXPECT_TRUE(t.folder.boxes.empty());
}

// Every step of a change done through the program leaves no in-between file.
TEST(KilledAccountChange, ChangesThatRunThroughLeaveNothingInBetween) {
  Accounts t;
  ASSERT_EQ(ChangeAccount(t.work, "tom", "p", "tim", "p2"), AccountResult::Done);
  EXPECT_EQ(t.History("qmuser_tim.mdb"), 2);
  ASSERT_EQ(DeleteAccount(t.work, "amy", "q"), AccountResult::Done);
  ASSERT_EQ(AddAccount(t.work, "amy", "r"), AccountResult::Done);
  EXPECT_EQ(t.History("qmuser_amy.mdb"), 0);
  EXPECT_EQ(t.LearnerFiles(), Files({"qmuser_tim.mdb", "qmuser_amy.mdb"}));
  EXPECT_EQ(ListAccounts(t.work), Names({"tim", "amy"}));
}

}  // namespace
