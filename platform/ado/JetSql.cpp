/*
 * Turns Jet SQL in GBK into UTF-8 SQL for SQLite. The text is cut into tokens, with literals and
 * quoted names converted on the way; later passes edit the token list, and Join puts it back
 * together. A plain SELECT * on one table also gets the rowid and reports the table's name, which
 * lets its rows be written back; for other queries the name stays empty. An unclosed literal or
 * name, or a date that does not parse, throws from Tokenize.
 */
#include "platform/ado/JetSql.h"

#include <strings.h>

#include <vector>

#include "platform/ado/ComError.h"
#include "platform/ado/OleDate.h"
#include "platform/base/Encoding.h"

namespace ado {
namespace {

// The kind keeps quoted text apart from keywords: [order] becomes an Identifier, so IsWord does
// not take it for ORDER.
enum class Kind { Space, Word, Identifier, String, Symbol };

// The text is finished SQL, with the quotes of strings and identifiers already in it, so Join only
// has to concatenate.
struct Token {
  Kind kind;
  std::string text;
};

bool IsWordByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

std::string QuoteString(std::string_view value) {
  std::string out = "'";
  for (char c : value) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// Splits UTF-8 SQL into tokens, translating literals and quoted names on the way.
std::vector<Token> Tokenize(std::string_view sql) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < sql.size()) {
    unsigned char c = static_cast<unsigned char>(sql[i]);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      size_t j = i;
      while (j < sql.size() && (sql[j] == ' ' || sql[j] == '\t' || sql[j] == '\r' || sql[j] == '\n')) ++j;
      tokens.push_back({Kind::Space, std::string(sql.substr(i, j - i))});
      i = j;
    } else if (c == '\'' || c == '"') {
      // A string; a doubled delimiter stands for one.
      std::string value;
      size_t j = i + 1;
      while (j < sql.size()) {
        if (sql[j] == static_cast<char>(c)) {
          if (j + 1 < sql.size() && sql[j + 1] == static_cast<char>(c)) {
            value += sql[j];
            j += 2;
            continue;
          }
          break;
        }
        value += sql[j++];
      }
      // The loop reaches the end only when no closing delimiter was found.
      if (j >= sql.size()) throw _com_error(E_FAIL, "查询表达式中字符串的语法错误。");
      // Strings in double quotes come out in single quotes, because SQLite reads double quotes as
      // an identifier.
      tokens.push_back({Kind::String, QuoteString(value)});
      i = j + 1;
    } else if (c == '#') {
      size_t j = sql.find('#', i + 1);
      if (j == std::string_view::npos) throw _com_error(E_FAIL, "查询表达式中日期的语法错误。");
      auto date = ParseDate(sql.substr(i + 1, j - i - 1));
      if (!date) throw _com_error(E_FAIL, "查询表达式中日期的语法错误。");
      // The date becomes a string in FormatDate's form, so it is compared as text and
      // FoldComparedStrings treats it like any other string.
      tokens.push_back({Kind::String, QuoteString(FormatDate(*date))});
      i = j + 1;
    } else if (c == '[') {
      size_t j = sql.find(']', i + 1);
      if (j == std::string_view::npos) throw _com_error(E_FAIL, "查询表达式中名称的语法错误。");
      tokens.push_back({Kind::Identifier, QuoteIdentifier(sql.substr(i + 1, j - i - 1))});
      i = j + 1;
    } else if (IsWordByte(c)) {
      size_t j = i;
      while (j < sql.size() && IsWordByte(static_cast<unsigned char>(sql[j]))) ++j;
      tokens.push_back({Kind::Word, std::string(sql.substr(i, j - i))});
      i = j;
    } else {
      size_t n = 1;
      if (i + 1 < sql.size()) {
        std::string_view two = sql.substr(i, 2);
        // These stay whole so that FoldComparedStrings can recognise the operator from one token.
        if (two == "<>" || two == "<=" || two == ">=" || two == "!=") n = 2;
      }
      tokens.push_back({Kind::Symbol, std::string(sql.substr(i, n))});
      i += n;
    }
  }
  return tokens;
}

bool IsWord(const Token& t, const char* word) {
  return t.kind == Kind::Word && ::strcasecmp(t.text.c_str(), word) == 0;
}

// Jet compares texts without regard to case: a string compared with "=",
// "<>", "<", ">", "<=" or ">=" takes SQLite's ASCII-folding collation.
void FoldComparedStrings(std::vector<Token>& tokens) {
  const Token* previous = nullptr;
  for (Token& t : tokens) {
    if (t.kind == Kind::Space) continue;
    if (t.kind == Kind::String && previous && previous->kind == Kind::Symbol &&
        (previous->text == "=" || previous->text == "<>" || previous->text == "!=" || previous->text == "<" ||
         previous->text == ">" || previous->text == "<=" || previous->text == ">=")) {
      // Name = 'Ab' becomes Name = 'Ab' COLLATE NOCASE; in SQLite a collation written on one
      // operand governs the whole comparison.
      t.text += " COLLATE NOCASE";
    }
    previous = &t;
  }
}

std::string Join(const std::vector<Token>& tokens) {
  std::string out;
  for (const Token& t : tokens) out += t.text;
  return out;
}

// Indexes of the tokens that are not blanks.
std::vector<size_t> Solid(const std::vector<Token>& tokens) {
  std::vector<size_t> solid;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != Kind::Space) solid.push_back(i);
  }
  return solid;
}

// Adds COLLATE NOCASE to each term of a top-level ORDER BY and the row order
// as the last key. Returns false when there is no ORDER BY.
bool RewriteOrderBy(std::vector<Token>& tokens, bool withRowid) {
  std::vector<size_t> solid = Solid(tokens);
  int depth = 0;
  size_t orderAt = 0;
  bool found = false;
  // Only depth 0 counts, so an ORDER BY inside a parenthesised subquery is passed over.
  for (size_t k = 0; k + 1 < solid.size(); ++k) {
    const Token& t = tokens[solid[k]];
    if (t.text == "(") ++depth;
    if (t.text == ")") --depth;
    if (depth == 0 && IsWord(t, "order") && IsWord(tokens[solid[k + 1]], "by")) {
      // This indexes the solid token after BY and may lie past the end; the code below therefore
      // uses orderAt - 1, which is BY itself.
      orderAt = k + 2;
      found = true;
    }
  }
  // The tokens are still unchanged here, so the caller can append an ORDER BY of its own.
  if (!found) return false;
  std::vector<Token> out(tokens.begin(), tokens.begin() + static_cast<long>(solid[orderAt - 1]) + 1);
  // Each term: its expression, COLLATE NOCASE, then its direction if any.
  depth = 0;
  std::vector<Token> term;
  auto flushTerm = [&](bool last) {
    std::string direction;
    while (!term.empty() && term.back().kind == Kind::Space) term.pop_back();
    // SQLite wants the collation before the direction, so the direction is taken off and put back
    // behind it: Name DESC becomes Name COLLATE NOCASE DESC.
    if (!term.empty() && (IsWord(term.back(), "asc") || IsWord(term.back(), "desc"))) {
      direction = " " + term.back().text;
      term.pop_back();
      while (!term.empty() && term.back().kind == Kind::Space) term.pop_back();
    }
    out.insert(out.end(), term.begin(), term.end());
    out.push_back({Kind::Word, " COLLATE NOCASE" + direction});
    out.push_back({Kind::Symbol, last ? "" : ","});
    term.clear();
  };
  for (size_t i = solid[orderAt - 1] + 1; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.text == "(") ++depth;
    if (t.text == ")") --depth;
    // A comma inside parentheses, as between a function's arguments, stays within its term.
    if (depth == 0 && t.text == ",") {
      flushTerm(false);
    } else {
      term.push_back(t);
    }
  }
  flushTerm(true);
  // Rows with equal keys then come in rowid order, giving the same sequence on each run over
  // unchanged data.
  if (withRowid) out.push_back({Kind::Word, ", rowid"});
  out.push_back({Kind::Space, " "});
  tokens = std::move(out);
  return true;
}

}  // namespace

// A double quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier
// early.
std::string QuoteIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

TranslatedQuery TableQuery(std::string_view tableName) {
  std::string name = GbkToUtf8(tableName);
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  // The rowid comes ahead of the table's own columns, the same layout that TranslateQuery gives a
  // SELECT * it recognises.
  return {"SELECT rowid, * FROM " + QuoteIdentifier(name) + " ORDER BY rowid", name};
}

TranslatedQuery TranslateQuery(std::string_view jetSql) {
  std::vector<Token> tokens = Tokenize(GbkToUtf8(jetSql));
  FoldComparedStrings(tokens);
  // These positions hold only while no token is added or removed, so the edits below replace
  // tokens in place until RewriteOrderBy.
  std::vector<size_t> solid = Solid(tokens);
  // SELECT * FROM table [WHERE ...] [ORDER BY ...]: rows that can be written back.
  TranslatedQuery result;
  // The table must be followed by nothing, WHERE or ORDER. A comma, join or alias fails the test,
  // and the query then gets no rowid and no table name.
  if (solid.size() >= 4 && IsWord(tokens[solid[0]], "select") && tokens[solid[1]].text == "*" &&
      IsWord(tokens[solid[2]], "from") &&
      (tokens[solid[3]].kind == Kind::Word || tokens[solid[3]].kind == Kind::Identifier) &&
      (solid.size() == 4 || IsWord(tokens[solid[4]], "where") || IsWord(tokens[solid[4]], "order"))) {
    const Token& table = tokens[solid[3]];
    if (table.kind == Kind::Word) {
      result.table = table.text;
    } else {
      std::string inner = table.text.substr(1, table.text.size() - 2);
      // Undoes the doubling of QuoteIdentifier to get the real name: one quote of a pair is
      // erased, and the step forward passes the other.
      for (size_t p = 0; p < inner.size(); ++p) {
        if (inner[p] == '"' && p + 1 < inner.size() && inner[p + 1] == '"') inner.erase(p, 1);
      }
      result.table = inner;
    }
    tokens[solid[1]].text = "rowid, *";
    // A bare name is quoted too, so that one which is a keyword in SQLite still works as a table.
    tokens[solid[3]] = {Kind::Identifier, QuoteIdentifier(result.table)};
  }
  // The call comes first because it must rewrite an existing ORDER BY for every query, with or
  // without a table name. SELECT * FROM T has none and ends as SELECT rowid, * FROM "T" ORDER BY
  // rowid.
  if (!RewriteOrderBy(tokens, !result.table.empty()) && !result.table.empty()) {
    tokens.push_back({Kind::Word, " ORDER BY rowid"});
  }
  result.sql = Join(tokens);
  return result;
}

// Only literals, quoted names and compared strings change here. SET Name = 'x' in an UPDATE gains
// the collation as well, which does not alter the value stored.
std::string TranslateStatement(std::string_view jetSql) {
  std::vector<Token> tokens = Tokenize(GbkToUtf8(jetSql));
  FoldComparedStrings(tokens);
  return Join(tokens);
}

}  // namespace ado
