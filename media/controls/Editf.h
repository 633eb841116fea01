#pragma once
// The answer box of the courseware's fill-in questions and the lessons' entry
// boxes: a single-line edit that reports Enter to its target window with a
// private message chosen by its mode, hands Tab to the target (which moves the
// focus to the next box), and can close itself when the pointer leaves it.
// Enter within the first moments after creation is ignored, so the key press
// that opened the page does not answer at once.

#include "media/PrivateMessages.h"
#include "platform/ui/controls/Edit.h"

// What an edit box posts on Enter, by mode: 0 a fill-in answer
// (UM_FILLERANSWER), 1 the group box (UM_GOTOGROUP), 2 the position box
// (UM_GOTOWORD), 3 and 4 the answer box of the dictation and spelling lessons
// (UM_ANSWERENTERED, the mode travelling as the word parameter). The formula
// box posts UM_MASKFILLERANSWER.

// Enter arrives at the box as this key code, so that it types no character.
constexpr UINT VK_EDITENTER = 14;

class CEditf : public CEdit {
 public:
  CEditf() = default;

  // Turns a key-down of Enter meant for this box into VK_EDITENTER.
  BOOL PreTranslateMessage(MSG* msg) override;

  int m_nMode = 0;
  WPARAM m_wParam = 0;  // the owner's values, sent with the Enter message
  LPARAM m_lParam = 0;
  HWND m_hTarget = nullptr;
  CString m_strText;       // the line read at the last accepted Enter
  DWORD m_dwCreated = 0;   // tick count at creation
  int* m_pCloseOnLeave = nullptr;  // when it points at a nonzero value, leaving closes the box

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseLeave() override;

  // True once `delayMs` have passed since creation.
  bool ReadyForEnter(DWORD delayMs) const;
  // Line 0 cut to at most `maxBytes`, never inside a double-byte character.
  CString ReadLine(int maxBytes) const;
};
