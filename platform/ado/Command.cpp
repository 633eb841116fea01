/*
 * Translates the text at the first Execute and reuses it; new text drops the translation,
 * preventing stale queries.
 */
#include "platform/ado/Command.h"

void Command::PutCommandText(const _bstr_t& text) {
  m_text = static_cast<const char*>(text);
  m_query.reset();
}

_RecordsetPtr Command::Execute(_variant_t*, const _variant_t* Parameters, LONG) {
  if (!m_query) m_query = ado::TranslateQuery(m_text);
  _RecordsetPtr rs;
  rs.CreateInstance();
  rs->OpenPrepared(m_connection, *m_query, Parameters);
  return rs;
}
