// A process of its own: the library is loaded once per process, so the name
// must be changed before anything here opens a database.

#include <gtest/gtest.h>

#include "platform/ado/ConnectionPool.h"
#include "platform/ado/SqliteLibrary.h"
#include "tests/platform/ado/AdoTestSupport.h"
#include "tests/support/TestText.h"

namespace {

TEST(SqliteLibrary, WithoutTheLibraryAnExistingFileCannotBeOpened) {
  ado::SetSqliteLibraryName("libqm-no-such-library.so.0");
  DbFolder folder;
  std::ofstream(folder.Host("qmuser_a.mdb"), std::ios::binary) << "SQLite format 3";
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      OpenConnection(folder.Program("qmuser_a.mdb"));
      ADD_FAILURE() << "opened without the library";
    } catch (const _com_error& e) {
      EXPECT_EQ(CString(e.Description()), CString("找不到文件 '" + folder.Program("qmuser_a.mdb") + "'。"));
    }
  }
  EXPECT_FALSE(ado::Sqlite().loaded);
  EXPECT_EQ(ado::IdleHandleCount(), 0);
}

}  // namespace
