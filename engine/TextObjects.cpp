// Drawing the text objects: plain text in its rectangle, and artistic text
// rendered off-screen (solid, hatched, patterned, hollow or in gradient
// bands) and revealed by the embedded picture's transition effect.

#include "engine/TextObjects.h"

#include <algorithm>

#include "engine/ObjectFont.h"
#include "platform/gdi/GdiClasses.h"

namespace {

// Indexed by fill style minus 7, so styles 7 and 8 load 145 and 146.
constexpr UINT kPatternBitmaps[2] = {145, 146};
constexpr int kHatches[6] = {HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS, HS_FDIAGONAL, HS_HORIZONTAL, HS_VERTICAL};

// The background of artistic text, which the effect makes transparent: white,
// or black for white text.
COLORREF Text2Background(COLORREF text) { return text == 0xFFFFFF ? 0x000000 : 0xFFFFFF; }

}  // namespace

UINT CQMText::DrawFormat() const { return m_nFormat | DT_NOPREFIX | (m_bWordWrap ? DT_WORDBREAK : 0); }

int CQMText::Draw(CDC* dc) {
  if (!m_bShown) return QMR_HIDDEN;
  ObjectFont font(dc, ToLogFont(m_lfFont));
  dc->SetTextColor(m_crText);
  dc->SetBkColor(m_crBack);
  dc->SetBkMode(m_nBkMode);
  // DrawText gets a copy because flags such as DT_CALCRECT make it write to the rectangle, and the
  // object's own place must not move.
  CRect rect = m_rcObj;
  dc->DrawText(m_strText, &rect, DrawFormat());
  return QMR_DONE;
}

LOGFONT CQMText2::RenderFont() const {
  LOGFONT lf = ToLogFont(m_lfFont);
  lf.lfClipPrecision = CLIP_LH_ANGLES;
  // GDI counts angles in tenths of a degree: an m_nAngle of 45 becomes 450.
  lf.lfEscapement = lf.lfOrientation = m_nAngle * 10;
  return lf;
}

// Nothing reaches dc here. The settings and the rendered bitmap go to m_picEffect, and later
// DrawWithEffect ticks reveal them on the page.
int CQMText2::Draw(CDC* dc) {
  // A hidden text starts no effect, so the page never waits for one it cannot see.
  if (!m_bShown) return QMR_HIDDEN;
  const int width = m_rcObj.Width(), height = m_rcObj.Height();
  CQMBmp2& pic = m_picEffect;
  pic.m_strName = m_strName;
  pic.m_bNaturalSize = 1;
  pic.m_rcObj = m_rcObj;
  pic.m_cx = width;
  pic.m_cy = height;
  // The key is the background the text was rendered on, so white text keeps its letters.
  pic.m_crKey = Text2Background(m_crText);
  // The code is clamped before it narrows to SHORT: 70000 becomes 32767, which lies outside the
  // effect table and shows the text at once, where a plain cast would wrap to 4464.
  pic.m_nShowEffect = static_cast<SHORT>(std::clamp(m_nEffect, -1, 0x7FFF));
  pic.m_nDuration = m_nEffectDuration;
  pic.m_bWait = m_bEffectWait;
  pic.m_bTransparent = 1;

  CDC memory;
  memory.CreateCompatibleDC(dc);
  pic.m_bmpOff.DeleteObject();
  if (width > 0 && height > 0 && pic.m_bmpOff.CreateCompatibleBitmap(dc, width, height)) {
    CBitmap* old = memory.SelectObject(&pic.m_bmpOff);
    Render(&memory, width, height);
    pic.CaptureSource(&memory);
    // The bitmap has to leave this device context before it can be selected into another one.
    memory.SelectObject(old);
  } else {
    // With no source the effect distance is 0, so the first step goes straight to Finish, which
    // still posts the end that a waiting page needs.
    pic.m_pSource.reset();
  }
  pic.BuildMasks(dc);
  pic.ResetEffect();
  m_bEffectRunning = 1;
  return m_bEffectWait ? QMR_BUSY : QMR_DONE;
}

// Fills the bitmap with the key colour, then draws the letters directly, as a clip for gradient
// squares, or as a stroked and filled path. Every object selected here is local, so the old ones
// must be back before it returns.
void CQMText2::Render(CDC* memory, int width, int height) {
  CPen nullPen(PS_NULL, 0, COLORREF{0});
  CPen textPen(PS_SOLID, 1, m_crText);
  CGdiObject* oldPen = memory->SelectObject(static_cast<CGdiObject*>(&nullPen));
  CGdiObject* oldBrush = memory->GetCurrentBrush();
  memory->FillSolidRect(0, 0, width, height, Text2Background(m_crText));

  ObjectFont font(memory, RenderFont());
  const COLORREF oldText = memory->SetTextColor(m_crText);
  const COLORREF oldBack = memory->SetBkColor(m_crBack);
  const int oldMode = memory->SetBkMode(m_nBkMode);
  const int oldRop = memory->GetROP2();

  // Later tests override earlier ones: a raster operation selects the gradient, a fill style from
  // 1 to 9 replaces that with the path, and a gradient flag wins over both. A raster operation
  // alone therefore paints squares that all have the text colour.
  enum { kPlain, kGradient, kPath } mode = kPlain;
  if (m_nRop2 != 0) {
    memory->SetROP2(m_nRop2);
    mode = kGradient;
  }
  CBrush brush;
  CBitmap pattern;
  if (m_nFillStyle >= 1 && m_nFillStyle <= 6) {
    brush.CreateHatchBrush(kHatches[m_nFillStyle - 1], m_crText);
    mode = kPath;
  } else if (m_nFillStyle == 7 || m_nFillStyle == 8) {
    // Without the pattern's bitmap the letters are filled solid.
    if (!pattern.LoadBitmap(kPatternBitmaps[m_nFillStyle - 7]) || !brush.CreatePatternBrush(&pattern))
      brush.CreateSolidBrush(m_crText);
    mode = kPath;
  } else if (m_nFillStyle == 9) {
    brush.CreateStockObject(NULL_BRUSH);
    mode = kPath;
  } else {
    brush.CreateSolidBrush(m_crText);
  }
  if (m_bGradRed || m_bGradGreen || m_bGradBlue) mode = kGradient;

  CRect rect(0, 0, width, height);
  const UINT format = DrawFormat();
  if (mode == kPlain) {
    memory->DrawText(m_strText, &rect, format);
  } else if (mode == kGradient) {
    const CSize extent = memory->GetTextExtent(m_strText);
    // The longer side is used so that the largest square covers the whole text extent; the wide
    // type keeps L * v from overflowing.
    const long long L = std::max(extent.cx, extent.cy);
    memory->BeginPath();
    memory->DrawText(m_strText, &rect, format);
    memory->EndPath();
    memory->SelectClipPath(RGN_COPY);
    // Squares from the top-left corner, largest first, brightening outward.
    for (int v = 255; v >= 1; v -= 3) {
      // With L = 510, v = 255 gives a square of 510 and the last, v = 3, one of 6. Each smaller
      // square covers the corner of the one before, leaving a visible band. A channel without its
      // flag keeps the text colour's value, so red text with only the blue flag runs from RGB(255,
      // 0, 3) at the corner to RGB(255, 0, 255).
      const int t = static_cast<int>(L * v / 255);
      const COLORREF colour = RGB(m_bGradRed ? v : GetRValue(m_crText), m_bGradGreen ? v : GetGValue(m_crText),
                                  m_bGradBlue ? v : GetBValue(m_crText));
      CBrush band(colour);
      CGdiObject* previous = memory->SelectObject(static_cast<CGdiObject*>(&band));
      memory->Rectangle(-t, -t, t, t);
      // The band brush is destroyed at the end of each pass, and GDI does not delete a brush that
      // is still selected.
      memory->SelectObject(previous);
    }
    memory->SelectClipRgn(nullptr);
  } else {
    // The outline is stroked with the text colour: a hollow fill shows the letters' edges.
    memory->SelectObject(static_cast<CGdiObject*>(&brush));
    memory->SelectObject(static_cast<CGdiObject*>(&textPen));
    memory->BeginPath();
    memory->DrawText(m_strText, &rect, format);
    memory->EndPath();
    memory->StrokeAndFillPath();
  }

  memory->SelectObject(oldPen);
  if (oldBrush) memory->SelectObject(oldBrush);
  memory->SetTextColor(oldText);
  memory->SetBkColor(oldBack);
  memory->SetBkMode(oldMode);
  memory->SetROP2(oldRop);
}

// Refused while the effect runs, since the finished text would cover a partly revealed one.
int CQMText2::Redraw(CDC* dc) {
  if (m_bEffectRunning || !m_picEffect.m_bReady || !m_bShown) return QMR_BUSY;
  m_picEffect.m_bRunning = 0;
  m_picEffect.m_bReady = 1;
  m_picEffect.Redraw(dc);
  return QMR_DONE;
}

int CQMText2::DrawWithEffect(CDC* dc) {
  int result = QMR_DONE;
  if (m_bEffectRunning) result = m_picEffect.DrawWithEffect(dc);
  // The picture clears m_bRunning when it finishes; copying it here is what lets Redraw work
  // afterwards. A tick that comes before the period is up passes on the picture's -1.
  m_bEffectRunning = static_cast<SHORT>(m_picEffect.m_bRunning ? 1 : 0);
  return result;
}

// ---- CCOut ---------------------------------------------------------------

CCOut::CCOut() {
  m_lfFont.lfHeight = 16;
  m_lfFont.lfWidth = 0;
  m_lfFont.lfWeight = 300;
  m_lfFont.lfItalic = 0;
  m_lfFont.lfUnderline = 0;
  m_lfFont.lfCharSet = 134;
  m_lfFont.lfOutPrecision = 0;
  m_lfFont.lfClipPrecision = 0;
  m_lfFont.lfQuality = 0;
  m_lfFont.lfPitchAndFamily = 2;
  m_lfFont.lfFaceName = "宋体";
}

int CCOut::DrawText(int x, int y, const CString& text, CDC* dc) {
  LOGFONT lf = ToLogFont(m_lfFont);
  // Only a text that is exactly one of these symbols matches; within a longer text they keep the
  // normal height. The constructor's height of 16 becomes 18.
  if (text == "\xAA\xC1" || text == "\xAA\xC2" || text == "Φ") {
    // The symbols sit low in their cells: a face two pixels taller lines them up.
    LOGFONT tall{};
    tall.lfHeight = m_lfFont.lfHeight + 2;
    tall.lfWidth = m_lfFont.lfWidth;
    tall.lfWeight = m_lfFont.lfWeight;
    tall.lfItalic = m_lfFont.lfItalic;
    tall.lfUnderline = m_lfFont.lfUnderline;
    tall.lfCharSet = 134;
    tall.lfPitchAndFamily = m_lfFont.lfPitchAndFamily;
    std::copy(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, tall.lfFaceName);
    lf = tall;
  }
  ObjectFont font(dc, lf);
  const COLORREF oldBack = dc->SetBkColor(m_crBack);
  const int oldMode = dc->SetBkMode(m_nBkMode);
  dc->SetTextColor(m_crText);
  dc->TextOut(x, y, text);
  // Measured while the font is still selected, so the width fits the face just drawn.
  const int width = dc->GetTextExtent(text).cx;
  dc->SetBkColor(oldBack);
  dc->SetBkMode(oldMode);
  return width;
}

int CCOut::DrawTextSpaced(int x, int y, const CString& text, CDC* dc) {
  LOGFONT lf{};
  lf.lfHeight = m_lfFont.lfHeight;
  lf.lfWidth = m_lfFont.lfWidth;
  lf.lfWeight = m_lfFont.lfWeight;
  lf.lfCharSet = 134;
  lf.lfPitchAndFamily = 1;
  std::copy_n("hHelv", 6, lf.lfFaceName);
  ObjectFont font(dc, lf);
  const COLORREF oldBack = dc->SetBkColor(m_crBack);
  const int oldMode = dc->SetBkMode(m_nBkMode);
  dc->SetTextColor(m_crText);
  const int width = dc->GetTextExtent(text).cx;
  // The extra is added after every character: a single character 3 pixels wide gets 2 and advances
  // 5. The returned width is the one measured before, here 3. The other branch only reads the
  // current extra, so the restore below suits both.
  const int oldExtra = width < 5 ? dc->SetTextCharacterExtra(5 - width) : dc->GetTextCharacterExtra();
  dc->TextOut(x, y, text);
  dc->SetTextCharacterExtra(oldExtra);
  dc->SetBkColor(oldBack);
  dc->SetBkMode(oldMode);
  return width;
}
