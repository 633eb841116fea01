/*
 * Builds the SQL text that lays out three databases: a learner's records, the user list and the
 * word library. Nothing here touches a database; make_wordlib runs each returned list in order on
 * a new file, then adds rows by column name. A renamed column must therefore change in the code
 * that fills it too.
 */
#include "tools/wordlib/DatabaseSchemas.h"

namespace wordlib {

std::vector<std::string> LearnerTables() {
  std::vector<std::string> tables = {
      // The sign-in history; its last row holds the study settings. A new
      // sign-in row leaves out 当前位置, 书签 and ID.
      "CREATE TABLE userrecord (本次登陆时间 DATETIME, 本次选择书库 TEXT, 出题顺序 TEXT, 是否分组 SMALLINT, "
      "每组题数 SMALLINT, 总单词数 SMALLINT, 当前组 SMALLINT, 当前位置 SMALLINT DEFAULT 0, 书签 TEXT DEFAULT '', "
      "添加遗忘词 SMALLINT, ID INTEGER DEFAULT 0)",
      "CREATE TABLE userindex (ID SMALLINT, SID SMALLINT)",
      "CREATE TABLE userindex2 (ID SMALLINT, SID SMALLINT)",
      // Review records: the database numbers them; a new record is unrated (degree 0).
      "CREATE TABLE LED (ID INTEGER PRIMARY KEY AUTOINCREMENT, word TEXT, symbol TEXT, meaning TEXT, bookname TEXT, "
      "aaccount SMALLINT DEFAULT 0, caccount SMALLINT DEFAULT 0, degree SMALLINT DEFAULT 0, time0 DATETIME, "
      "time1 DATETIME, time2 DATETIME, time3 DATETIME, time4 DATETIME, time5 DATETIME, time6 DATETIME, "
      "time7 DATETIME, nexttime DATETIME)",
      "CREATE TABLE 遗忘词 (word TEXT, meaning TEXT, symbol TEXT, fcount SMALLINT)",
  };
  // Yields notebook1 to notebook8, all with one layout; code that opens a notebook builds the same
  // name from its number.
  for (int n = 1; n <= 8; ++n) {
    tables.push_back("CREATE TABLE notebook" + std::to_string(n) +
                     " (ID SMALLINT, word TEXT, meaning TEXT, symbol TEXT, note TEXT, bookname TEXT, date DATETIME)");
  }
  return tables;
}

std::vector<std::string> UserListTables() {
  return {"CREATE TABLE qmusers (username TEXT, password TEXT, createtime DATETIME)"};
}

// The index on tf600 must stay after its table, since the statements run in list order. Tables for
// the listed books are created later, while the library is filled.
std::vector<std::string> WordLibraryTables() {
  return {
      "CREATE TABLE 书库索引 (书名 TEXT, 单词数 INTEGER, 对应词库 TEXT)",
      "CREATE TABLE soundindex (word TEXT, libindex INTEGER, bufferlength INTEGER)",
      "CREATE TABLE soundindexmp3 (word TEXT, libindex INTEGER, bufferlength INTEGER)",
      "CREATE TABLE headword (headword TEXT, sentence TEXT)",
      "CREATE TABLE sentence (ID INTEGER, sentence TEXT, meaning TEXT, wavfilename TEXT)",
      BookTable("tf600"),
      BookTableIndex("tf600"),
  };
}

// Brackets quote the name, so it need not be a plain identifier.
std::string BookTable(const std::string& table) {
  return "CREATE TABLE [" + table + "] (ID INTEGER, word TEXT, meaning TEXT, symbol TEXT)";
}

// For tf600 the index is named [tf600 by ID], so each book's index name differs.
std::string BookTableIndex(const std::string& table) {
  return "CREATE INDEX [" + table + " by ID] ON [" + table + "] (ID)";
}

}  // namespace wordlib
