/*
 * Takes the smart-review dialog from saved choices to a finished review index. The constructor
 * loads the choices from the INI file, and each filter or mode click updates m_filter and refills
 * the list with a new query. OK queries once more, writes "userindex2" in the chosen order, and
 * only then saves the choices. List and index both build their query from m_filter through
 * SmartReviewQuery, so they select by the same rule, each at its own moment.
 */
#include "accounts/DlgZNFX.h"

#include "accounts/DlgSetEBHS.h"
#include "accounts/IndexOrders.h"
#include "accounts/LearnerApp.h"
#include "accounts/LearnerDatabases.h"
#include "accounts/ReviewSchedule.h"
#include "platform/ado/Ado.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "platform/ui/controls/DataExchange.h"
#include "platform/ui/controls/DialogTemplate.h"

namespace {

const char* const kNoRecords = "用户没有需要复习的记录。";
const char* const kNoTable = "无法打开用户单词学习记录表。";

// A key of "EBHS"; an absent key reads as the text "<none>", whose number
// is 0: nothing chosen.
CString ReadKey(const CString& ini, const char* key) {
  char buffer[64] = {};
  GetPrivateProfileStringA("EBHS", key, "<none>", buffer, sizeof buffer, ini);
  return CString(buffer);
}

void ReadNumber(const CString& ini, const char* key, int& value) {
  value = static_cast<int>(LeadingNumber(ReadKey(ini, key), INT_MIN, INT_MAX));
}

void WriteNumber(const CString& ini, const char* key, int value) {
  CString text;
  text.Format("%d", value);
  WritePrivateProfileStringA("EBHS", key, text, ini);
}

}  // namespace

// Registers the template once; the constructor calls this for each dialog, and later calls find it
// and return. The order texts are more than labels: BuildReviewIndex and OrderIndexRows compare
// the chosen text with their own literals, so a text changed here must be changed there too.
void RegisterZNFXTemplate() {
  if (FindDialogTemplate(IDD_ZNFX)) return;
  const DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
  RegisterDialogTemplate(
      IDD_ZNFX,
      DialogTemplateBuilder(0, 0, 303, 273, WS_POPUP)
          .Font(10, "宋体")
          .ListBox(IDC_REVIEW_LIST, 140, 30, 150, 205, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER)
          .PushButton("ZNFXSTODAY", IDC_MODE_TODAY, 0, 15, 130, 20)
          .PushButton("ZNFXSEBHS", IDC_MODE_DUE, 0, 35, 130, 20)
          .PushButton("ZNFXSTOTAL", IDC_MODE_ALL, 0, 55, 130, 20)
          .Control("BUTTON", "ZNFXSSET", IDC_SET_INTERVALS, 12, 245, 118, 22, BS_OWNERDRAW | WS_TABSTOP)
          .Control("BUTTON", "ZNFXOK", IDOK, 170, 245, 40, 22, BS_OWNERDRAW | WS_TABSTOP)
          .Control("BUTTON", "ZNFXCANCEL", IDCANCEL, 210, 245, 38, 22, BS_OWNERDRAW | WS_TABSTOP)
          .ComboBox(IDC_REVIEW_ORDER, 35, 115, 83, 65, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP)
          .Strings({"随机", "按学习时序", "按字母多少", "按字典升序", "按字典逆序"})
          .CheckBox("", IDC_NO_DEGREE5, 18, 154, 8, 10, check)
          .CheckBox("", IDC_NO_DEGREE6, 18, 173, 8, 10, check)
          .CheckBox("", IDC_NO_DEGREE4, 18, 192, 8, 10, check)
          .CheckBox("", IDC_NO_DEGREE3, 18, 211, 8, 10, check)
          .CheckBox("", IDC_REVIEW_GROUPED, 19, 229, 8, 10, check)
          .Edit(IDC_REVIEW_PER_GROUP, 81, 229, 20, 10, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP)
          .Build());
}

// The order, grouping and group size need no handler: they do not affect which records are listed
// and are read on OK. Degree 3 has its own handler because it also sets degree 4.
BEGIN_MESSAGE_MAP(CDlgZNFX, CSkinDialog)
ON_BN_CLICKED(IDC_NO_DEGREE3, OnFilterCheckDegree3)
ON_BN_CLICKED(IDC_NO_DEGREE4, OnFilterCheck)
ON_BN_CLICKED(IDC_NO_DEGREE6, OnFilterCheck)
ON_BN_CLICKED(IDC_NO_DEGREE5, OnFilterCheck)
ON_BN_CLICKED(IDC_MODE_TODAY, OnModeToday)
ON_BN_CLICKED(IDC_MODE_DUE, OnModeDue)
ON_BN_CLICKED(IDC_MODE_ALL, OnModeAll)
ON_BN_CLICKED(IDC_SET_INTERVALS, OnSetIntervals)
END_MESSAGE_MAP()

CDlgZNFX::CDlgZNFX(CWnd* parent)
    : CSkinDialog(IDD_ZNFX,
                  (LearnerApp() ? LearnerApp()->GetWorkDir() : CString()) + "\\zaz\\BMP\\主界面\\用户配置学习内容.bmp",
                  parent) {
  RegisterZNFXTemplate();
  if (CLearnerApp* app = LearnerApp()) {
    m_strIniPath = app->GetIniPath();
    m_strLearnerPath = LearnerDatabasePath(app->GetWorkDir(), app->GetUserName());
  }
  // Key and member pairs must match those OnOK writes. The group size and grouping are saved there
  // but not read back, so each new dialog starts with groups of 20.
  ReadNumber(m_strIniPath, "fxs", m_filter.nMode);
  m_strOrder = ReadKey(m_strIniPath, "wordorder");
  ReadNumber(m_strIniPath, "chknj", m_filter.bNoDegree5);
  ReadNumber(m_strIniPath, "chknouse", m_filter.bNoDegree6);
  ReadNumber(m_strIniPath, "chkacq", m_filter.bNoDegree4);
  ReadNumber(m_strIniPath, "chkacqs", m_filter.bNoDegree3);
}

// The mode is absent because no control holds it: ChangeMode sets it, and an exchange leaves it
// alone.
void CDlgZNFX::DoDataExchange(CDataExchange* dx) {
  CSkinDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_REVIEW_LIST, m_lstReview);
  DDX_Check(dx, IDC_NO_DEGREE5, m_filter.bNoDegree5);
  DDX_Check(dx, IDC_NO_DEGREE3, m_filter.bNoDegree3);
  DDX_Check(dx, IDC_NO_DEGREE6, m_filter.bNoDegree6);
  DDX_Check(dx, IDC_NO_DEGREE4, m_filter.bNoDegree4);
  DDX_CBString(dx, IDC_REVIEW_ORDER, m_strOrder);
  DDX_Check(dx, IDC_REVIEW_GROUPED, m_bGrouped);
  DDX_Text(dx, IDC_REVIEW_PER_GROUP, m_nPerGroup);
  // A group of no words would divide by zero in the review lesson.
  DDV_MinMaxInt(dx, m_nPerGroup, 1, 32767);
}

BOOL CDlgZNFX::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  PlaceOnScreen();
  MoveControl(IDC_REVIEW_LIST, 277, 60);
  PlaceBitmapButton(m_btnOK, IDOK, 345, 398);
  PlaceBitmapButton(m_btnCancel, IDCANCEL, 424, 398);
  PlaceBitmapButton(m_btnIntervals, IDC_SET_INTERVALS, 25, 398);
  // The template makes these three plain push buttons, while a bitmap button must be owner-drawn.
  // The button type is a value, not a set of flags, so the whole BS_TYPEMASK field is cleared
  // before the new type is set.
  for (UINT id : {IDC_MODE_TODAY, IDC_MODE_ALL, IDC_MODE_DUE}) {
    if (CWnd* button = GetDlgItem(static_cast<int>(id))) button->ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
  }
  PlaceBitmapButton(m_btnToday, IDC_MODE_TODAY, 0, 31);
  PlaceBitmapButton(m_btnDue, IDC_MODE_DUE, 0, 71);
  PlaceBitmapButton(m_btnAll, IDC_MODE_ALL, 0, 110);
  ShowModePressed();
  m_lstReview.ResetContent();
  // Only a database failure ends the dialog. An empty result counts as success, so the learner can
  // still try another mode or filter.
  if (!LoadReviewList()) {
    EndDialog(IDCANCEL);
    return FALSE;
  }
  return TRUE;
}

// Appends to the list without clearing it, so callers empty it first. A record that fails to read
// ends the loop with a prompt, but the lines before it stay and the result is still 1.
int CDlgZNFX::LoadReviewList() {
  _ConnectionPtr connection;
  _RecordsetPtr rs;
  if (!OpenLearnerSource(connection, rs, PlainConnectString(m_strLearnerPath), "警告",
                         SmartReviewQuery(m_filter, COleDateTime::GetCurrentTime()), adCmdText, kNoTable)) {
    return 0;
  }
  // Both ends at once mean an empty record set, on which MoveFirst would fail. m_nTotal keeps its
  // earlier value here.
  if (rs->adoEOF && rs->BOF) {
    Warn(kNoRecords, "提示");
    rs->Close();
    connection->Close();
    return 1;
  }
  int total = 0;
  try {
    for (rs->MoveFirst(); !rs->adoEOF; rs->MoveNext(), ++total) {
      m_lstReview.AddString(
          ReviewListLine(VariantToCString(rs->GetCollect("word")), VariantToCString(rs->GetCollect("nexttime"))));
    }
  } catch (const _com_error& e) {
    Warn(e.Description(), "警告");
  }
  m_nTotal = total;
  rs->Close();
  connection->Close();
  return 1;
}

int CDlgZNFX::BuildReviewIndex() {
  CString query = SmartReviewQuery(m_filter, COleDateTime::GetCurrentTime());
  // Only the dictionary orders are sorted by the database; OrderIndexRows handles the others after
  // the read.
  if (m_strOrder == "按字典升序") query += " ORDER BY word ";
  if (m_strOrder == "按字典逆序") query += " order by word DESC";
  _ConnectionPtr connection;
  _RecordsetPtr rs;
  if (!OpenLearnerSource(connection, rs, PlainConnectString(m_strLearnerPath), "警告", query, adCmdText, kNoTable)) {
    return 0;
  }
  // The records of this query, not the count of the last list fill: a record
  // may have become due since.
  std::vector<CIndexSourceRow> rows;
  bool read = true;
  try {
    for (; !rs->adoEOF; rs->MoveNext()) {
      rows.push_back({rs->GetCollect("ID"), VariantToCString(rs->GetCollect("word"))});
    }
  } catch (const _com_error& e) {
    Warn(e.Description(), "警告");
    read = false;
  }
  rs->Close();
  if (read && rows.empty()) Warn(kNoRecords, "提示");
  // These checks come before the first write, so an incomplete read, an empty result or more than
  // 32767 records leaves the old index as it was.
  if (!read || rows.empty() || !CheckIndexSize(static_cast<long>(rows.size()))) {
    connection->Close();
    return 0;
  }
  std::vector<_variant_t> numbers = OrderIndexRows(m_strOrder, "按学习时序", rows);
  int written = WriteInTransaction(
      connection, [&] { return WriteIndexTable(connection, "userindex2", numbers, "警告"); }, "警告");
  connection->Close();
  // The total is the number of records selected, whatever the order wrote:
  // an order that writes no rows (book order, an unknown text) still counts them.
  if (written) m_nTotal = static_cast<int>(rows.size());
  return written;
}

void CDlgZNFX::OnOK() {
  // A failed exchange has shown its prompt: nothing may change then.
  if (!UpdateData(TRUE)) return;
  // On failure the dialog stays open and the INI file keeps its values, so the saved order and
  // total do not change without a new index.
  if (!BuildReviewIndex()) return;
  WriteNumber(m_strIniPath, "wordnumber", m_nPerGroup);
  WritePrivateProfileStringA("EBHS", "wordorder", m_strOrder, m_strIniPath);
  WriteNumber(m_strIniPath, "bgroup", m_bGrouped);
  WriteNumber(m_strIniPath, "totalnumber", m_nTotal);
  WriteNumber(m_strIniPath, "fxs", m_filter.nMode);
  WriteNumber(m_strIniPath, "chkacq", m_filter.bNoDegree4);
  WriteNumber(m_strIniPath, "chkacqs", m_filter.bNoDegree3);
  WriteNumber(m_strIniPath, "chknj", m_filter.bNoDegree5);
  WriteNumber(m_strIniPath, "chknouse", m_filter.bNoDegree6);
  CSkinDialog::OnOK();
}

void CDlgZNFX::RefillList() {
  m_lstReview.ResetContent();
  LoadReviewList();
}

// The array order is the mode number: 0 today, 1 due, 2 all. The mode is read from the INI file
// and may be any number, so a stored 7 presses no button instead of reading past the array.
void CDlgZNFX::ShowModePressed() {
  CBitmapButton* buttons[] = {&m_btnToday, &m_btnDue, &m_btnAll};
  if (m_filter.nMode >= 0 && m_filter.nMode <= 2 && buttons[m_filter.nMode]->GetSafeHwnd()) {
    buttons[m_filter.nMode]->SetState(TRUE);
  }
}

void CDlgZNFX::ClearModePressed() {
  for (CBitmapButton* button : {&m_btnToday, &m_btnDue, &m_btnAll}) {
    if (button->GetSafeHwnd()) button->SetState(FALSE);
  }
}

void CDlgZNFX::OnFilterCheck() {
  UpdateData(TRUE);
  RefillList();
  ClearModePressed();
  ShowModePressed();
}

// Ticking degree 3 with degree 4 clear sets both, and UpdateData(FALSE) shows the added tick.
// Clearing degree 3 later leaves degree 4 ticked.
void CDlgZNFX::OnFilterCheckDegree3() {
  UpdateData(TRUE);
  // Leaving out the less known words leaves out the better known too.
  if (m_filter.bNoDegree3) {
    m_filter.bNoDegree4 = 1;
    UpdateData(FALSE);
  }
  RefillList();
  ClearModePressed();
  ShowModePressed();
}

void CDlgZNFX::ChangeMode(int mode) {
  UpdateData(TRUE);
  m_filter.nMode = mode;
  RefillList();
  ClearModePressed();
}

// These numbers are saved under "fxs" and index the button array in ShowModePressed, so they must
// keep their meaning.
void CDlgZNFX::OnModeToday() { ChangeMode(0); }
void CDlgZNFX::OnModeDue() { ChangeMode(1); }
void CDlgZNFX::OnModeAll() { ChangeMode(2); }

void CDlgZNFX::OnSetIntervals() {
  CDlgSetEBHS intervals(nullptr);
  intervals.DoModal();
  ClearModePressed();
  ShowModePressed();
}
