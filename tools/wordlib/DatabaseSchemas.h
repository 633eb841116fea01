#pragma once
// The tables of the program's databases, declared with Jet's column types
// (SMALLINT 16-bit, INTEGER 32-bit, DATETIME, TEXT), as CREATE TABLE
// statements for Connection::Execute. Defaults are the values the program
// relies on when it leaves a column out of a new row.

#include <string>
#include <vector>

namespace wordlib {

// The password of the word library, part of its connection string.
inline constexpr const char* kWordLibraryPassword = "4873quivadren";

// Every table of a learner's database (the blank learner database holds them empty).
std::vector<std::string> LearnerTables();
// The user list.
std::vector<std::string> UserListTables();
// The word library's tables other than the word books.
std::vector<std::string> WordLibraryTables();
// One word book (also the layout of `tf600`).
std::string BookTable(const std::string& table);
// The index on a word book's ID: a lesson reads its words one ID at a time.
std::string BookTableIndex(const std::string& table);

}  // namespace wordlib
