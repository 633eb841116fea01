/*
 * Builds real Jet databases on disk through ADO for tests to open. Constructing the fixture runs
 * lists of SQL, each list over its own short connection, and from then on message boxes land in a
 * list instead of waiting for a user.
 */
#pragma once
// A work folder made by the test: "zaz" with the blank learner database
// "adeef553", the user list and a word library holding book 四级词汇 (table
// cet4, four words) and the empty book 空书; message boxes are recorded.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ado/Ado.h"
#include "platform/base/MessageBox.h"
#include "tests/support/TempFolder.h"
#include "tools/wordlib/DatabaseSchemas.h"

inline _ConnectionPtr Connect(const std::string& path, const char* password = nullptr) {
  std::string s = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";";
  if (password) s += std::string("Jet OLEDB:Database Password=") + password;
  _ConnectionPtr conn;
  conn.CreateInstance("ADODB.Connection");
  conn->Open(_bstr_t(s), "", "", adModeUnknown);
  return conn;
}

inline void Exec(const std::string& path, const std::vector<std::string>& sql, const char* password = nullptr) {
  // Append mode creates a missing file and keeps an existing one's contents, so further SQL can be
  // run on the same database.
  std::ofstream(path, std::ios::app).close();
  _ConnectionPtr conn = Connect(path, password);
  for (const std::string& s : sql) conn->Execute(_bstr_t(s), nullptr, adCmdText);
  conn->Close();
}

class WorkFolder {
 public:
  WorkFolder() {
    // An ofstream makes no folders, so this must come before the first Exec.
    std::filesystem::create_directory(work + "/zaz");
    Exec(Zaz("adeef553"), wordlib::LearnerTables());
    Exec(Zaz("userrec.mdb"), wordlib::UserListTables());
    std::vector<std::string> library = wordlib::WordLibraryTables();
    library.push_back(wordlib::BookTable("cet4"));
    library.push_back("INSERT INTO cet4 (ID, word) VALUES (1, 'cat'), (2, 'a'), (3, 'dog'), (4, 'be')");
    // The 4 matches the rows inserted above; 空书 names the same table with 0.
    library.push_back("INSERT INTO 书库索引 VALUES ('四级词汇', 4, 'cet4'), ('空书', 0, 'cet4')");
    Exec(Zaz("wordlib.mdb"), library, wordlib::kWordLibraryPassword);
    SetMessageBoxHandler([this](HWND, const char* text, const char* caption, UINT) {
      boxes.push_back(std::string(text) + "|" + caption);
      return IDOK;
    });
  }
  ~WorkFolder() {
    // The handler captured this, so it must go before boxes is destroyed.
    SetMessageBoxHandler(nullptr);
  }
  std::string Zaz(const std::string& name) const { return work + "/zaz/" + name; }

  // Declared before work, whose initializer calls Host() on it.
  TempFolder folder{"learner"};
  std::string work = folder.Host();
  std::vector<std::string> boxes;
};
