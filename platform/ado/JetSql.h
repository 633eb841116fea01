#pragma once
// Translation of the Jet SQL the program's code writes into SQLite's dialect.
// Texts come in as code-page-936 bytes and leave as UTF-8. What changes:
// "#date#" literals become canonical "'YYYY-MM-DD HH:MM:SS'" strings (the
// form the layer stores dates in, so they compare as text); double-quoted
// strings become single-quoted ones; [name] becomes "name"; strings compared
// with =, <>, <, >, <= or >= and ORDER BY terms compare text without regard
// to ASCII case, as Jet does, and equal keys keep the table's order. A query that reads every column of one table also reads
// the row id first, so that its record set can write rows back.

#include <string>
#include <string_view>

namespace ado {

struct TranslatedQuery {
  std::string sql;
  // The table whose rows the query returns whole (with "rowid" as column 0),
  // or empty when the rows cannot be written back.
  std::string table;
};

// Throws _com_error on a date literal that does not read as a date.
TranslatedQuery TranslateQuery(std::string_view jetSql);
TranslatedQuery TableQuery(std::string_view tableName);
std::string TranslateStatement(std::string_view jetSql);

// "name" with inner quotes doubled; the name is UTF-8.
std::string QuoteIdentifier(std::string_view name);

}  // namespace ado
