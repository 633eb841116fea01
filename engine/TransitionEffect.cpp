// The timed transition effects of CQMBmp2: the step size and period chosen
// for the effect's distance, and one step per animation tick, each drawn
// through the picture's aligned draws.

#include "engine/EngineMessages.h"
#include "engine/PictureObjects.h"

#include <algorithm>
#include <climits>

namespace {

int HalfUp(int n) { return (n + 1) / 2; }

// Period in milliseconds for `steps` steps over `seconds`, held inside int.
int PeriodFor(long long seconds, long long steps) {
  const long long period = seconds * 1000 / steps;
  return static_cast<int>(std::min<long long>(period, INT_MAX));
}

}  // namespace

int CQMBmp2::EffectDistance() const {
  if (!m_pSource) return 0;
  const CSize size = m_pSource->GetDimensions();
  const int W = size.cx, H = size.cy;
  switch (m_nShowEffect) {
    case 1: case 2: case 5: case 6: case 11: return W;
    case 3: case 4: case 7: case 8: case 12: return H;
    case 9: case 10: case 19: return kBand;
    case 13: return HalfUp(std::max(W, H));
    case 14: case 17: return HalfUp(W);
    case 15: case 18: return HalfUp(H);
    case 16: return HalfUp(std::min(W, H));
    default: return 0;  // code 0 and codes outside the table
  }
}

void CQMBmp2::InitEffect() {
  // A negative duration counts as none.
  const long long D = std::max(0, m_nDuration);
  const CSize size = m_pSource ? m_pSource->GetDimensions() : CSize(0, 0);
  const int code = m_nShowEffect;
  m_nPeriod = 0;
  m_nStepSize = 1;
  m_nRemainder = 0;
  if (code == 9 || code == 10 || code == 19) {
    if (code != 10) {
      m_nBlockW = kBand;
      m_nBlocksX = size.cx / kBand;
    }
    if (code != 9) {
      m_nBlockH = kBand;
      m_nBlocksY = size.cy / kBand;
    }
    m_nPeriod = PeriodFor(D, kBand);
  } else if (code >= 1 && code < kEffectCount) {
    const int n = EffectDistance();
    // The smallest step whose period reaches a tick; with a period of 0 (too
    // many steps for the duration) the whole distance in one step.
    int step = 1;
    while (n >= step) {
      m_nPeriod = PeriodFor(D, n / step);
      if (m_nPeriod >= kTickMs || m_nPeriod == 0) break;
      ++step;
    }
    if (n <= 0) step = 1;  // nothing to cover: the effect ends on its first tick
    else if (m_nPeriod == 0) step = n;
    m_nStepSize = step;
    m_nRemainder = n % step;
  }
  if (D == 0) {
    m_nPeriod = 0;
    m_nStepSize = 1;
    m_nRemainder = 0;
  }
}

void CQMBmp2::Advance(int distance) {
  if (m_nProgress + m_nRemainder == distance) {
    m_nProgress = distance;
  } else {
    m_nProgress += m_nStepSize;
  }
}

int CQMBmp2::DrawWithEffect(CDC* dc) {
  if (!m_bRunning || !dc) return -1;
  m_nElapsed += kTickMs;
  if (m_nElapsed < m_nPeriod) return -1;
  m_nElapsed = 0;
  if (m_pSource && m_bTransparent && !m_bBackSaved) SaveBackground(dc);
  // No step draws outside the picture's place.
  const int saved = dc->SaveDC();
  if (m_pSource) {
    const CSize size = m_pSource->GetDimensions();
    dc->IntersectClipRect(m_rcObj.left, m_rcObj.top, m_rcObj.left + size.cx, m_rcObj.top + size.cy);
  }
  Step(dc);
  dc->RestoreDC(saved);
  return 0;
}

void CQMBmp2::Step(CDC* dc) {
  const int code = m_nShowEffect;
  const int n = EffectDistance();
  if (n <= 0) {
    // Code 0, codes outside the table and pictures of no size: at once.
    Finish(dc);
    return;
  }
  if (code >= 1 && code <= 8) {
    Advance(n);
    if (m_nProgress >= n) m_bRunning = 0;
    if (m_nProgress <= n) DrawStep(dc, code, m_nProgress);
  } else if (code == 9 || code == 10) {
    if (m_nProgress >= kBand) m_bRunning = 0;
    if (m_nProgress <= kBand) DrawStep(dc, code, m_nProgress);
    m_nProgress += m_nStepSize;
  } else if (code == 19) {
    if (m_nProgress >= kBand) m_bRunning = 0;
    DrawStep(dc, code, m_nProgress);
    m_nProgress += 1;
  } else if (code == 15) {
    DrawStep(dc, code, m_nProgress);
    Advance(n);
    // The last rows are drawn as well: the effect ends with the picture whole.
    if (m_nProgress >= n) {
      DrawStep(dc, code, n);
      m_bRunning = 0;
    }
  } else {
    if (m_nProgress >= n) m_bRunning = 0;
    DrawStep(dc, code, std::min(m_nProgress, n));
    Advance(n);
  }
  if (!m_bRunning) Finish(dc);
}

void CQMBmp2::SaveBackground(CDC* dc) {
  const CSize size = m_pSource->GetDimensions();
  m_bmpBack.DeleteObject();
  if (!m_bmpBack.CreateCompatibleBitmap(dc, size.cx, size.cy)) return;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* old = memory.SelectObject(&m_bmpBack);
  memory.BitBlt(0, 0, size.cx, size.cy, dc, m_rcObj.left, m_rcObj.top, SRCCOPY);
  memory.SelectObject(old);
  m_bBackSaved = true;
}

void CQMBmp2::RestoreBackground(CDC* dc) {
  if (!m_bBackSaved || !m_pSource) return;
  const CSize size = m_pSource->GetDimensions();
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* old = memory.SelectObject(&m_bmpBack);
  dc->BitBlt(m_rcObj.left, m_rcObj.top, size.cx, size.cy, &memory, 0, 0, SRCCOPY);
  memory.SelectObject(old);
}

void CQMBmp2::Finish(CDC* dc) {
  m_bRunning = 0;
  // Strips that the effect's geometry leaves out (odd sizes, the blocks past
  // the last whole one) are filled in: the effect ends with the picture whole.
  if (m_bTransparent) RestoreBackground(dc);
  DrawFinal(dc);
  if (m_bWait) {
    if (dc) PostStepDone(dc->GetOwner());
  }
}

void CQMBmp2::DrawFinal(CDC* dc) {
  if (!m_pSource) return;
  const CSize size = m_pSource->GetDimensions();
  Aligned(dc, m_rcObj.left, m_rcObj.top, size.cx, size.cy, 102, size.cx);
}

void CQMBmp2::Aligned(CDC* dc, int x, int y, int w, int h, int type, int p1, int p2, int p3) {
  if (w <= 0 || h <= 0) return;
  if (m_bTransparent && m_pMask && m_pImage) {
    m_pMask->DrawAlignedMasked(dc, x, y, w, h, type, p1, p2, p3, 1.0f, 1);
    m_pImage->DrawAlignedMasked(dc, x, y, w, h, type, p1, p2, p3, 1.0f, 0);
  } else if (m_pSource) {
    m_pSource->DrawAligned(dc, x, y, w, h, type, p1, p2, p3, 1.0f);
  }
}

void CQMBmp2::Cell(CDC* dc, int x, int y, int w, int h, int p1, int p2, int p3, int cellW, int cellH) {
  if (m_bTransparent && m_pMask && m_pImage) {
    m_pMask->DrawAlignedCellMasked(dc, x, y, w, h, 9, p1, p2, p3, 1.0f, cellW, cellH, 1);
    m_pImage->DrawAlignedCellMasked(dc, x, y, w, h, 9, p1, p2, p3, 1.0f, cellW, cellH, 0);
  } else if (m_pSource) {
    m_pSource->DrawAlignedCell(dc, x, y, w, h, 9, p1, p2, p3, 1.0f, cellW, cellH);
  }
}

// Draws the effect at progress p. Pushes and edge reveals redraw all that is
// shown; openings and closings draw only the band a step adds.
void CQMBmp2::DrawStep(CDC* dc, int code, int p) {
  if (!m_pSource) return;
  const CSize size = m_pSource->GetDimensions();
  const int W = size.cx, H = size.cy;
  const int x = m_rcObj.left, y = m_rcObj.top;
  const int from = std::min(m_nDrawn, p);
  const int band = p - from;
  // Pushes and the page-turn bands move the picture: start again from the ground.
  if (m_bTransparent && ((code >= 1 && code <= 4) || code == 11 || code == 12)) RestoreBackground(dc);
  switch (code) {
    case 1: Aligned(dc, x, y, p, H, 2, p); break;
    case 2: Aligned(dc, x + W - p, y, p, H, 102, p); break;
    case 3: Aligned(dc, x, y, W, p, 103, p); break;
    case 4: Aligned(dc, x, y + H - p, W, p, 104, p); break;
    case 5: Aligned(dc, x, y, p, H, 105, p); break;
    case 6: Aligned(dc, x + W - p, y, p, H, 106, p); break;
    case 7: Aligned(dc, x, y, W, p, 107, p); break;
    case 8: Aligned(dc, x, y + H - p, W, p, 108, p); break;
    case 9:
      for (int i = 0; i <= m_nBlocksX; ++i) {
        if (i * kBand + p < W) Aligned(dc, x + i * kBand, y, 1, H, 1, p, i * kBand);
      }
      break;
    case 10:
      for (int j = 0; j <= m_nBlocksY; ++j) {
        if (j * kBand + p < H) Aligned(dc, x, y + j * kBand, W, 1, 14, p, j * kBand);
      }
      break;
    case 11:
      // A mirrored band runs ahead of the revealed part.
      if (p < W - W / 15) Aligned(dc, x, y, W / 15, H, 4, p);
      Aligned(dc, x, y, p, H, 105, p);
      break;
    case 12:
      if (p <= H - H / 15) Aligned(dc, x, y, W, H / 15, 15, p);
      Aligned(dc, x, y, W, p, 107, p);
      break;
    case 13: Aligned(dc, x, y, 2 * p, 2 * p, 5, p); break;
    case 14:
      Aligned(dc, x, y, band, H, 10, p);
      Aligned(dc, x, y, band, H, 11, from);
      break;
    case 15:
      Aligned(dc, x, y, W, band, 12, p);
      Aligned(dc, x, y, W, band, 13, p);
      break;
    case 16: case 17: case 18:
      if (code != 18 && from < HalfUp(W)) {
        Aligned(dc, x, y, band, H, 3, from);
        Aligned(dc, x, y, band, H, 6, from);
      }
      if (code != 17 && from < HalfUp(H)) {
        Aligned(dc, x, y, W, band, 7, from);
        Aligned(dc, x, y, W, band, 8, from);
      }
      break;
    case 19: {
      // Even rows of blocks, then odd rows shifted by half a block; the half
      // block at the left edge of the odd rows fills in over the last half.
      const int half = kBand / 2;
      for (int j = 0; j <= m_nBlocksY; ++j) {
        const int shift = j % 2 ? half : 0;
        for (int i = 0; i <= m_nBlocksX; ++i) Cell(dc, x + i * kBand + shift, y, 1, kBand, p, i, j, kBand, kBand);
      }
      if (p >= kBand - half) {
        for (int j = 1; j <= m_nBlocksY; j += 2) Cell(dc, x, y, 1, kBand, p - (kBand - half), 0, j, 0, kBand);
      }
      break;
    }
    default: break;
  }
  m_nDrawn = std::max(m_nDrawn, p);
}
