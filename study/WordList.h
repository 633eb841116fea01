#pragma once
// The owner-drawn lists of the study screens. CWordList draws the rows of a
// lesson's group (a CLessonWordList, which stays the one store of their
// texts): mark, word, meaning and phonetics in alternating colours; a click
// speaks the word, reveals it and stamps the time; a press held for a
// quarter of a second drags the row onto a notebook. CSentList draws example
// sentences, wrapped, and plays a sentence when it is clicked.

#include <memory>

#include "platform/gdi/GdiClasses.h"
#include "platform/ui/controls/ListCtrl.h"
#include "study/LessonWordList.h"
#include "study/WordSound.h"

class CEngineApp;

class CWordList : public CListCtrl {
 public:
  // Draws `rows` (owned by the lesson); without one the list keeps its own.
  CWordList(CEngineApp& app, const CString& wordSoundDir, CLessonWordList* rows = nullptr);
  ~CWordList() override;

  CLessonWordList& Rows() { return *m_pRows; }
  const CLessonWordList& Rows() const { return *m_pRows; }

  // The row texts live in the store: these read and write it.
  CString GetItemText(int row, int column) const { return m_pRows->GetItemText(row, column); }
  BOOL SetItemText(int row, int column, const CString& text) { return m_pRows->SetItemText(row, column, text); }
  int GetItemCount() const { return m_pRows->GetItemCount(); }
  BOOL SetItemState(int row, UINT state, UINT mask);
  // Takes up the store's row count now (painting and presses do it too).
  void SyncRows();

  // Pronounces a word (the sound library's on-demand clip) with this list's
  // sound switch.
  int PlayWordSound(const CString& word);

  void DrawItem(LPDRAWITEMSTRUCT item) override;

  int m_bUpcase = 0;
  int m_bSymbol = 1;
  int m_bSound = 1;
  CFont m_fontWord;
  CFont m_fontSymbol;
  CFont m_fontMeaning;
  CFont m_fontMark;
  COLORREF m_crWord = RGB(0, 0, 0);
  COLORREF m_crSymbol = RGB(0, 0, 0);
  COLORREF m_crMeaning = RGB(0, 0, 0);
  COLORREF m_crSelText = RGB(255, 252, 0);
  COLORREF m_crBackEven = RGB(255, 195, 126);
  COLORREF m_crBackOdd = RGB(255, 217, 174);
  COLORREF m_crSelBack = RGB(220, 124, 10);
  CBrush m_brBack;
  CWordSound m_sound;

  // How long a press is held before it becomes a drag.
  static constexpr DWORD kHoldMs = 250;
  static constexpr COLORREF kMarkColour = RGB(5, 100, 200);

 protected:
  afx_msg void OnClick(NMHDR* header, LRESULT* result);
  void OnLButtonDown(UINT flags, CPoint point) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void Paint(CDC& dc) override;
  // The whole client area in the background brush, when the store asks for it.
  BOOL EraseWithBrush(CDC* dc);
  bool IsRowSelected(int row) const;

  CEngineApp& m_app;

 private:
  std::unique_ptr<CLessonWordList> m_ownRows;
  CLessonWordList* m_pRows;
  DECLARE_MESSAGE_MAP()
};

class CSentList : public CWordList {
 public:
  // Sentence rows: column 0 the text, column 1 the clip's name in the
  // sentence-sound folder's "zaz\sentwav".
  CSentList(CEngineApp& app, const CString& sentenceSoundDir);

  void DrawItem(LPDRAWITEMSTRUCT item) override;
  // Width of a text in the unselected sentence font.
  int GetTextWidth(const CString& text);

  CFont m_fontSent;
  CFont m_fontSentSel;
  CString m_strSentenceSoundDir;

 protected:
  afx_msg void OnClick(NMHDR* header, LRESULT* result);
  // A press only selects: sentences are not dragged.
  void OnLButtonDown(UINT flags, CPoint point) override;

 private:
  DECLARE_MESSAGE_MAP()
};
