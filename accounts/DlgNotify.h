#pragma once
// The due-word reminder (template 212): a skinned dialog on
// "zaz\BMP\主界面\爱宾提醒.bmp" with the due words and their due times on the
// right and, sorted, the books they come from on the left; OK closes it. Its
// lines come from the due-word loader through the hand-over: the dialog
// releases the loader once its lists exist, adds the lines as they arrive,
// and closes the hand-over when it goes, so nothing reaches it afterwards.

#include <memory>

#include "accounts/DueWords.h"
#include "media/controls/SkinDialog.h"
#include "platform/ui/controls/ListBox.h"

constexpr UINT IDD_NOTIFY = 212;
constexpr UINT IDC_NOTIFY_WORDS = 1040;
constexpr UINT IDC_NOTIFY_BOOKS = 1049;

void RegisterNotifyTemplate();

class CDlgNotify : public CSkinDialog {
 public:
  CDlgNotify(const CString& workDir, std::shared_ptr<CDueWordHandOver> handOver, CWnd* parent = nullptr);

  CBitmapButton m_btnOK;
  CListBox m_listWords;
  CListBox m_listBooks;

  // kDueWordsWaiting: adds the lines waiting; a book name goes in unless
  // the list holds one that begins with it (any letter case).
  afx_msg LRESULT OnDueWords(WPARAM wParam, LPARAM lParam);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnDestroy() override;

  DECLARE_MESSAGE_MAP()

 private:
  std::shared_ptr<CDueWordHandOver> m_handOver;
};
