// The registry access class over the layer's registry store, kept in a
// temporary file: current key, typed reads and writes, refusals.

#include <string>

#include <gtest/gtest.h>

#include "shell/RegistryKey.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestText.h"

namespace {

// Runs CRegistryKey against a store in a temporary file. The tests select a root and a key, write
// and read through that current key, and look at the public members to see what a refusal or a
// Close left behind. SetUp names the store's file before a test opens a key, and TearDown resets
// it while the temporary folder still exists.
class RegistryKeyTest : public ::testing::Test {
 protected:
  void SetUp() override { SetRegistryFile(temp.Host("config/registry")); }
  void TearDown() override { SetRegistryFile({}); }
  TempFolder temp;
};

TEST_F(RegistryKeyTest, TextValuesGoAndComeBack) {
  CRegistryKey reg;
  ASSERT_TRUE(reg.SetRootKey(HKEY_CLASSES_ROOT));
  EXPECT_FALSE(reg.SetKey("Gif89.Gif89.1\\CLSID", FALSE));  // not there, and not made
  EXPECT_NE(reg.m_lLastError, 0);
  EXPECT_EQ(reg.m_strKey, "");
  ASSERT_TRUE(reg.SetKey("Gif89.Gif89.1\\CLSID", TRUE));
  EXPECT_EQ(reg.m_strKey, "Gif89.Gif89.1\\CLSID");
  EXPECT_TRUE(reg.KeyExists("Gif89.Gif89.1"));
  // The second argument looks under another root than the selected one, and the key was made only
  // under HKEY_CLASSES_ROOT.
  EXPECT_FALSE(reg.KeyExists("Gif89.Gif89.1", HKEY_CURRENT_USER));

  EXPECT_TRUE(reg.WriteString("", "{28D47530-CF84-11D1-834C-00A0249F0C28}"));
  EXPECT_TRUE(reg.WriteString("课程", "词汇"));
  EXPECT_EQ(reg.GetValueType(""), REG_SZ);
  EXPECT_EQ(reg.ReadString("", "none"), "{28D47530-CF84-11D1-834C-00A0249F0C28}");
  EXPECT_EQ(reg.ReadString("课程", "none"), "词汇");
  EXPECT_EQ(reg.GetValueType("missing"), 0u);
  EXPECT_EQ(reg.ReadString("missing", "none"), "none");

  // A number is not text: the default.
  HKEY key = nullptr;
  // Written with the plain registry calls, past the class; reg must see the value without
  // selecting its key again.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "Gif89.Gif89.1\\CLSID", 0, KEY_WRITE, &key), ERROR_SUCCESS);
  const DWORD number = 7;
  RegSetValueExA(key, "n", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  RegCloseKey(key);
  EXPECT_EQ(reg.GetValueType("n"), REG_DWORD);
  EXPECT_EQ(reg.ReadString("n", "none"), "none");

  // Another object sees what was written (flushed or not).
  CRegistryKey other;
  other.m_bLazyWrite = FALSE;
  other.SetRootKey(HKEY_CLASSES_ROOT);
  ASSERT_TRUE(other.SetKey("Gif89.Gif89.1\\CLSID", FALSE));
  EXPECT_EQ(other.ReadString("课程", ""), "词汇");
  EXPECT_TRUE(other.WriteString("课程", "短语"));
  // The first object reads the second one's text, so it may not answer from a copy of what it read
  // before.
  EXPECT_EQ(reg.ReadString("课程", ""), "短语");
}

TEST_F(RegistryKeyTest, RefusalsChangeNothing) {
  CRegistryKey reg;
  ASSERT_TRUE(reg.SetKey("Software\\Test", TRUE));
  // 254 characters is the longest text taken. From 255 on a write is refused: the old text of v
  // stays, and w is not created.
  const std::string longest(254, 'a');
  EXPECT_TRUE(reg.WriteString("v", longest.c_str()));
  EXPECT_EQ(reg.ReadString("v", ""), CString(longest));
  EXPECT_FALSE(reg.WriteString("v", std::string(255, 'b').c_str()));
  EXPECT_FALSE(reg.WriteString("w", std::string(300, 'b').c_str()));
  EXPECT_EQ(reg.ReadString("v", ""), CString(longest));
  EXPECT_EQ(reg.GetValueType("w"), 0u);

  EXPECT_FALSE(reg.SetRootKey(reinterpret_cast<HKEY>(static_cast<UINT_PTR>(0x80000005u))));
  EXPECT_EQ(reg.m_hRoot, HKEY_CURRENT_USER);

  // An empty path empties the current key; Close returns to the start.
  ASSERT_TRUE(reg.SetKey("", FALSE));
  EXPECT_EQ(reg.m_strKey, "");
  // Root, lazy flag and key are all moved off their starting values, so that Close is seen to
  // restore each of them.
  reg.SetRootKey(HKEY_USERS);
  reg.m_bLazyWrite = FALSE;
  reg.SetKey("Software\\Test", TRUE);
  EXPECT_TRUE(reg.Close());
  EXPECT_EQ(reg.m_hRoot, HKEY_CURRENT_USER);
  EXPECT_EQ(reg.m_bLazyWrite, TRUE);
  EXPECT_EQ(reg.m_strKey, "");
}

}  // namespace
