#pragma once
// Picture objects: a picture in a rectangle, and a picture shown through a
// timed transition effect. The picture itself is loaded when first drawn.

#include <memory>

#include "engine/QMObj.h"
#include "media/Dib.h"
#include "platform/gdi/GdiClasses.h"

class CQMBmp : public CQMObj {
 public:
  explicit CQMBmp(CEngineApp* app) : CQMObj(app) {
    m_strName = "B";
    if (app) m_strFile = app->m_strDefaultBmp;
  }

  // 0 drawn, 3 hidden, -1 the file is missing (a message is drawn instead).
  int Draw(CDC* dc);
  // Draws without the display effect and whatever the shown flag: 0, or -1
  // for a missing file.
  int Redraw(CDC* dc);

  CString m_strFile;    // full path
  CString m_strLoaded;  // path of the picture now held
  BOOL m_bNaturalSize = 0;
  int m_cx = 1;
  int m_cy = 0;
  SHORT m_nShowEffect = 0;  // one-shot display effect; the transition code for CQMBmp2
  CDib m_dib;

 protected:
  // Loads m_strFile when it is not the picture held. `missingFormat` is the
  // message drawn for a missing file; `jpgTwin` lets a missing file be
  // replaced by the same name ending in "jpg". -1 for a missing file.
  int LoadIfChanged(CDC* dc, const char* missingFormat, bool jpgTwin);
  // The size the picture is drawn at: its own, or the rectangle's.
  CSize DrawSize() const;
};

class CQMBmp2 : public CQMBmp {
 public:
  explicit CQMBmp2(CEngineApp* app) : CQMBmp(app) {}

  static constexpr int kEffectCount = 20;   // codes 0 to 19
  static constexpr int kBand = 16;          // strip and block size of blinds and checkerboard
  static constexpr int kTickMs = 100;       // what one animation tick counts for

  // 0 started, 1 started and the page waits for its end, 3 hidden, -1 missing file.
  int Draw(CDC* dc);
  // One animation tick: 0 when a step was drawn, -1 when none was due (or
  // the effect is not running).
  int DrawWithEffect(CDC* dc);
  // The final picture: 0, or 1 while the effect runs or before it was prepared.
  int Redraw(CDC* dc);

  // Preparation, also used by the artistic text and the line objects.
  // The pixels of the bitmap selected into `memoryDc` become the 24-bit source.
  void CaptureSource(CDC* memoryDc);
  // With the transparency flag: the key colour's pixels become white in the
  // mask and black in the image, the others black in the mask and the source
  // pixel in the image.
  void BuildMasks(CDC* dc);
  void ResetEffect();
  void InitEffect();

  // The distance the effect covers: pixels, or the band for blinds and
  // checkerboard; 0 for code 0 and codes outside the table.
  int EffectDistance() const;

  COLORREF m_crKey = 0;
  int m_nDuration = 1000;  // seconds
  BOOL m_bWait = 0;
  BOOL m_bTransparent = 0;
  BOOL m_bRunning = 0;
  SHORT m_bReady = 0;
  BOOL m_bFlag = 1;
  CBitmap m_bmpOff;  // the picture as drawn off-screen
  int m_nPeriod = 0;
  int m_nElapsed = 0;
  int m_nProgress = 0;
  int m_nStepSize = 0;
  int m_nRemainder = 0;
  std::unique_ptr<CDib> m_pSource;  // 24-bit
  std::unique_ptr<CDib> m_pMask;
  std::unique_ptr<CDib> m_pImage;
  int m_nBlockW = 0;
  int m_nBlockH = 0;
  int m_nBlocksX = 0;
  int m_nBlocksY = 0;
  // Progress already on screen, for the effects that draw only what a step adds.
  int m_nDrawn = 0;
  // What lay under a transparent picture when its effect began: steps that
  // move the picture put it back first, so no trace of an earlier step stays.
  CBitmap m_bmpBack;
  bool m_bBackSaved = false;

 private:
  void Advance(int distance);
  void DrawStep(CDC* dc, int code, int progress);
  void DrawFinal(CDC* dc);
  void Finish(CDC* dc);
  void Step(CDC* dc);
  void SaveBackground(CDC* dc);
  void RestoreBackground(CDC* dc);
  // One aligned draw of the source, or of mask and image when transparent.
  void Aligned(CDC* dc, int x, int y, int w, int h, int type, int p1, int p2 = 0, int p3 = 0);
  void Cell(CDC* dc, int x, int y, int w, int h, int p1, int p2, int p3, int cellW, int cellH);
};
