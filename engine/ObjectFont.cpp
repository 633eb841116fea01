/*
 * Turns a stored font record into a GDI font request and keeps the created font selected in a
 * device context for one object's lifetime.
 */
#include "engine/ObjectFont.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
FontRequestObserver& Observer() {
  static FontRequestObserver observer;
  return observer;
}
}  // namespace

void SetFontRequestObserver(FontRequestObserver observer) { Observer() = std::move(observer); }

LOGFONT ToLogFont(const CFontRecord& r) {
  LOGFONT lf{};
  lf.lfHeight = r.lfHeight;
  lf.lfWidth = r.lfWidth;
  lf.lfEscapement = r.lfEscapement;
  lf.lfOrientation = r.lfOrientation;
  lf.lfWeight = r.lfWeight;
  lf.lfItalic = r.lfItalic;
  lf.lfUnderline = r.lfUnderline;
  lf.lfStrikeOut = r.lfStrikeOut;
  lf.lfCharSet = r.lfCharSet;
  lf.lfOutPrecision = r.lfOutPrecision;
  lf.lfClipPrecision = r.lfClipPrecision;
  lf.lfQuality = r.lfQuality;
  lf.lfPitchAndFamily = r.lfPitchAndFamily;
  // Copies at most 31 bytes, so the zeroed lf keeps a terminator; a 40-byte name loses its last 9.
  const size_t n = std::min<size_t>(static_cast<size_t>(r.lfFaceName.GetLength()), LF_FACESIZE - 1);
  std::memcpy(lf.lfFaceName, r.lfFaceName.GetString(), n);
  return lf;
}

ObjectFont::ObjectFont(CDC* dc, const LOGFONT& request) : m_dc(dc) {
  if (Observer()) Observer()(request);
  // If creation fails, m_old stays null and the destructor leaves the context alone.
  if (m_font.CreateFontIndirect(&request)) m_old = m_dc->SelectObject(static_cast<CGdiObject*>(&m_font));
}

ObjectFont::~ObjectFont() {
  // Deselects the font before m_font is destroyed; the context must still exist here.
  if (m_old) m_dc->SelectObject(m_old);
}
