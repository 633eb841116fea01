#pragma once
// Combo boxes: drop-down (an edit field one can type into) and drop-down
// list (choice only). The control's window is the field; the height given
// when it is created or moved, less the field, is the height of its list,
// which drops as a pop-up window below it and always shows a usable number
// of rows whatever that height is. The combo box's window text is the
// field's text.

#include <memory>

#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/StringList.h"

class CComboBox;

class CComboBox : public CControlWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  ~CComboBox() override;

  int AddString(LPCTSTR text);
  int InsertString(int index, LPCTSTR text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const { return m_items.Count(); }
  int GetCurSel() const { return m_sel; }
  int SetCurSel(int index);
  int GetLBText(int index, CString& text) const;
  int GetLBText(int index, LPTSTR buffer) const;
  int GetLBTextLen(int index) const;
  int FindString(int start, LPCTSTR text) const;
  int FindStringExact(int start, LPCTSTR text) const;
  int SelectString(int start, LPCTSTR text);
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  void ShowDropDown(BOOL show = TRUE);
  BOOL GetDroppedState() const { return m_dropped ? TRUE : FALSE; }
  void GetDroppedControlRect(LPRECT rect) const;
  BOOL LimitText(int bytes);
  BOOL SetEditSel(int start, int end);
  DWORD GetEditSel() const;
  // The number of rows the dropped list shows.
  int DroppedRows() const;

  UINT OnGetDlgCode() override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

  // For the field and the dropped list.
  void ListChose(int index);
  void CloseList(bool accept);
  bool HandleKey(UINT key);

 protected:
  CFont* FallbackFont() const override { return look::FieldCFont(); }
  void Paint(CDC& dc) override;
  void AdoptState(CControlWnd& from) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd* old) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  bool Editable() const { return (GetStyle() & CBS_TYPEMASK) == CBS_DROPDOWN; }
  int FieldHeight() const;
  void ShowSelectionText();
  // The entry the combo box shows: the selection, or in an editable one the
  // entry whose text the field holds (-1 for a text of no entry).
  int CurrentEntry() const;
  void CreateField();

  StringList m_items;
  int m_sel = -1;
  int m_dropHeight = 0;
  bool m_dropped = false;
  int m_limit = 0;
  std::unique_ptr<CEdit> m_edit;
  std::unique_ptr<CWnd> m_list;
};
