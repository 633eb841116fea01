/*
 * Replays the sign-in's append to userrecord on a real temporary database and checks both ways it
 * can go. An empty table gets a row of defaults; a table with rows gets a copy of its last row
 * under a new sign-in time. A connection or table that can't be opened comes back as a message and
 * success as an empty string, so the test can compare return values. Between the two sign-ins the
 * test changes the stored row through a connection of its own, so the second append has to read
 * those values from the file.
 */
#include <gtest/gtest.h>

#include "platform/base/DateTime.h"
#include "tests/platform/ado/AdoTestSupport.h"
#include "tests/support/TestText.h"

namespace {

// The sign-in's append to the learner's sign-in history, written the way the
// program's code calls the layer.
CString AppendSignInRow(const CString& path, const COleDateTime& now) {
  _ConnectionPtr m_pConnection;
  _RecordsetPtr m_pRecordset;
  if (FAILED(m_pConnection.CreateInstance("ADODB.Connection"))) return "";
  CString strConnect;
  strConnect.Format("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%s;", path);
  try {
    m_pConnection->Open((_bstr_t)strConnect, "", "", adModeUnknown);
  } catch (_com_error e) {
    // The layer's own message is handed back, so a missing file is reported with its path; the
    // last check of the test compares that text.
    return CString((LPCTSTR)e.Description());
  }
  m_pRecordset.CreateInstance("ADODB.Recordset");
  try {
    m_pRecordset->Open("userrecord", m_pConnection.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  } catch (_com_error e) {
    // The connection is already open at this point and is closed before leaving; the record set
    // never opened and needs no close.
    m_pConnection->Close();
    return "无法打开userrecord表。";
  }
  // BOF and EOF hold together only in a record set without rows, which tells the first sign-in
  // from later ones.
  if (m_pRecordset->BOF && m_pRecordset->adoEOF) {
    m_pRecordset->AddNew();
    m_pRecordset->PutCollect("本次登陆时间", _variant_t(now));
    m_pRecordset->PutCollect("本次选择书库", _variant_t("新课程标准&&Xkb"));
    m_pRecordset->PutCollect("出题顺序", _variant_t("按书中顺序"));
    m_pRecordset->PutCollect("是否分组", _variant_t((short)1));
    m_pRecordset->PutCollect("每组题数", _variant_t((short)20));
    m_pRecordset->PutCollect("总单词数", _variant_t((short)3709));
    m_pRecordset->PutCollect("当前组", _variant_t((short)1));
    m_pRecordset->PutCollect("添加遗忘词", _variant_t((short)0));
    m_pRecordset->PutCollect("ID", _variant_t((long)1));
    m_pRecordset->Update();
  } else {
    // The last row in table order is the latest sign-in. Its values go into locals before AddNew,
    // because the new row then becomes the current one.
    m_pRecordset->MoveLast();
    CString book = VariantToCString(m_pRecordset->GetCollect("本次选择书库"));
    CString order = VariantToCString(m_pRecordset->Fields->GetItem("出题顺序")->Value);
    // SMALLINT columns are read in several ways here: the raw iVal member, which is right only
    // while the variant is VT_I2, an explicit cast, and an implicit conversion.
    short perGroup = m_pRecordset->GetCollect("每组题数").iVal;
    short grouped = (short)m_pRecordset->GetCollect("是否分组");
    short total = m_pRecordset->GetCollect("总单词数");
    short forgotten = m_pRecordset->Fields->GetItem("添加遗忘词")->Value;
    short group = (short)m_pRecordset->GetCollect("当前组");
    // A row whose bookmark was not set holds null, which VariantToCString turns into an empty
    // text.
    CString bookmark = VariantToCString(m_pRecordset->GetCollect("书签"));
    // 当前位置 is left out of the copy on purpose of the check below: the new row takes the column's
    // default, 0, even though the last row holds 7.
    m_pRecordset->AddNew();
    m_pRecordset->PutCollect("本次登陆时间", _variant_t(now));
    m_pRecordset->PutCollect("本次选择书库", _variant_t(book));
    m_pRecordset->PutCollect("出题顺序", _variant_t(order));
    m_pRecordset->PutCollect("是否分组", _variant_t(grouped));
    m_pRecordset->PutCollect("每组题数", _variant_t(perGroup));
    m_pRecordset->PutCollect("总单词数", _variant_t(total));
    m_pRecordset->PutCollect("当前组", _variant_t(group));
    m_pRecordset->PutCollect("添加遗忘词", _variant_t(forgotten));
    m_pRecordset->Fields->GetItem("书签")->Value = _variant_t(bookmark);
    m_pRecordset->Update();
  }
  m_pRecordset->Close();
  m_pConnection->Close();
  return "";
}

TEST(CallerPattern, SignInAppendsTheDefaultRowThenCopiesOfTheLast) {
  DbFolder folder;
  MakeDatabase(folder.Host("qmuser_张三.mdb"), folder.Program("qmuser_张三.mdb"), LearnerSchema());
  const CString path = folder.Program("qmuser_张三.mdb").c_str();
  const COleDateTime first(2010, 11, 24, 9, 30, 0), second(2010, 11, 25, 8, 0, 5);
  ASSERT_EQ(AppendSignInRow(path, first), "");
  {
    // The lesson's exit moves the current place on.
    _ConnectionPtr conn = OpenConnection(path.str());
    _RecordsetPtr rs = OpenQuery(conn, "select * from userrecord");
    rs->MoveLast();
    rs->PutCollect("当前组", _variant_t((short)4));
    rs->PutCollect("当前位置", _variant_t((short)7));
    rs->PutCollect("书签", "abandon");
    rs->Update();
  }
  ASSERT_EQ(AppendSignInRow(path, second), "");

  _RecordsetPtr rs = OpenTable(OpenConnection(path.str()), "userrecord");
  ASSERT_EQ(rs->GetRecordCount(), 2);
  const CString book = "新课程标准&&Xkb";
  // The second argument is the number of rows to skip. With 0 the search may stop on the current
  // row, here the first, so it finds the first sign-in. Both rows name the same book, so the next
  // search needs 1 to get past that match to the second.
  rs->Find(_bstr_t("本次选择书库=#") + book + "#", 0, adSearchForward);
  EXPECT_EQ(VariantToCString(rs->GetCollect("本次登陆时间")), "2010-11-24 09:30:00");
  rs->Find("本次选择书库=#" + book + "#", 1, adSearchForward);
  EXPECT_EQ(VariantToCString(rs->GetCollect("本次登陆时间")), "2010-11-25 08:00:05");
  rs->MoveLast();
  COleDateTime signedIn = rs->GetCollect("本次登陆时间");
  EXPECT_EQ(signedIn.Format("%Y-%m-%d %H:%M:%S"), "2010-11-25 08:00:05");
  EXPECT_EQ(VariantToCString(rs->GetCollect("本次选择书库")), "新课程标准&&Xkb");
  EXPECT_EQ((short)rs->GetCollect("当前组"), 4);
  EXPECT_EQ((short)rs->GetCollect("当前位置"), 0);  // the column's default, not carried
  EXPECT_EQ(VariantToCString(rs->GetCollect("书签")), "abandon");
  EXPECT_EQ((short)rs->GetCollect("总单词数"), 3709);

  // No database was made for this account, so the append ends at its first catch.
  EXPECT_EQ(AppendSignInRow(folder.Program("qmuser_李四.mdb").c_str(), first),
            CString("找不到文件 '" + folder.Program("qmuser_李四.mdb") + "'。"));
}

}  // namespace
