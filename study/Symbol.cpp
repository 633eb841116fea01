/*
 * Turns a stored transcription into bracketed glyph codes by searching the pair table for each
 * byte, and draws the result in the caller's font.
 */
#include "study/Symbol.h"

#include <cstring>

namespace {

// Stored character, glyph code: searched in this order.
constexpr char kGlyphPairs[CSymbol::kPairs][2] = {
    {'2', 'B'}, {'6', 'Q'}, {'4', 'E'}, {'7', 'Z'}, {';', 'A'}, {'5', 'C'},
    {'1', 'F'}, {'8', 'T'}, {'9', 'N'}, {'0', 'W'}, {'3', 'V'}, {'/', '\''},
};

}  // namespace

CSymbol::CSymbol() { std::memcpy(m_table, kGlyphPairs, sizeof m_table); }

CString CSymbol::ToPhoneticFont(const CString& transcription) const {
  CString glyphs = transcription;
  // Bytes are read from the untouched input and written to the copy: in "k;t" only ";" matches,
  // giving "kAt".
  for (int i = 0; i < transcription.GetLength(); ++i) {
    char stored = transcription[i];
    for (int k = 0; k < m_nCount; ++k) {
      if (m_table[k][0] == stored) {
        glyphs.SetAt(i, m_table[k][1]);
        break;
      }
    }
  }
  return "[" + glyphs + "]";
}

void CSymbol::DrawPhonetic(CDC* dc, const CString& transcription, LPRECT rect, UINT format) const {
  dc->DrawText(ToPhoneticFont(transcription), rect, format);
}
