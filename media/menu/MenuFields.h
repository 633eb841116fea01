#pragma once
// The fields of one brace block of a menu file, taken in order. Fields are
// split at commas, stepping over double-byte characters (a GBK lead byte
// takes the next byte with it), and are not trimmed.

#include "platform/base/CString.h"

class CMenuFields {
 public:
  explicit CMenuFields(const CString& block) : m_text(block) {}

  // False once the last field has been taken.
  bool HasMore() const { return m_pos <= m_text.GetLength(); }
  // The next field, up to the next comma or the end of the block (empty when none is left).
  CString Next();
  // The next field as a number by the leading-number rule (0 when none is left).
  int NextInt();
  // Everything not yet taken, up to the end of the block.
  CString Rest();
  // Byte index of the next field's start.
  int Position() const { return m_pos; }
  void SetPosition(int pos) { m_pos = pos; }
  const CString& Text() const { return m_text; }

  // Index of the first comma at or after `start` that is not inside a
  // double-byte character, or -1.
  static int FindComma(const CString& text, int start);

 private:
  CString m_text;
  int m_pos = 0;  // past the end once the last field is taken
};
