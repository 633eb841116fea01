#pragma once
// The formula box of the arithmetic fill-in: an answer box whose text must
// keep a template's characters in order (the learner fills in around them)
// and whose typed characters pass a mask and the placement rules of the
// operators "+-*/^()=". Enter posts UM_MASKFILLERANSWER; Tab stays in the box.
// A double-byte character is judged as one character.

#include "media/controls/Editf.h"
#include "platform/gdi/GdiClasses.h"

class CMaskedit : public CEditf {
 public:
  CMaskedit() = default;

  // Text and back colours of the box's own painting.
  void SetColors(COLORREF text, COLORREF back);
  HBRUSH CtlColor(CDC* dc, UINT ctlColor) override;

  // True when replacing [start, end) of `text` by `replacement` keeps every
  // character of `required` in the text, in order.
  static bool KeepsRequired(const CString& text, int start, int end, const CString& replacement,
                            const CString& required);
  // True when the mask and the operator rules let `ch` (one character)
  // replace [start, end) of `text`.
  static bool PassesMask(const CString& text, int start, int end, const CString& ch, const CString& mask);

  CString m_strRequired;
  CString m_strMask;
  CBrush m_brush;
  COLORREF m_crText = 0;
  COLORREF m_crBack = 0xFFFFFF;

 protected:
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;

 private:
  unsigned char m_pendingLead = 0;
};
