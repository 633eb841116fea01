#pragma once
// `Command`: one SQL text with "?" markers run again and again on a
// connection, each time with its values (Execute's Parameters: one value,
// or none for a text without markers). The text is translated and its
// statement prepared at the first Execute; the connection keeps the
// statement until it closes, so a loop over many rows prepares it once.
// Failures throw _com_error as Recordset::Open does.

#include <memory>
#include <optional>
#include <string>

#include "platform/ado/Connection.h"
#include "platform/ado/JetSql.h"
#include "platform/ado/Recordset.h"

class Command {
 public:
  void PutRefActiveConnection(const _ConnectionPtr& connection) { m_connection = connection.Shared(); }
  void PutCommandText(const _bstr_t& text);
  // Every command's statement is kept; the flag changes nothing.
  void PutPrepared(VARIANT_BOOL) {}

  // The rows the query returns, in an open record set. RecordsAffected and
  // Options are not used: a command here is always a query.
  _RecordsetPtr Execute(_variant_t* RecordsAffected = nullptr, const _variant_t* Parameters = nullptr,
                        LONG Options = adCmdText);

 private:
  std::shared_ptr<Connection> m_connection;
  std::string m_text;  // code page 936
  std::optional<ado::TranslatedQuery> m_query;
};

using _CommandPtr = ComPtr<Command>;
