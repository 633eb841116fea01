#pragma once
// A small database made by a test that also runs windows (whose temporary
// folder gives program paths as CString).

#include <fstream>
#include <string>
#include <vector>

#include "platform/ado/Ado.h"

inline void MakeTestDatabase(const std::string& hostPath, const CString& programPath,
                             const std::vector<std::string>& statements, const char* password = "") {
  std::ofstream(hostPath, std::ios::binary).close();
  _ConnectionPtr conn;
  conn.CreateInstance("ADODB.Connection");
  CString connect = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + programPath + ";";
  if (*password) connect += CString("Jet OLEDB:Database Password=") + password;
  conn->Open(_bstr_t(connect), "", "", adModeUnknown);
  for (const std::string& sql : statements) conn->Execute(_bstr_t(sql), nullptr, adCmdText);
  conn->Close();
}
