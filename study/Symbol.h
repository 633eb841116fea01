#pragma once
// Phonetic transcriptions as the word library stores them ("k;t") turned
// into the glyph codes of the phonetic face "RAZI" ("[kAt]") and drawn.

#include "platform/base/CString.h"
#include "platform/gdi/DeviceContext.h"

class CSymbol {
 public:
  CSymbol();
  virtual ~CSymbol() = default;

  // Each byte of the transcription is looked up once in the table and
  // replaced by its glyph code; every other byte stays. Then "[" ... "]".
  CString ToPhoneticFont(const CString& transcription) const;
  // Draws the converted text in the font the caller has selected.
  void DrawPhonetic(CDC* dc, const CString& transcription, LPRECT rect, UINT format) const;

  static constexpr int kPairs = 12;

 private:
  char m_table[kPairs][2];
  int m_nCount = kPairs;
};
