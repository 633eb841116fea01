#pragma once
// One of the learner's eight notebooks as the notebook screen walks it: the
// record set of the notebook on show, the displayed row (word, phonetics,
// meaning, note, source book) and its position, and the words of the list.
// Every operation leaves the record set on the displayed row, or does
// nothing when no notebook is open or no row is displayed, so that a failed
// switch, a deleted last row or an export never leaves a handler acting off
// the rows.

#include <vector>

#include "platform/ado/Ado.h"
#include "platform/base/CString.h"
#include "study/Mp3Export.h"

class CNotebookModel {
 public:
  CNotebookModel();
  ~CNotebookModel();
  CNotebookModel(const CNotebookModel&) = delete;
  CNotebookModel& operator=(const CNotebookModel&) = delete;

  // The notebook the screen opens with: the leading number of the
  // current-position item, 1 outside 1..8.
  static int NotebookNumber(const CString& item);

  // Opens the learner's database and the notebook. False when the screen
  // must end unseen: no study settings yet, or a notebook is the study book
  // (the connection is closed then). Failures to open show their message and
  // leave the screen empty.
  bool Open(const CString& workDir, const CString& userName, const CString& positionItem);

  // Each operation answers whether it did anything (the screen then shows
  // the new state).
  bool GoToPosition(int requested);
  bool PrevWord();
  bool NextWord();
  // The list entry chosen: shows the first row holding that word.
  bool SelectListEntry(int index);
  bool StoreNote(const CString& note, const CString& bookName);
  bool DeleteWord();
  bool ClearNotebook();
  // Shows notebook n (1..8); false, with everything as it was but no
  // notebook open, when it cannot be opened.
  bool SwitchNotebook(int n);
  // Enter outside the note: the list only is emptied.
  void ClearList() { m_list.clear(); m_nListSel = -1; }
  // Numbers the rows 1..n in table order and closes.
  void Close();

  bool IsOpen() const { return m_rs && m_rs->State == adStateOpen; }
  // A notebook is open and the displayed row is one of its rows.
  bool OnRow() const { return IsOpen() && m_nPosition >= 1 && m_nPosition <= m_nCount; }

  // The export's view of the notebook: its words from the first row, then
  // the record set goes back to the displayed row.
  class CExportWalk : public CExportSource {
   public:
    explicit CExportWalk(CNotebookModel& model) : m_model(model) {}
    ~CExportWalk() override { m_model.ReturnToDisplayedRow(); }
    int Count() override { return static_cast<int>(m_model.m_list.size()); }
    bool Next(CString& word, CString& meaning) override;

   private:
    CNotebookModel& m_model;
    bool m_started = false;
  };

  int m_nPosition = 0;
  CString m_strNote;
  CString m_strBookName;
  int m_nNotebook = 1;
  CString m_strWord;
  CString m_strSymbol;
  CString m_strMeaning;
  CString m_strTable;
  int m_nCount = 0;
  // The words of the list box and its selection.
  std::vector<CString> m_list;
  int m_nListSel = -1;

  _ConnectionPtr m_conn;
  _RecordsetPtr m_rs;

 private:
  void ReadNotebook();
  void ReadDisplayedRow();
  void ClearDisplayed();
  // Puts the record set back on the displayed row (after a walk or a search).
  void ReturnToDisplayedRow();
  bool OpenTable(const CString& table);
};
