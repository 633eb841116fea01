#pragma once
// `CDlgSetEBHS`, the review-interval dialog (resource 213): it shows the day
// of each of the six reviews (the first study is day 1) and writes the
// intervals T0..T5 of INI section "EBHS" back from the days on OK. A preset,
// the learner's own days, or all six derived from the first day.

#include "accounts/ReviewSchedule.h"
#include "media/controls/SkinDialog.h"
#include "platform/ui/controls/Button.h"

constexpr UINT IDD_SETEBHS = 213;
constexpr UINT IDC_FIRST_DAY = 1027;  // to 1032, the six days
constexpr UINT IDC_PRESET_SCHEDULE = 1033;
constexpr UINT IDC_OWN_SCHEDULE = 1034;
constexpr UINT IDC_FILL_FROM_FIRST = 1052;

void RegisterSetEBHSTemplate();

class CDlgSetEBHS : public CSkinDialog {
 public:
  // The INI file and the work folder come from the application object.
  explicit CDlgSetEBHS(CWnd* parent = nullptr);

  int m_nDay[kReviewSteps] = {};       // D0..D5
  int m_nChoice = -1;                  // 0 preset, 1 own days, -1 none chosen
  int m_nInterval[kReviewSteps] = {};  // T0..T5

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  void OnFillFromFirst();
  void OnPresetSchedule();
  void OnOwnSchedule();
  void ShowReviewDays();
  void EnableOwnDays(BOOL enable);

  CString m_strIniPath;
  CBitmapButton m_btnOK;
  CBitmapButton m_btnCancel;
  CBitmapButton m_btnFill;

  DECLARE_MESSAGE_MAP()
};
