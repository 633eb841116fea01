/*
 * Checks that repeated preloads and first uses on two threads all reach one function table, loaded
 * and with its key and column_text entries filled in.
 */
#include "platform/ado/SqliteLibrary.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(SqliteLibrary, APreloadAndFirstUsesOnOtherThreadsShareOneCompleteTable) {
  ado::PreloadSqlite();
  ado::PreloadSqlite();
  const ado::SqliteApi* fromWorker = nullptr;
  std::thread user([&] { fromWorker = &ado::Sqlite(); });
  const ado::SqliteApi* fromHere = &ado::Sqlite();
  user.join();
  EXPECT_EQ(fromWorker, fromHere);
  ASSERT_TRUE(fromHere->loaded);
  EXPECT_NE(fromHere->key, nullptr);
  EXPECT_NE(fromHere->column_text, nullptr);
}

}  // namespace
