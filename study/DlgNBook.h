#pragma once
// The notebook screen: one of the learner's eight notebooks, a word at a
// time over its picture (word, phonetics, meaning), the word's note and
// source book to edit, the list of its words, and the buttons to step,
// delete, clear, switch notebooks and export the notebook's clips.

#include "media/controls/SkinDialog.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/ui/controls/ListBox.h"
#include "study/NotebookModel.h"

constexpr UINT IDD_NBOOK = 153;

void RegisterNotebookTemplate();

class CDlgNBook : public CSkinDialog {
 public:
  // The folders and names the screen needs of the application: the work
  // folder, the signed-in learner and the current-position item, whose
  // number picks the notebook shown first.
  CDlgNBook(const CString& workDir, const CString& userName, const CString& positionItem);

  BOOL OnInitDialog() override;
  // Enter outside the note: empties the list.
  void OnOK() override;
  // Exit or Escape: numbers the rows and closes.
  void OnCancel() override;

  CNotebookModel m_model;
  CListBox m_listWords;

  // Control ids.
  static constexpr UINT kPrev = 1019;
  static constexpr UINT kNext = 1020;
  static constexpr UINT kBookName = 1021;
  static constexpr UINT kDelete = 1022;
  static constexpr UINT kClear = 1023;
  static constexpr UINT kStoreNote = 1024;
  static constexpr UINT kNote = 1025;
  static constexpr UINT kPosition = 1026;
  static constexpr UINT kNotebook1 = 1030;
  static constexpr UINT kWordList = 1040;
  static constexpr UINT kExport = 1061;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;

  afx_msg void OnGoToRecord();
  afx_msg void OnPrevWord();
  afx_msg void OnNextWord();
  afx_msg void OnDeleteWord();
  afx_msg void OnClearNotebook();
  afx_msg void OnChangeNote();
  afx_msg void OnExportMp3();
  afx_msg void OnSelchangeWordList();
  void OnSelectNotebook(int n);

 private:
  // The list box shows the model's words and selection.
  void FillList();
  // The state to the controls and the word area repainted.
  void ShowState(const CRect& area);

  CString m_strWorkDir;
  CString m_strUserName;
  CString m_strPositionItem;
  CFont m_fontText;
  CFont m_fontSymbol;
  CBitmapButton m_buttons[15];
  DECLARE_MESSAGE_MAP()
};
