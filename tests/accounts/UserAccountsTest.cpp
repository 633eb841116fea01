/*
 * Tests adding, checking, changing, deleting and listing accounts in a temporary work folder. An
 * account is a row in userrec.mdb together with a database file named after the user, and most
 * tests force one half to fail and check that the other half is left as it was. Outcomes come back
 * as an AccountResult; some failures also show a message box, which the work folder object
 * collects. ListAccounts, CheckAccount and HasDatabase are used afterwards to look at the row, the
 * password and the file separately.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "accounts/LearnerDatabases.h"
#include "accounts/PasswordCode.h"
#include "accounts/UserAccounts.h"
#include "tests/accounts/WorkFolder.h"
#include "tests/support/TestText.h"

namespace {

using Names = std::vector<CString>;

class UserAccounts : public ::testing::Test {
 protected:
  // Looks only for the file. Whether it is a usable learner database is shown by AppendSignInRow,
  // which has to open it and add a row.
  bool HasDatabase(const std::string& name) const { return std::filesystem::exists(folder.Zaz("qmuser_" + name + ".mdb")); }

  WorkFolder folder;
  // Initialized from folder, so it must stay declared after it.
  CString work = folder.work.c_str();
};

TEST_F(UserAccounts, AddStoresTheScrambledPasswordAndMakesTheDatabase) {
  EXPECT_EQ(ListAccounts(work), Names());
  ASSERT_EQ(AddAccount(work, "tom", "pw1"), AccountResult::Done);
  ASSERT_EQ(AddAccount(work, "张三", "密码"), AccountResult::Done);
  EXPECT_EQ(AddAccount(work, "TOM", "x"), AccountResult::NameTaken);  // names compare ignoring case
  EXPECT_EQ(ListAccounts(work), Names({"tom", "张三"}));
  EXPECT_TRUE(HasDatabase("tom"));
  // Shows that the database made for a name outside ASCII can be opened under that name and has
  // its tables.
  EXPECT_TRUE(AppendSignInRow(work, "张三"));

  _ConnectionPtr conn = Connect(folder.Zaz("userrec.mdb"));
  _RecordsetPtr rs;
  rs.CreateInstance("ADODB.Recordset");
  rs->Open("qmusers", conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  // The recordset opens on the first row, which is tom's. The three-character password is stored
  // as 32 characters, and CodePassword with 0 as its second argument turns them back into the
  // original.
  CString stored = VariantToCString(rs->GetCollect("password"));
  EXPECT_EQ(stored.GetLength(), 32);
  EXPECT_EQ(CodePassword(stored, 0), "pw1");
  EXPECT_NE(VariantToCString(rs->GetCollect("createtime")), "");
  rs->Close();
  conn->Close();
}

// The password comparison respects case although names do not. A malformed or empty name gets its
// own result, distinct from a well-formed name that has no account.
TEST_F(UserAccounts, CheckFindsTheAccountAndComparesThePasswordExactly) {
  ASSERT_EQ(AddAccount(work, "tom", "Pw1"), AccountResult::Done);
  struct {
    const char* name;
    const char* password;
    AccountResult result;
  } cases[] = {
      {"tom", "Pw1", AccountResult::Done},          {"tom", "pw1", AccountResult::WrongPassword},
      {"tom", "", AccountResult::WrongPassword},    {"amy", "Pw1", AccountResult::NoUser},
      {"a#b", "Pw1", AccountResult::InvalidName},   {"", "", AccountResult::InvalidName},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckAccount(work, c.name, c.password), c.result) << c.name << c.password;
}

// The name becomes part of a file name, so path separators, ".." and a drive colon have to be
// refused before a path is built from it.
TEST_F(UserAccounts, NamesThatWouldEscapeTheFolderAreRefused) {
  for (const char* name : {"../x", "..\\x", "a/b", "..", "c:x"}) {
    EXPECT_EQ(AddAccount(work, name, "p"), AccountResult::InvalidName) << name;
  }
  ASSERT_EQ(AddAccount(work, "tom", "p"), AccountResult::Done);
  // The new name of a rename goes through the same check, even when the old name and password are
  // right.
  EXPECT_EQ(ChangeAccount(work, "tom", "p", "../../tom", "p"), AccountResult::InvalidName);
  EXPECT_EQ(ListAccounts(work), Names({"tom"}));
  EXPECT_TRUE(HasDatabase("tom"));
}

TEST_F(UserAccounts, ChangeRenamesRowAndDatabaseTogether) {
  ASSERT_EQ(AddAccount(work, "tom", "p"), AccountResult::Done);
  ASSERT_EQ(AddAccount(work, "amy", "q"), AccountResult::Done);
  ASSERT_TRUE(AppendSignInRow(work, "tom"));
  // A file with no account behind it: bob is free in the user list but not in the folder, so the
  // rename gets past the name check and fails at the file.
  std::ofstream(folder.Zaz("qmuser_bob.mdb")) << "left over";

  // The failing calls come first and each must leave tom usable for the next one; the password
  // given changes from p to p2 only after the call that succeeds.
  EXPECT_EQ(ChangeAccount(work, "tom", "x", "bob", "n"), AccountResult::WrongPassword);
  EXPECT_EQ(ChangeAccount(work, "tom", "p", "amy", "n"), AccountResult::NameTaken);
  EXPECT_EQ(ChangeAccount(work, "tom", "p", "tom", "p2"), AccountResult::Done);  // same name: new password only
  // A file already at the new name may be someone's history: both stay.
  EXPECT_EQ(ChangeAccount(work, "tom", "p2", "bob", "n"), AccountResult::FileFailed);
  std::ifstream leftover(folder.Zaz("qmuser_bob.mdb"));
  // The content is compared, not just the file's presence, because a move that replaced the file
  // would leave one of the same name.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(leftover), {}), "left over");
  EXPECT_TRUE(HasDatabase("tom"));
  // The refused rename also carried the new password n. That p2 still works shows the row was not
  // half changed.
  EXPECT_EQ(CheckAccount(work, "tom", "p2"), AccountResult::Done);
  std::filesystem::remove(folder.Zaz("qmuser_bob.mdb"));
  EXPECT_EQ(ChangeAccount(work, "tom", "p2", "bob", "n"), AccountResult::Done);
  // bob stands where tom stood, ahead of amy: the row is changed in place and not deleted and
  // added again.
  EXPECT_EQ(ListAccounts(work), Names({"bob", "amy"}));
  EXPECT_EQ(CheckAccount(work, "bob", "n"), AccountResult::Done);
  EXPECT_FALSE(HasDatabase("tom"));
  EXPECT_TRUE(AppendSignInRow(work, "bob"));  // the moved database
}

// Here the source of the move is gone. Name and password must both stay as they were, although the
// row itself could have been updated.
TEST_F(UserAccounts, FailedMoveLeavesTheAccountAsItWas) {
  ASSERT_EQ(AddAccount(work, "tom", "p"), AccountResult::Done);
  std::filesystem::remove(folder.Zaz("qmuser_tom.mdb"));
  EXPECT_EQ(ChangeAccount(work, "tom", "p", "bob", "n"), AccountResult::FileFailed);
  EXPECT_EQ(ListAccounts(work), Names({"tom"}));
  EXPECT_EQ(CheckAccount(work, "tom", "p"), AccountResult::Done);
}

TEST_F(UserAccounts, DeleteRemovesRowAndDatabase) {
  ASSERT_EQ(AddAccount(work, "tom", "p"), AccountResult::Done);
  ASSERT_EQ(AddAccount(work, "amy", "q"), AccountResult::Done);
  // The password q is valid, but it is amy's; it has to be compared with the row of the account
  // named.
  EXPECT_EQ(DeleteAccount(work, "tom", "q"), AccountResult::WrongPassword);
  EXPECT_EQ(DeleteAccount(work, "bob", "q"), AccountResult::NoUser);
  EXPECT_EQ(DeleteAccount(work, "tom", "p"), AccountResult::Done);
  EXPECT_EQ(ListAccounts(work), Names({"amy"}));
  EXPECT_FALSE(HasDatabase("tom"));
  EXPECT_TRUE(HasDatabase("amy"));
  EXPECT_TRUE(folder.boxes.empty());
}

// Another program holds the learner's database open (its shared lock on the
// file, as the program's database layer takes it): deleting or renaming the
// account is refused and the account stays whole; once let go, both work.
TEST_F(UserAccounts, ADatabaseAnotherProgramHasOpenIsNeitherDeletedNorMoved) {
  ASSERT_EQ(AddAccount(work, "tom", "p"), AccountResult::Done);
  // An flock lock belongs to the open file description, so this separate open conflicts with the
  // accounts code even though both run in one process. A shared lock is enough to refuse whoever
  // asks for an exclusive one.
  const int other = ::open(folder.Zaz("qmuser_tom.mdb").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_SH), 0);
  EXPECT_EQ(DeleteAccount(work, "tom", "p"), AccountResult::FileInUse);
  EXPECT_EQ(ChangeAccount(work, "tom", "p", "bob", "n"), AccountResult::FileInUse);
  EXPECT_EQ(ListAccounts(work), Names({"tom"}));
  EXPECT_TRUE(HasDatabase("tom"));
  EXPECT_EQ(CheckAccount(work, "tom", "p"), AccountResult::Done);
  ::close(other);
  // Closing the only descriptor released the lock, so the same call now succeeds. No file may be
  // left under the ".deleted" name either.
  EXPECT_EQ(DeleteAccount(work, "tom", "p"), AccountResult::Done);
  EXPECT_FALSE(HasDatabase("tom"));
  EXPECT_FALSE(std::filesystem::exists(folder.Zaz("qmuser_tom.mdb.deleted")));
}

TEST_F(UserAccounts, MissingUserListIsShownAndReported) {
  std::filesystem::remove(folder.Zaz("userrec.mdb"));
  EXPECT_EQ(ListAccounts(work), Names());
  EXPECT_EQ(AddAccount(work, "tom", "p"), AccountResult::Failed);
  // One box for each of the two calls. The second belongs to AddAccount, which must not leave a
  // database behind for an account it could not list.
  ASSERT_EQ(folder.boxes.size(), 2u);
  EXPECT_NE(folder.boxes[1].find("|警告"), std::string::npos);
  EXPECT_FALSE(HasDatabase("tom"));
}

TEST_F(UserAccounts, AnAccountIsStoredOnlyWithItsDatabase) {
  // The blank database is missing: no row may point at a database that is not there.
  std::filesystem::rename(folder.Zaz("adeef553"), folder.Zaz("adeef553.away"));
  // Without the blank database there is nothing to copy for the new learner, so the add stops
  // before a row exists.
  EXPECT_EQ(AddAccount(work, "tom", "p"), AccountResult::FileFailed);
  EXPECT_EQ(ListAccounts(work), Names());
  EXPECT_FALSE(HasDatabase("tom"));
  std::filesystem::rename(folder.Zaz("adeef553.away"), folder.Zaz("adeef553"));

  // The row cannot be stored: the new database goes again, and the learner is told.
  Exec(folder.Zaz("userrec.mdb"),
       {"CREATE TRIGGER refuse BEFORE INSERT ON qmusers BEGIN SELECT RAISE(ABORT, 'refused'); END"});
  EXPECT_EQ(AddAccount(work, "tom", "p"), AccountResult::StoreFailed);
  EXPECT_EQ(ListAccounts(work), Names());
  EXPECT_FALSE(HasDatabase("tom"));
  // The list holds boxes from the whole test, so this also shows that the earlier FileFailed came
  // back without a message.
  EXPECT_EQ(folder.boxes, std::vector<std::string>({"又出毛病了。|提示"}));
}

TEST_F(UserAccounts, PasswordsBeyondWhatTheStoredFormHoldsAreRefused) {
  // Sixteen bytes is the longest password accepted. The tests add a seventeenth, and on a change
  // the refusal must leave the old password working.
  const CString longest("0123456789abcdef");
  ASSERT_EQ(AddAccount(work, "tom", longest + "g"), AccountResult::InvalidPassword);
  EXPECT_EQ(ListAccounts(work), Names());
  ASSERT_EQ(AddAccount(work, "tom", longest), AccountResult::Done);
  EXPECT_EQ(CheckAccount(work, "tom", longest), AccountResult::Done);
  EXPECT_EQ(CheckAccount(work, "tom", ""), AccountResult::WrongPassword);
  EXPECT_EQ(ChangeAccount(work, "tom", longest, "tom", longest + "g"), AccountResult::InvalidPassword);
  EXPECT_EQ(CheckAccount(work, "tom", longest), AccountResult::Done);
}

TEST_F(UserAccounts, PasswordsOfEveryKindSignInAgainFromTheFile) {
  // " ?" has the key 32, which a blank XOR-ed with it would make a zero byte.
  for (const char* password : {"", "a", "MiXeDcAsE123", " ?", "密码", "\xB0\x7C"}) {
    SCOPED_TRACE(password);
    // The same name is used each time round, which works only if the delete at the end removes
    // both row and file. The last password is a two-byte character whose second byte is the ASCII
    // code of "|".
    ASSERT_EQ(AddAccount(work, "tom", password), AccountResult::Done);
    EXPECT_EQ(CheckAccount(work, "tom", password), AccountResult::Done);
    ASSERT_EQ(DeleteAccount(work, "tom", password), AccountResult::Done);
  }
}

}  // namespace
