// The registry store: typed values under keys of the four roots, kept in a
// file and read back from it.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/os/Registry.h"
#include "tests/support/TempFolder.h"

namespace {

// Points the registry store, which is shared by the whole process, at a file in a temporary folder
// of the test's own, so each test starts with an empty store.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { SetRegistryFile(temp.Host("config/qm2000/registry")); }
  // Runs before the temp member is destroyed, so the store lets go of the file while its folder
  // still exists.
  void TearDown() override { SetRegistryFile({}); }

  // Creates the key when missing and opens it otherwise, so it can be called again to add values
  // to one key. The first error met is returned.
  static LONG WriteString(HKEY root, const char* key, const char* name, const char* text) {
    HKEY k = nullptr;
    LONG r = RegCreateKeyEx(root, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    if (r != ERROR_SUCCESS) return r;
    // The size of a REG_SZ value counts its ending zero.
    r = RegSetValueEx(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(std::strlen(text) + 1));
    RegCloseKey(k);
    return r;
  }
  // Returns a marker text in place of an error, so one comparison tells a missing key from a
  // missing value. The type is left untouched when the key cannot be opened.
  static std::string ReadString(HKEY root, const char* key, const char* name, DWORD* type = nullptr) {
    HKEY k = nullptr;
    if (RegOpenKeyEx(root, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return "<no key>";
    // Values must fit in 255 bytes with their ending zero; a longer one would come back as "<no
    // value>".
    char buffer[255] = {};
    DWORD size = sizeof buffer;
    DWORD t = 0;
    LONG r = RegQueryValueEx(k, name, nullptr, &t, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(k);
    if (type) *type = t;
    return r == ERROR_SUCCESS ? std::string(buffer) : "<no value>";
  }

  TempFolder temp;
};

TEST_F(RegistryTest, TypedValuesSurviveAReloadFromTheFile) {
  HKEY k = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\VOLMERA-GZ DownLoad\\设置", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                           &k, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  DWORD number = 0xDEADBEEF;
  // Holds a zero, a tab, a line feed and a backslash, bytes that a store kept as text could
  // mistake for an end, a separator or an escape.
  const BYTE bytes[] = {0, 1, 0xFF, '\t', '\n', 0x5C};
  ASSERT_EQ(RegSetValueEx(k, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(k, "Blob", 0, REG_BINARY, bytes, sizeof bytes), ERROR_SUCCESS);
  // The empty name is the key's default value. Five bytes are two characters of two bytes each and
  // the ending zero, as in GBK; in UTF-8 the text would take seven.
  ASSERT_EQ(RegSetValueEx(k, "", 0, REG_SZ, reinterpret_cast<const BYTE*>("默认"), 5), ERROR_SUCCESS);
  EXPECT_NE(RegSetValueEx(k, "Bad", 0, REG_DWORD, bytes, 2), ERROR_SUCCESS) << "a DWORD is four bytes";
  RegCloseKey(k);

  SetRegistryFile(temp.Host("config/qm2000/registry"));  // read again from the file
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\volmera-gz download\\设置", 0, KEY_READ, &k), ERROR_SUCCESS)
      << "names in any letter case";
  // The size goes in as the room in the buffer and comes back as the length of the data, so it has
  // to be set again before a new query.
  DWORD type = 0, read = 0, size = 4;
  EXPECT_EQ(RegQueryValueEx(k, "COUNT", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(read, 0xDEADBEEFu);
  BYTE blob[16] = {};
  // Too small on purpose: the call must fail and still report the six bytes needed.
  size = 2;
  EXPECT_EQ(RegQueryValueEx(k, "Blob", nullptr, &type, blob, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof bytes);
  size = sizeof blob;
  EXPECT_EQ(RegQueryValueEx(k, "Blob", nullptr, &type, blob, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(std::memcmp(blob, bytes, sizeof bytes), 0);
  EXPECT_EQ(RegQueryValueEx(k, "Missing", nullptr, &type, blob, &size), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  RegCloseKey(k);
  DWORD stringType = 0;
  EXPECT_EQ(ReadString(HKEY_CURRENT_USER, "Software\\VOLMERA-GZ DownLoad\\设置", "", &stringType), "默认");
  EXPECT_EQ(stringType, REG_SZ);
}

TEST_F(RegistryTest, KeysOfTheRootsAreSeparateAndOpenFailsForMissingOnes) {
  const char* clsid = "CLSID\\{28D47530-CF84-11D1-834C-00A0249F0C28}\\InprocServer32";
  // Shows that the key is absent at first, so the reads below can just find what this test wrote.
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, clsid, ""), "<no key>");
  ASSERT_EQ(WriteString(HKEY_CLASSES_ROOT, clsid, "", "C:\\WINDOWS\\SYSTEM\\gif89.dll"), ERROR_SUCCESS);
  // Writes a second value to the key that exists by now; the default value must survive this, as
  // the next check shows.
  ASSERT_EQ(WriteString(HKEY_CLASSES_ROOT, clsid, "ThreadingModel", "Apartment"), ERROR_SUCCESS);
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, clsid, ""), "C:\\WINDOWS\\SYSTEM\\gif89.dll");
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, clsid, "threadingmodel"), "Apartment");
  // The same path under other roots must stay missing: a write to one root does not show in the
  // others.
  EXPECT_EQ(ReadString(HKEY_CURRENT_USER, clsid, ""), "<no key>");
  EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, clsid, ""), "<no key>");
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, "CLSID", "x"), "<no value>") << "the keys on the way were made";
  HKEY k = nullptr;
  // The number is neither a root nor a key that was opened, so the handle itself is refused before
  // any name matters.
  EXPECT_EQ(RegOpenKeyEx(reinterpret_cast<HKEY>(static_cast<UINT_PTR>(0x1234)), "x", 0, KEY_READ, &k),
            static_cast<LONG>(ERROR_INVALID_HANDLE));
}

TEST_F(RegistryTest, DeletingValuesAndKeys) {
  // One call makes both A and its sub-key B.
  ASSERT_EQ(WriteString(HKEY_CURRENT_USER, "A\\B", "v", "1"), ERROR_SUCCESS);
  HKEY a = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "A", 0, KEY_ALL_ACCESS, &a), ERROR_SUCCESS);
  EXPECT_NE(RegDeleteKey(HKEY_CURRENT_USER, "A"), ERROR_SUCCESS) << "a key with sub-keys stays";
  HKEY b = nullptr;
  ASSERT_EQ(RegOpenKeyEx(a, "B", 0, KEY_ALL_ACCESS, &b), ERROR_SUCCESS);
  // Deletes "v" by its name in the other letter case. The second try finds nothing, which shows
  // that the first one really removed it.
  EXPECT_EQ(RegDeleteValue(b, "V"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(b, "v"), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  RegCloseKey(b);
  // The sub-key goes first, named relative to the open handle; without it A can be deleted.
  EXPECT_EQ(RegDeleteKey(a, "b"), ERROR_SUCCESS);
  // The handle a is still open here, and the deletion must succeed all the same.
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "A"), ERROR_SUCCESS);
  RegCloseKey(a);
  EXPECT_EQ(ReadString(HKEY_CURRENT_USER, "A", "v"), "<no key>");
  EXPECT_EQ(RegCloseKey(a), static_cast<LONG>(ERROR_INVALID_HANDLE)) << "closed twice";
}

}  // namespace
