#pragma once
// Small databases made by the tests in a temporary folder.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ado/Ado.h"
#include "platform/base/Encoding.h"
#include "tests/support/TempFolder.h"

// A temporary folder whose file names are given in GBK, as the database layer takes them.
class DbFolder {
 public:
  // The host path of a file in the folder (UTF-8; the name is given in GBK).
  std::string Host(const std::string& name) const { return m_folder.Host(GbkToUtf8(name)); }
  // The program's form of that path: GBK, "\" separators.
  std::string Program(const std::string& name) const {
    std::string p = m_folder.Host() + "/" + name;
    for (char& c : p) {
      if (c == '/') c = '\\';
    }
    return p;
  }

 private:
  TempFolder m_folder{"adotest"};
};

inline std::string ConnectString(const std::string& programPath, const std::string& password = "") {
  std::string s = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + programPath + ";";
  if (!password.empty()) s += "Jet OLEDB:Database Password=" + password;
  return s;
}

// Makes a database file with the given statements (encrypted when a password is given).
inline void MakeDatabase(const std::string& hostPath, const std::string& programPath,
                         const std::vector<std::string>& statements, const std::string& password = "") {
  std::ofstream(hostPath, std::ios::binary).close();
  _ConnectionPtr conn;
  conn.CreateInstance("ADODB.Connection");
  conn->Open(_bstr_t(ConnectString(programPath, password)), "", "", adModeUnknown);
  for (const std::string& sql : statements) conn->Execute(_bstr_t(sql), nullptr, adCmdText);
  conn->Close();
}

inline _ConnectionPtr OpenConnection(const std::string& programPath, const std::string& password = "") {
  _ConnectionPtr conn;
  conn.CreateInstance("ADODB.Connection");
  conn->Open(_bstr_t(ConnectString(programPath, password)), "", "", adModeUnknown);
  return conn;
}

inline _RecordsetPtr OpenTable(const _ConnectionPtr& conn, const char* table, bool client = false) {
  _RecordsetPtr rs;
  rs.CreateInstance("ADODB.Recordset");
  if (client) rs->CursorLocation = adUseClient;
  rs->Open(table, conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  return rs;
}

inline _RecordsetPtr OpenQuery(const _ConnectionPtr& conn, const std::string& sql) {
  _RecordsetPtr rs;
  rs.CreateInstance("ADODB.Recordset");
  rs->Open(_variant_t(sql.c_str()), conn, adOpenDynamic, adLockOptimistic, adCmdText);
  return rs;
}

// The texts of one field over all rows, in record-set order.
inline std::vector<std::string> Column(const _RecordsetPtr& rs, const char* field) {
  std::vector<std::string> values;
  if (!rs->BOF || !rs->adoEOF) rs->MoveFirst();
  while (!rs->adoEOF) {
    values.push_back(VariantToCString(rs->GetCollect(field)).str());
    rs->MoveNext();
  }
  return values;
}

// The tables of a learner's database, as the blank learner database declares them.
inline std::vector<std::string> LearnerSchema() {
  return {
      "CREATE TABLE userrecord (本次登陆时间 DATETIME, 本次选择书库 TEXT, 出题顺序 TEXT, 是否分组 SMALLINT, "
      "每组题数 SMALLINT, 总单词数 SMALLINT, 当前组 SMALLINT, 当前位置 SMALLINT DEFAULT 0, 书签 TEXT, "
      "添加遗忘词 SMALLINT, ID INTEGER DEFAULT 0)",
      "CREATE TABLE LED (ID SMALLINT, word TEXT, meaning TEXT, symbol TEXT, degree SMALLINT DEFAULT 0, "
      "Time0 DATETIME, nexttime DATETIME, bookname TEXT, aaccount SMALLINT DEFAULT 0, caccount SMALLINT DEFAULT 0)",
      "CREATE TABLE userindex (ID SMALLINT, SID SMALLINT)",
      "CREATE TABLE userindex2 (ID SMALLINT, SID SMALLINT)",
      "CREATE TABLE 遗忘词 (word TEXT, meaning TEXT, symbol TEXT, fcount SMALLINT)",
      "CREATE TABLE notebook1 (ID SMALLINT, word TEXT, meaning TEXT, symbol TEXT, note TEXT, bookname TEXT, "
      "date DATETIME)",
  };
}
