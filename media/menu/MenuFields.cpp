/*
 * Splits a block's text at its commas, with a position that only these reads move forward.
 * Double-byte characters are stepped over whole, so `start` must not fall on a second byte.
 */
#include "media/menu/MenuFields.h"

#include "platform/base/Numbers.h"

int CMenuFields::FindComma(const CString& text, int start) {
  const int length = text.GetLength();
  for (int i = start < 0 ? 0 : start; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsGbkLeadByte(c)) {
      ++i;
      continue;
    }
    if (c == ',') return i;
  }
  return -1;
}

CString CMenuFields::Next() {
  if (!HasMore()) return CString();
  const int comma = FindComma(m_text, m_pos);
  if (comma < 0) {
    CString field = m_text.Mid(m_pos);
    // The length alone would not do as the end mark, because a trailing comma also leaves the
    // position there.
    m_pos = m_text.GetLength() + 1;
    return field;
  }
  CString field = m_text.Mid(m_pos, comma - m_pos);
  m_pos = comma + 1;
  return field;
}

int CMenuFields::NextInt() { return atoi(Next()); }

CString CMenuFields::Rest() {
  if (!HasMore()) return CString();
  CString rest = m_text.Mid(m_pos);
  m_pos = m_text.GetLength() + 1;
  return rest;
}
