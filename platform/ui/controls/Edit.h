#pragma once
// Edit controls, single-line and multi-line. Text is GBK: the caret and the
// selection move by whole characters, and a double-byte character typed as
// two WM_CHAR messages (lead byte first) is joined before it is inserted.
// The limit counts bytes. Every change of the text, typed or set by code,
// sends EN_CHANGE to the parent at once.
//
// Single-line: without ES_AUTOHSCROLL typing stops at the right edge; with it
// the text scrolls to keep the caret visible. ES_PASSWORD shows each
// character as the password character. Multi-line: Enter makes a new line
// ("\r\n"), and a WS_VSCROLL bar, shown while lines are hidden, scrolls them.

#include <vector>

#include "platform/ui/controls/ControlWnd.h"
#include "platform/ui/controls/Look.h"

class CEdit : public CControlWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  void GetSel(int& start, int& end) const;
  DWORD GetSel() const;
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void SetSel(DWORD selection, BOOL noScroll = FALSE) {
    SetSel(static_cast<int>(LOWORD(selection)), static_cast<SHORT>(HIWORD(selection)), noScroll);
  }
  void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE);
  void Clear();
  void Copy();
  void Cut();
  void Paste();
  void LimitText(int bytes = 0);
  void SetLimitText(UINT bytes) { LimitText(static_cast<int>(bytes)); }
  UINT GetLimitText() const { return static_cast<UINT>(m_limit); }
  // Copies line `index` (no terminating zero, as the framework's) and returns
  // its length.
  int GetLine(int index, LPTSTR buffer, int maxLength) const;
  int GetLine(int index, LPTSTR buffer) const;
  int GetLineCount() const;
  void SetPasswordChar(TCHAR ch);
  TCHAR GetPasswordChar() const { return m_password; }
  BOOL SetReadOnly(BOOL readOnly = TRUE);

  UINT OnGetDlgCode() override;

 protected:
  CFont* FallbackFont() const override { return look::FieldCFont(); }
  void Paint(CDC& dc) override;
  void AdoptState(CControlWnd& from) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnSetFocus(CWnd* old) override;
  void OnKillFocus(CWnd* next) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;

  bool Multiline() const { return (GetStyle() & ES_MULTILINE) != 0; }
  CString Text() const;
  // Replaces the text (no notification).
  void StoreText(const CString& text);
  // Inserts in place of the selection, within the limit; false when nothing fit.
  bool InsertText(CString text);
  void Changed();
  int PreviousBoundary(int offset) const;
  int NextBoundary(int offset) const;
  // Lines as [start, end) byte ranges, without their line breaks.
  std::vector<std::pair<int, int>> Lines() const;
  int LineOf(int offset) const;
  CString Shown(int from, int to) const;  // password masking
  int XOf(CDC& dc, int lineStart, int offset) const;
  int OffsetAt(CPoint point);
  void EnsureCaretVisible();
  int LineHeight();
  void UpdateScrollBar();

  int m_caret = 0;
  int m_anchor = 0;
  int m_limit = 30000;
  int m_scrollX = 0;
  int m_topLine = 0;
  TCHAR m_password = 0;
  unsigned char m_lead = 0;  // first byte of a double-byte character being typed
  bool m_selecting = false;
  // A multi-line edit's vertical bar, shown while lines are hidden.
  RequestedBar m_verticalBar;
};
