#pragma once
// The three databases of the learner's side: their files under the work
// folder's "\zaz", their connection strings, the learner's own database made
// from the blank one, and the sign-in history table "userrecord".

#include "platform/ado/Ado.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The full connection string of the user list or a learner's database.
CString PlainConnectString(const CString& path);
// The full connection string of the word library, with its password.
CString WordLibraryConnectString(const CString& path);

// The access pattern of the learner's side: opens a connection on `connect`
// and `source` on it, a table or (adCmdText) a query, with a dynamic cursor
// and optimistic locking. A connection that does not open is shown with its
// error's description and `openCaption`; a source that does not open with
// `failure` and "提示", and the connection is closed again. False after either.
bool OpenLearnerSource(_ConnectionPtr& connection, _RecordsetPtr& rs, const CString& connect,
                       const char* openCaption, const CString& source, long commandType, const char* failure,
                       bool clientCursor = false);

CString UserListPath(const CString& workDir);
CString WordLibraryPath(const CString& workDir);
CString BlankLearnerPath(const CString& workDir);
CString LearnerDatabasePath(const CString& workDir, const CString& userName);

// A user name becomes part of a file name and of a Find criterion: it must be
// 1 to 16 bytes and hold no path separator, "..", "#", a character a file
// name cannot hold (: * ? " < > |) or control byte. Characters are checked,
// not bytes: a trail byte 0x5C or 0x7C of a Chinese character is allowed.
bool IsValidUserName(const CString& userName);

// Makes the learner's database as a fresh copy of the blank one. FALSE for
// an invalid user name, a failed copy, or a file already of that name, which
// stays as it is.
BOOL CreateLearnerDatabase(const CString& workDir, const CString& userName);

// Holds the signed-in learner's database from sign-in to sign-out (the
// program's end), so that no other program deletes, moves or overwrites it
// meanwhile. A new hold lets the previous one go; an empty name lets go.
void HoldSignedInDatabase(const CString& workDir, const CString& userName);

// Appends the sign-in row to "userrecord": the default row on the first
// sign-in, else a copy of the study settings row with the new sign-in time.
// Failures are shown in message boxes; FALSE then.
BOOL AppendSignInRow(const CString& workDir, const CString& userName);
