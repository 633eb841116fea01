#pragma once
// Text objects: plain text in a rectangle, artistic text revealed by a
// transition effect, and the expression text that draws nothing by itself.

#include "engine/PictureObjects.h"
#include "engine/QMObj.h"
#include "platform/gdi/DeviceContext.h"

class CQMText : public CQMObj {
 public:
  explicit CQMText(CEngineApp* app) : CQMObj(app) { m_strName = "NoName"; }

  // 0 drawn, 3 hidden.
  int Draw(CDC* dc);
  // The DrawText format: the document's flags, ampersands printed as they
  // are, and word breaking when the object wraps.
  UINT DrawFormat() const;

  COLORREF m_crText = 0;
  COLORREF m_crBack = 0xFFFFFF;
  int m_nBkMode = 1;  // 1 transparent, 2 opaque
  CFontRecord m_lfFont;
  UINT m_nFormat = 0;
  BOOL m_bWordWrap = 1;
  CString m_strText;
};

class CQMExpression : public CQMText {
 public:
  explicit CQMExpression(CEngineApp* app) : CQMText(app) {
    m_bWordWrap = 0;
    m_lfFont.lfHeight = 22;
    m_lfFont.lfWidth = 0;
    m_lfFont.lfWeight = 300;
    m_lfFont.lfCharSet = 0;
    m_lfFont.lfFaceName = "Tahoma";
  }

  // Draws nothing: what shows an expression's value is left to the page.
  int Draw(CDC*) { return QMR_DONE; }
};

class CQMText2 : public CQMText {
 public:
  explicit CQMText2(CEngineApp* app) : CQMText(app), m_picEffect(app) {}

  // Renders the text off-screen and starts its effect: 0, 1 when the page
  // waits for the effect's end, 3 hidden.
  int Draw(CDC* dc);
  // The finished text again: 0, or 1 while the effect runs, before Draw
  // prepared it, or when hidden.
  int Redraw(CDC* dc);
  // One animation tick of the effect: the step's result, 0 when not running.
  int DrawWithEffect(CDC* dc);

  // The font the text is rendered with: the document's, turned by the angle.
  LOGFONT RenderFont() const;

  int m_nEffect = 0;
  int m_nEffectDuration = 0;
  BOOL m_bEffectWait = 0;
  int m_nAngle = 0;
  int m_nRop2 = 0;
  BOOL m_bGradRed = 0;
  BOOL m_bGradGreen = 0;
  BOOL m_bGradBlue = 0;
  int m_nFillStyle = 0;  // 0 to 9
  CString m_strExtra;
  SHORT m_bEffectRunning = 0;
  CQMBmp2 m_picEffect;  // holds the rendered text and plays its effect

 private:
  void Render(CDC* memory, int width, int height);
};

// A small text-output helper: one line of text at a point in its own font.
class CCOut {
 public:
  CCOut();
  virtual ~CCOut() = default;

  // Draws the text at (x, y) and returns its width in pixels. The phonetic
  // symbols AA C1 and AA C2 and the letter "Φ" are drawn two pixels taller.
  int DrawText(int x, int y, const CString& text, CDC* dc);
  // As DrawText in a plain face; text narrower than 5 pixels is spread to 5.
  int DrawTextSpaced(int x, int y, const CString& text, CDC* dc);

  COLORREF m_crBack = 0xFFFFFF;
  int m_nBkMode = 1;
  COLORREF m_crText = 0;
  CFontRecord m_lfFont;
};
