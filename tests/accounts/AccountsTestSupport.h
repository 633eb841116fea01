/*
 * Gives the account tests an ADO database and an in-memory word list. Constructing LearnerDatabase
 * creates an empty user.mdb in its own temporary folder, opens it through the Jet provider and
 * runs each statement of wordlib::LearnerTables; Table then opens recordsets on that one shared
 * connection. RowList keeps its rows in a public vector that the test fills itself.
 */
#pragma once
// A learner database made by the test in a temporary folder, and a word list
// given as rows of texts.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "accounts/WordListRows.h"
#include "platform/ado/Ado.h"
#include "tests/support/TempFolder.h"
#include "tools/wordlib/DatabaseSchemas.h"

class LearnerDatabase {
 public:
  LearnerDatabase() {
    std::ofstream(m_folder + "/user.mdb", std::ios::binary).close();
    m_connection.CreateInstance("ADODB.Connection");
    m_connection->Open(_bstr_t("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + m_folder + "/user.mdb;"), "", "",
                       adModeUnknown);
    for (const std::string& sql : wordlib::LearnerTables()) m_connection->Execute(_bstr_t(sql), nullptr, adCmdText);
  }
  ~LearnerDatabase() {
    m_connection->Close();
  }
  const _ConnectionPtr& Connection() const { return m_connection; }
  std::string File(const std::string& name) const { return m_folder + "/" + name; }

  _RecordsetPtr Table(const char* table) const {
    _RecordsetPtr rs;
    rs.CreateInstance("ADODB.Recordset");
    rs->Open(table, m_connection.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
    return rs;
  }

 private:
  // Declaration order matters: m_folder is initialised from m_temp, and the destructor closes the
  // connection before the folder object goes away.
  TempFolder m_temp{"accounts"};
  std::string m_folder = m_temp.Host();
  _ConnectionPtr m_connection;
};

class RowList : public CWordListRows {
 public:
  std::vector<std::vector<std::string>> rows;
  int GetItemCount() const override { return static_cast<int>(rows.size()); }
  // A column past the end of a short row reads as an empty text; row itself must be within rows.
  CString GetItemText(int row, int column) const override {
    const auto& r = rows[static_cast<size_t>(row)];
    return static_cast<size_t>(column) < r.size() ? CString(r[static_cast<size_t>(column)].c_str()) : CString();
  }
};
