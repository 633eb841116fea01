#pragma once
// `CDlgSelBook`, the word-book selection dialog (resource 151): the learner
// picks a book of the word library or one of the notebooks, the question
// order, grouping, words per group and whether forgotten words are added.
// OK (or a double click on a book) stores the choice and rebuilds the study
// index (CStudyChoice); Cancel stores nothing. The main view runs it on
// "SELBOOK".

#include "accounts/StudyChoice.h"
#include "media/controls/SkinDialog.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListBox.h"

constexpr UINT IDD_SELBOOK = 151;
constexpr UINT IDC_BOOK_LIST = 1015;
constexpr UINT IDC_QUESTION_ORDER = 1016;
constexpr UINT IDC_GROUPED = 1017;
constexpr UINT IDC_PER_GROUP = 1018;
constexpr UINT IDC_ADD_FORGOTTEN = 1029;
constexpr UINT IDC_SERIES_LIST = 1053;

void RegisterSelBookTemplate();

class CDlgSelBook : public CSkinDialog {
 public:
  // The work folder and the learner come from the application object.
  explicit CDlgSelBook(CWnd* parent = nullptr);
  ~CDlgSelBook() override;

  // The study choice the controls fill; also what a test reads back.
  CStudyChoice m_choice;
  // The text after "单词量=": the first book's until a selection change.
  const CString& GetWordCountText() const { return m_choice.m_strWordCount; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnPaint() override;

  void OnSelchangeBookList();
  void OnDblclkBookList();
  void OnSelchangeSeriesList();

  CListBox m_lstSeries;
  CListBox m_lstBooks;
  CBitmapButton m_btnOK;
  CBitmapButton m_btnCancel;
  CFont m_fontCount;
  // Below the book list, left of OK: at the place first drawn for it, inside
  // the book list, the list covered the count.
  CRect m_rcCount{360, 548, 480, 578};

  DECLARE_MESSAGE_MAP()
};
