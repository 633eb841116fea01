#pragma once
// Stores the learner's confirmed study choice in the study settings row (the
// last row of "userrecord") and rebuilds the study index. The word-book
// selection dialog fills the members from its controls and calls
// SaveStudyChoice when the learner confirms a book.

#include "accounts/UserIndexBuilder.h"
#include "platform/base/WinTypes.h"

class CStudyChoice : public CUserIndexBuilder {
 public:
  BOOL m_bGrouped = TRUE;
  int m_nPerGroup = 20;
  BOOL m_bAddForgotten = FALSE;
  CString m_strWordCount;

  // Resolves the book to its word table and count, reads the book's words,
  // then writes the choice and the rebuilt index in one transaction. FALSE
  // when nothing was stored (a message has been shown unless the count was
  // 0); the dialog then stays open.
  BOOL SaveStudyChoice();

  // The word count of the book or notebook `m_strBookName`, into
  // m_nWordCount and m_strWordCount (the table name too). FALSE after a
  // reported failure, the count unchanged; a database that does not open is
  // shown with its error's description and the caption given.
  BOOL ResolveBook(const char* libraryCaption = "警告", const char* learnerCaption = "警告");

 private:
  BOOL ResolveNotebook(const char* openCaption);
  BOOL ResolveLibraryBook(const char* openCaption);
  BOOL WriteSettingsRow(const _ConnectionPtr& connection);
};
