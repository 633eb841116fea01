/*
 * Builds the paths and connection strings of the Jet databases, opens them for the learner's side
 * and records sign-ins. The functions that create, hold or sign in to a learner's database check
 * the user name first, because LearnerDatabasePath only joins text. A sign-in row is filled by one
 * of two helpers, which leave it pending in the recordset; AppendSignInRow then stores or cancels
 * it. The only state kept between calls is the hold on the signed-in learner's file.
 */
#include "accounts/LearnerDatabases.h"

#include <cstring>
#include <memory>

#include "accounts/DatabaseAccess.h"
#include "platform/ado/Ado.h"
#include "platform/ado/DatabaseFileHold.h"
#include "platform/base/DateTime.h"
#include "platform/base/FileSystem.h"
#include "platform/base/MessageBox.h"

CString PlainConnectString(const CString& path) {
  CString text;
  text.Format("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%s;", path);
  return text;
}

CString WordLibraryConnectString(const CString& path) {
  CString text;
  text.Format("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%s;Jet OLEDB:Database Password=4873quivadren", path);
  return text;
}

bool OpenLearnerSource(_ConnectionPtr& connection, _RecordsetPtr& rs, const CString& connect, const char* openCaption,
                       const CString& source, long commandType, const char* failure, bool clientCursor) {
  // CreateInstance reports failure by its result instead of throwing, so it is tested outside the
  // try blocks; this failure shows no message.
  if (FAILED(connection.CreateInstance("ADODB.Connection")) || FAILED(rs.CreateInstance("ADODB.Recordset"))) {
    return false;
  }
  try {
    connection->Open(_bstr_t(connect), "", "", adModeUnknown);
  } catch (const _com_error& e) {
    Warn(e.Description(), openCaption);
    return false;
  }
  try {
    // The cursor location must be set before Open. A client cursor fetches the rows, so
    // RecordCount gives their real number; with a dynamic server cursor it may be -1.
    if (clientCursor) rs->CursorLocation = adUseClient;
    rs->Open(_variant_t(source), connection.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, commandType);
  } catch (const _com_error&) {
    Warn(failure, "提示");
    // The connection is already open at this point. Closing it here means that a caller who gets
    // false has nothing to clean up.
    connection->Close();
    return false;
  }
  return true;
}

CString UserListPath(const CString& workDir) { return workDir + "\\zaz\\userrec.mdb"; }
CString WordLibraryPath(const CString& workDir) { return workDir + "\\zaz\\wordlib.mdb"; }
CString BlankLearnerPath(const CString& workDir) { return workDir + "\\zaz\\" + "adeef553"; }
CString LearnerDatabasePath(const CString& workDir, const CString& userName) {
  return workDir + "\\zaz\\qmuser_" + userName + ".mdb";
}

bool IsValidUserName(const CString& userName) {
  int length = userName.GetLength();
  if (length < 1 || length > 16 || userName.Find("..") >= 0) return false;
  const char* text = userName.GetString();
  for (int i = 0; i < length; ++i) {
    // Taken as unsigned because a plain char may be negative from 0x80 up, which would miss the
    // lead-byte range and be refused as a control byte.
    unsigned char byte = static_cast<unsigned char>(text[i]);
    // The trail byte of a double-byte character may be '\\' (0x5C): step over it.
    if (byte >= 0x81 && byte <= 0xFE && i + 1 < length) {
      ++i;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F || std::strchr("\\/:*?\"<>|#", byte)) return false;
  }
  return true;
}

BOOL CreateLearnerDatabase(const CString& workDir, const CString& userName) {
  if (!IsValidUserName(userName)) return FALSE;
  return CopyFileA(BlankLearnerPath(workDir), LearnerDatabasePath(workDir, userName), TRUE);
}

void HoldSignedInDatabase(const CString& workDir, const CString& userName) {
  static std::unique_ptr<CDatabaseFileHold> held;
  // The old hold goes before the new one is made, so two never overlap, even when the same learner
  // signs in again. An invalid name therefore ends with no hold at all.
  held.reset();
  if (IsValidUserName(userName)) held = std::make_unique<CDatabaseFileHold>(LearnerDatabasePath(workDir, userName));
}

namespace {

// Expects the recordset on the row to copy. All values are read before AddNew, because AddNew
// makes the new row current and later reads would no longer see the old one. The row stays pending
// until the caller's Update.
void CopySettings(const _RecordsetPtr& rs) {
  CString book = VariantToCString(rs->GetCollect("本次选择书库"));
  CString order = VariantToCString(rs->GetCollect("出题顺序"));
  short perGroup = rs->GetCollect("每组题数");
  short grouped = rs->GetCollect("是否分组");
  short words = rs->GetCollect("总单词数");
  short addForgotten = rs->GetCollect("添加遗忘词");
  short group = rs->GetCollect("当前组");
  CString bookmark = VariantToCString(rs->GetCollect("书签"));
  rs->AddNew();
  rs->PutCollect("本次登陆时间", _variant_t(COleDateTime::GetCurrentTime()));
  rs->PutCollect("本次选择书库", _variant_t(book));
  rs->PutCollect("出题顺序", _variant_t(order));
  rs->PutCollect("是否分组", _variant_t(grouped));
  rs->PutCollect("每组题数", _variant_t(perGroup));
  rs->PutCollect("总单词数", _variant_t(words));
  rs->PutCollect("当前组", _variant_t(group));
  rs->PutCollect("添加遗忘词", _variant_t(addForgotten));
  rs->PutCollect("书签", _variant_t(bookmark));
}

// The book field joins the book's name and its table name with "&&", the same form
// WriteSettingsRow stores and compares. Unlike CopySettings, this also fills ID.
void AddDefaultRow(const _RecordsetPtr& rs) {
  rs->AddNew();
  rs->PutCollect("本次登陆时间", _variant_t(COleDateTime::GetCurrentTime()));
  rs->PutCollect("本次选择书库", _variant_t("新课程标准&&Xkb"));
  rs->PutCollect("出题顺序", _variant_t("按书中顺序"));
  rs->PutCollect("是否分组", _variant_t(short{1}));
  rs->PutCollect("每组题数", _variant_t(short{20}));
  rs->PutCollect("总单词数", _variant_t(short{3709}));
  rs->PutCollect("当前组", _variant_t(short{1}));
  rs->PutCollect("添加遗忘词", _variant_t(short{0}));
  rs->PutCollect("ID", _variant_t(short{1}));
}

}  // namespace

// The last row holds the latest study choice, since WriteSettingsRow updates that row in place;
// copying it carries the choice and bookmark over to the new sign-in.
BOOL AppendSignInRow(const CString& workDir, const CString& userName) {
  if (!IsValidUserName(userName)) return FALSE;
  CTableAccess db;
  if (!db.Open(PlainConnectString(LearnerDatabasePath(workDir, userName)), "userrecord", "无法打开userrecord表。")) {
    return FALSE;
  }
  _RecordsetPtr& rs = db.rs;
  try {
    if (db.IsEmpty()) {
      AddDefaultRow(rs);
    } else {
      // MoveLast raises an error on an empty table, so that case is handled above.
      rs->MoveLast();
      CopySettings(rs);
    }
    rs->Update();
  } catch (const _com_error&) {
    // A null number reads as 0; what fails here is the write itself.
    rs->CancelUpdate();
    ShowDatabaseWarning("无法写入userrecord表。", "提示");
    return FALSE;
  }
  return TRUE;
}
