/*
 * Edits the review schedule as day numbers, although it is stored as the intervals between them.
 * The constructor reads the intervals, ShowReviewDays turns them into days for the controls, and
 * OnOK turns the days back into intervals and writes them. The preset and the fill button change
 * the intervals first and then show the days anew, so both arrays agree after either.
 */
#include "accounts/DlgSetEBHS.h"

#include <algorithm>
#include <iterator>

#include "accounts/LearnerApp.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/controls/DataExchange.h"
#include "platform/ui/controls/DialogTemplate.h"

namespace {

// A day past a hundred years would give due dates the calendar cannot hold.
constexpr int kLastDay = 36500;

// Left edges of the day fields, in review order; the gaps differ by a unit or so, so they are
// listed rather than computed.
const int kDayLeft[kReviewSteps] = {50, 94, 138, 181, 226, 269};

}  // namespace

void RegisterSetEBHSTemplate() {
  if (FindDialogTemplate(IDD_SETEBHS)) return;
  DialogTemplateBuilder builder(0, 0, 199, 102, WS_POPUP);
  builder.Font(10, "宋体")
      .Control("BUTTON", "SEOK", IDOK, 15, 80, 50, 14, BS_OWNERDRAW | WS_TABSTOP)
      .Control("BUTTON", "SECANCEL", IDCANCEL, 135, 80, 50, 14, BS_OWNERDRAW | WS_TABSTOP)
      .Control("BUTTON", "SEHJFG", IDC_FILL_FROM_FIRST, 135, 20, 50, 15, BS_OWNERDRAW | WS_TABSTOP)
      .Control("BUTTON", "", IDC_PRESET_SCHEDULE, 5, 5, 8, 8, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,
               WS_EX_STATICEDGE)
      .Control("BUTTON", "", IDC_OWN_SCHEDULE, 100, 5, 8, 8, BS_AUTORADIOBUTTON, WS_EX_STATICEDGE);
  for (int n = 0; n < kReviewSteps; ++n) {
    // The day fields take consecutive control numbers from IDC_FIRST_DAY, which the loops
    // elsewhere in the dialog count on. WS_GROUP on the first field ends the group of the two
    // radio buttons, so DDX_Radio sees just those two.
    builder.Edit(IDC_FIRST_DAY + static_cast<UINT>(n), 5 + 25 * n, 40, 17, 12,
                 ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | (n == 0 ? WS_GROUP : 0));
  }
  RegisterDialogTemplate(IDD_SETEBHS, builder.Build());
}

BEGIN_MESSAGE_MAP(CDlgSetEBHS, CSkinDialog)
ON_BN_CLICKED(IDC_FILL_FROM_FIRST, OnFillFromFirst)
ON_BN_CLICKED(IDC_PRESET_SCHEDULE, OnPresetSchedule)
ON_BN_CLICKED(IDC_OWN_SCHEDULE, OnOwnSchedule)
END_MESSAGE_MAP()

CDlgSetEBHS::CDlgSetEBHS(CWnd* parent)
    : CSkinDialog(IDD_SETEBHS,
                  (LearnerApp() ? LearnerApp()->GetWorkDir() : CString()) + "\\zaz\\BMP\\主界面\\用户设定时间间隔.bmp",
                  parent) {
  RegisterSetEBHSTemplate();
  if (LearnerApp()) m_strIniPath = LearnerApp()->GetIniPath();
  // Done before the window exists, so OnInitDialog already has intervals to show.
  ReadReviewIntervals(m_strIniPath, m_nInterval, kNoIntervals);
}

void CDlgSetEBHS::DoDataExchange(CDataExchange* dx) {
  CSkinDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_FIRST_DAY, m_nDay[0]);
  // The first study is day 1, so the first review can fall on day 2 at the earliest.
  DDV_MinMaxInt(dx, m_nDay[0], 2, 100);
  // The later days are any integers: OK checks that they rise, and filling
  // from the first day replaces them. Only a day past the calendar's end is
  // refused, as due dates could not hold it.
  for (int n = 1; n < kReviewSteps; ++n) {
    DDX_Text(dx, IDC_FIRST_DAY + n, m_nDay[n]);
    // The check runs only for a day over the limit, so its lower bound of 1 refuses nothing: a 0
    // or a negative day passes here and is left to the check in OnOK.
    if (m_nDay[n] > kLastDay) DDV_MinMaxInt(dx, m_nDay[n], 1, kLastDay);
  }
  DDX_Radio(dx, IDC_PRESET_SCHEDULE, m_nChoice);
}

BOOL CDlgSetEBHS::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  PlaceOnScreen();
  PlaceBitmapButton(m_btnOK, IDOK, 244, 163);
  PlaceBitmapButton(m_btnCancel, IDCANCEL, 324, 163);
  PlaceBitmapButton(m_btnFill, IDC_FILL_FROM_FIRST, 12, 163);
  MoveControl(IDC_PRESET_SCHEDULE, 49, 41);
  MoveControl(IDC_OWN_SCHEDULE, 49, 73);
  for (int n = 0; n < kReviewSteps; ++n) MoveControl(IDC_FIRST_DAY + static_cast<UINT>(n), kDayLeft[n], 137);
  ShowReviewDays();
  // With no choice made yet (-1) the day fields stay enabled.
  if (m_nChoice == 0) EnableOwnDays(FALSE);
  return TRUE;
}

void CDlgSetEBHS::ShowReviewDays() {
  // The days must be computed before UpdateData, which copies the members to the controls and
  // overwrites whatever was typed there.
  DaysFromIntervals(m_nInterval, m_nDay);
  UpdateData(FALSE);
}

void CDlgSetEBHS::EnableOwnDays(BOOL enable) {
  if (CWnd* fill = GetDlgItem(IDC_FILL_FROM_FIRST)) fill->EnableWindow(enable);
  for (int n = 0; n < kReviewSteps; ++n) {
    if (CWnd* day = GetDlgItem(static_cast<int>(IDC_FIRST_DAY) + n)) day->EnableWindow(enable);
  }
}

void CDlgSetEBHS::OnFillFromFirst() {
  if (!UpdateData(TRUE)) return;
  // Only the first day counts; the other typed days are replaced.
  IntervalsFromFirstDay(m_nDay[0], m_nInterval);
  ShowReviewDays();
}

void CDlgSetEBHS::OnPresetSchedule() {
  // Fetches the new state of the radio buttons into m_nChoice. A day field that does not validate
  // ends the handler before anything is changed.
  if (!UpdateData(TRUE)) return;
  if (m_nChoice == 0) {
    EnableOwnDays(FALSE);
    std::copy(std::begin(kPresetIntervals), std::end(kPresetIntervals), m_nInterval);
    ShowReviewDays();
  } else {
    EnableOwnDays(TRUE);
  }
}

void CDlgSetEBHS::OnOwnSchedule() {
  if (!UpdateData(TRUE)) return;
  // The days on show are kept as the starting point for the learner's own.
  EnableOwnDays(m_nChoice != 0);
}

void CDlgSetEBHS::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Tested before the conversion, so days that fail leave both the intervals and the INI file
  // untouched and the dialog open.
  if (!DaysRiseStrictly(m_nDay)) {
    AfxMessageBox("复习时间设置有问题，请重新设置。");
    return;
  }
  IntervalsFromDays(m_nDay, m_nInterval);
  WriteReviewIntervals(m_strIniPath, m_nInterval);
  CSkinDialog::OnOK();
}
