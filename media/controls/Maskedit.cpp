/*
 * Guards a formula box by trying each edit on the text before the edit control sees it. Delete and
 * Backspace must pass KeepsRequired; a typed character must pass PassesMask too. A refused key is
 * dropped by returning before the CEdit handler is called. Double-byte characters reach OnChar as
 * two calls, joined through m_pendingLead so that both checks see whole characters.
 */
#include "media/controls/Maskedit.h"

#include "platform/base/Clock.h"
#include "platform/ui/WindowApi.h"

namespace {

constexpr DWORD kEnterDelayMs = 200;
constexpr int kMaxFormulaBytes = 255;
constexpr const char* kOperators = "+-*/^()=";

bool IsOperator(const CString& ch) {
  // A double-byte character is no operator, even if its second byte equals "^".
  if (ch.GetLength() != 1) return false;
  for (const char* op = kOperators; *op; ++op)
    if (ch[0] == *op) return true;
  return false;
}

// The character that starts at byte `at`.
CString CharAt(const CString& text, int at) {
  const int size = IsGbkLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.GetLength() ? 2 : 1;
  return text.Mid(at, size);
}

// The start of the character that ends at byte `at`.
int PreviousStart(const CString& text, int at) {
  // Scans from the start, because a second byte can look like a lead byte when read backwards.
  int pos = 0, previous = 0;
  while (pos < at) {
    previous = pos;
    pos += IsGbkLeadByte(static_cast<unsigned char>(text[pos])) ? 2 : 1;
  }
  return previous;
}

}  // namespace

void CMaskedit::SetColors(COLORREF text, COLORREF back) {
  m_crText = text;
  m_crBack = back;
  m_brush.DeleteObject();
  m_brush.CreateSolidBrush(back);
}

HBRUSH CMaskedit::CtlColor(CDC* dc, UINT) {
  // Covers a box painted before SetColors has made a brush.
  if (!m_brush.GetSafeHandle()) m_brush.CreateSolidBrush(m_crBack);
  dc->SetTextColor(m_crText);
  dc->SetBkColor(m_crBack);
  return static_cast<HBRUSH>(m_brush.GetSafeHandle());
}

// Applies the edit to a copy and looks for the required characters in order, with others allowed
// between them. With "x=" required, deleting the "=" of "x+1=2" leaves "x+12" and is refused.
bool CMaskedit::KeepsRequired(const CString& text, int start, int end, const CString& replacement,
                              const CString& required) {
  if (text.IsEmpty()) return true;
  if (start < 0 || end < start || end > text.GetLength()) return false;
  const CString changed = text.Left(start) + replacement + text.Mid(end);
  int from = 0;
  for (int i = 0; i < required.GetLength();) {
    const CString ch = CharAt(required, i);
    const int found = changed.Find(ch.GetString(), from);
    if (found < 0) return false;
    // Searching on past the match makes a repeated required character need its own occurrence.
    from = found + ch.GetLength();
    i += ch.GetLength();
  }
  return true;
}

// Operators are also judged by their neighbours: "12" takes "+" between its digits but at neither
// end. An empty text takes any character of the mask.
bool CMaskedit::PassesMask(const CString& text, int start, int end, const CString& ch, const CString& mask) {
  if (mask.IsEmpty()) return true;
  if (ch.IsEmpty() || mask.Find(ch.GetString()) < 0) return false;
  if (!IsOperator(ch)) return true;
  if (text.IsEmpty()) return true;
  const char c = ch[0];
  const int length = text.GetLength();
  if (start <= 0 && c != '(') return false;
  if (end >= length && c != ')') return false;
  const CString before = start > 0 ? CharAt(text, PreviousStart(text, start)) : CString();
  if (IsOperator(before)) {
    // After ")" anything but "(" fits; after any other operator only "(" does.
    const bool fits = before[0] == ')' ? c != '(' : c == '(';
    if (!fits) return false;
  }
  const CString after = end < length ? CharAt(text, end) : CString();
  if (IsOperator(after)) {
    if (c == ')' && after[0] == '(') return false;
    if (c != ')' && after[0] != '(') return false;
  }
  if (c == ')') {
    const CString changed = text.Left(start) + ch + text.Mid(end);
    int depth = 0;
    // Counting single bytes works here, as GBK second bytes start at 0x40, above both brackets.
    // "(1" plus ")" ends at 0 and passes; "1" plus ")" ends at -1 and fails. Unclosed openings are
    // allowed.
    for (int i = 0; i < changed.GetLength(); ++i) {
      if (changed[i] == '(') ++depth;
      if (changed[i] == ')') --depth;
    }
    return depth >= 0;
  }
  return true;
}

void CMaskedit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_EDITENTER) {
    if (ReadyForEnter(kEnterDelayMs)) {
      m_strText = ReadLine(kMaxFormulaBytes);
      ::PostMessage(m_hTarget, UM_MASKFILLERANSWER, m_wParam, m_lParam);
    }
  } else if (key == VK_DELETE) {
    int start, end;
    GetSel(start, end);
    const CString text = Text();
    // Without a selection Delete takes the next character, so the check covers that one; at the
    // end of the text the range stays empty.
    if (start == end) end = start < text.GetLength() ? NextBoundary(start) : start;
    if (!KeepsRequired(text, start, end, CString(), m_strRequired)) return;
  }
  // Tab is handled as a plain edit handles it: it is not handed to the target.
  CEdit::OnKeyDown(key, repeat, flags);
}

void CMaskedit::OnChar(UINT ch, UINT repeat, UINT flags) {
  const unsigned char c = static_cast<unsigned char>(ch);
  CString typed;
  if (m_pendingLead) {
    const char pair[2] = {static_cast<char>(m_pendingLead), static_cast<char>(c)};
    typed = CString(std::string_view(pair, 2));
    m_pendingLead = 0;
  } else if (IsGbkLeadByte(c)) {
    m_pendingLead = c;
    return;
  } else {
    typed = CString(std::string_view(reinterpret_cast<const char*>(&c), 1));
  }

  int start, end;
  GetSel(start, end);
  const CString text = Text();
  // The length test tells a real Backspace from the second byte of a pair.
  if (c == VK_BACK && typed.GetLength() == 1) {
    if (start == end && start > 0) start = PreviousBoundary(start);
    if (!KeepsRequired(text, start, end, CString(), m_strRequired)) return;
    CEdit::OnChar(ch, repeat, flags);
    return;
  }
  if (c == VK_EDITENTER && typed.GetLength() == 1) return;
  if (!KeepsRequired(text, start, end, typed, m_strRequired)) return;
  if (!PassesMask(text, start, end, typed, m_strMask)) return;
  for (int i = 0; i < typed.GetLength(); ++i)
    CEdit::OnChar(static_cast<unsigned char>(typed[i]), repeat, flags);
}
