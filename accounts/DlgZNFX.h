#pragma once
// `CDlgZNFX`, the smart-review dialog (resource 210): it lists the learner's
// review records chosen by a review mode (studied today, due now, all) and
// four degree filters; OK writes the review index "userindex2" in the chosen
// order and the choices into INI section "EBHS", for the review lesson that
// follows. A button opens the review-interval dialog.

#include "accounts/SmartReviewQuery.h"
#include "media/controls/SkinDialog.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListBox.h"

constexpr UINT IDD_ZNFX = 210;
constexpr UINT IDC_REVIEW_LIST = 1040;
constexpr UINT IDC_NO_DEGREE5 = 1041;
constexpr UINT IDC_NO_DEGREE6 = 1042;
constexpr UINT IDC_NO_DEGREE4 = 1043;
constexpr UINT IDC_NO_DEGREE3 = 1044;
constexpr UINT IDC_MODE_TODAY = 1045;
constexpr UINT IDC_MODE_DUE = 1046;
constexpr UINT IDC_MODE_ALL = 1047;
constexpr UINT IDC_REVIEW_GROUPED = 1048;
constexpr UINT IDC_SET_INTERVALS = 1051;
constexpr UINT IDC_REVIEW_ORDER = 1016;
constexpr UINT IDC_REVIEW_PER_GROUP = 1027;

void RegisterZNFXTemplate();

class CDlgZNFX : public CSkinDialog {
 public:
  // Reads the choices of INI section "EBHS"; a key that is absent keeps its
  // initial value.
  explicit CDlgZNFX(CWnd* parent = nullptr);

  // 1 when the list was filled (also with nothing to list), 0 on a database
  // failure.
  int LoadReviewList();
  // 1 when "userindex2" was rewritten, 0 when nothing was written.
  int BuildReviewIndex();

  CReviewFilter m_filter;  // the mode and the four exclusions
  CString m_strOrder = "随机";
  int m_bGrouped = 1;
  int m_nPerGroup = 20;
  int m_nTotal = 0;  // lines of the last list fill that found records

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  void OnFilterCheck();
  void OnFilterCheckDegree3();
  void OnModeToday();
  void OnModeDue();
  void OnModeAll();
  void OnSetIntervals();

  void ChangeMode(int mode);
  void RefillList();
  void ShowModePressed();
  void ClearModePressed();

  CString m_strIniPath;
  CString m_strLearnerPath;
  CListBox m_lstReview;
  CBitmapButton m_btnOK, m_btnCancel, m_btnToday, m_btnDue, m_btnAll, m_btnIntervals;

  DECLARE_MESSAGE_MAP()
};
