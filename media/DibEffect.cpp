#include "media/DibEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Clock.h"

namespace {

int T(double v) {
  if (!(v > -2147483647.0)) return v > 0 ? 2147483647 : -2147483647;
  if (v > 2147483647.0) return 2147483647;
  return static_cast<int>(v);
}

// How many of first, first + step, ... are at most limit.
int CountUpTo(int first, int step, double limit) {
  if (!(limit >= first)) return 0;
  return T(std::floor((limit - first) / step)) + 1;
}

}  // namespace

DibEffect::DibEffect(CDib& dib, CDC* dc, int x, int y, int areaWidth, int areaHeight, float zoom, int effect)
    : m_dib(dib), m_dc(dc), m_x(x), m_y(y), m_a(areaWidth), m_b(areaHeight), m_zoom(zoom), m_z(zoom),
      m_effect(effect) {
  if (!dib.m_pHeader || !dc || areaWidth <= 0 || areaHeight <= 0 || !(zoom > 0.0f) || !std::isfinite(zoom)) return;
  m_w = dib.m_pHeader->biWidth;
  m_h = dib.m_pHeader->biHeight;
  const double z = m_z, d = 50000.0 / (static_cast<double>(m_a) * m_b);
  double pause = 0;
  switch (effect) {
    case 1: m_steps = CountUpTo(0, 1, z * m_w); pause = d; break;
    case 2: case 3: m_steps = CountUpTo(0, 1, z * 16); pause = 6 * d; break;
    case 4: m_steps = T(z * m_w) + 1; pause = d; break;
    case 5: m_steps = T(z * m_h) + 1; pause = d; break;
    case 6: m_steps = std::max(m_w, m_h) / 2 + 1; pause = 4 * d; break;
    case 7: case 10: m_steps = CountUpTo(0, 1, z * m_w / 2); pause = 6 * d; break;
    case 8: m_steps = CountUpTo(1, 1, z * m_h / 2); pause = 6 * d; break;
    case 11: m_steps = CountUpTo(0, 1, z * m_h / 2); pause = 6 * d; break;
    case 9: m_steps = CountUpTo(0, 1, z * std::max(T(z * m_w), T(z * m_h)) / 2); pause = 5 * d; break;
    case 12: m_steps = CountUpTo(0, 1, T(z * 16)); pause = 6 * d; break;
    case 13: m_steps = CountUpTo(0, 2, T(z * m_w / 2)); pause = 30; break;
    default: m_steps = 0; break;
  }
  if (m_steps > 0) pause = std::min(std::floor(pause), std::floor(kMaxTotalPauseMs / m_steps));
  m_delay = static_cast<DWORD>(std::max(pause, 0.0));
}

void DibEffect::DrawStep(int step) {
  if (step < 0 || step >= m_steps) return;
  const double z = m_z;
  const int x = m_x, y = m_y, fullA = T(z * m_a), fullB = T(z * m_b);
  switch (m_effect) {
    case 1:  // slides in from the left edge
      Aligned(x, y, step, fullB, 2, step);
      return;
    case 2: {  // vertical blinds
      int n = 0;
      CDib::SplitIntoBands(m_a, &n);
      int advance = std::max(1, T(z * 16));
      for (int m = 0; m <= z * n * 16; m += advance) Aligned(x + m, y, 1, fullB, 1, step, m);
      return;
    }
    case 3: {  // horizontal blinds
      int n = 0;
      CDib::SplitIntoBands(m_b, &n);
      int advance = std::max(1, T(z * 16));
      for (int m = 0; m <= z * 16 * n; m += advance) Aligned(x, y + m, fullA, 1, 14, step, m);
      return;
    }
    case 4: {  // page turned from the left
      int P = T(z * m_w), o = step;
      if (o < P - P / 15) Aligned(x, y, P / 15, fullB, 4, o);
      Aligned(x, y, 1, fullB, 3, o);
      return;
    }
    case 5: {  // page turned from the top
      int P = T(z * m_h), o = step;
      if (o <= P - P / 15) Aligned(x, y, fullA, P / 15, 15, o);
      Aligned(x, y, fullA, 1, 7, o);
      return;
    }
    case 6:  // square growing from the centre, always at zoom 1
      m_dib.DrawAligned(m_dc, x, y, 2 * step, 2 * step, 5, step, 0, 0, 1.0f);
      return;
    case 7:  // opens from the vertical centre line
      Aligned(x, y, 1, fullB, 10, step);
      Aligned(x, y, 1, fullB, 11, step);
      return;
    case 8:  // opens from the horizontal centre line
      Aligned(x, y, fullA, 1, 12, step + 1);
      Aligned(x, y, fullA, 1, 13, step + 1);
      return;
    case 9: {  // closes in from all four edges
      int w = T(z * m_w), h = T(z * m_h), t = step;
      if (t <= w / 2) {
        Aligned(x, y, 1, h, 3, t);
        Aligned(x, y, 1, h, 6, t);
      }
      if (t <= h / 2) {
        Aligned(x, y, w, 1, 7, t);
        Aligned(x, y, w, 1, 8, t);
      }
      return;
    }
    case 10:  // closes in from the left and right
      Aligned(x, y, 1, fullB, 3, step);
      Aligned(x, y, 1, fullB, 6, step);
      return;
    case 11:  // closes in from the top and bottom
      Aligned(x, y, fullA, 1, 7, step);
      Aligned(x, y, fullA, 1, 8, step);
      return;
    case 12: {  // checkerboard, odd rows of cells shifted by half a cell
      int n = m_a / 16, r = m_b / 16, S = T(z * 16);
      int half = S / 2 != 0 ? (S + 1) / 2 : 0;
      for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= r; j += 2) Cell(x + i * S, y, 1, S, step, i, j, 16, 16);
      for (int i = 0; i <= n; ++i)
        for (int j = 1; j <= r; j += 2) Cell(x + i * S + half, y, 1, S, step, i, j, 16, 16);
      // The half cell at the left edge of the shifted rows, one column a step.
      if (step >= S - half)
        for (int j = 1; j <= r; j += 2) Cell(x, y, 1, S, step - (S - half), 0, j, 0, 16);
      return;
    }
    case 13: {  // two pages turned from both sides towards the middle
      int P = T(z * m_w / 2), o = 2 * step;
      if (o <= P - P / 10) Aligned(x, y, P / 10, fullB, 18, o);
      Aligned(x, y, 2, fullB, 17, o);
      if (o <= P - P / 10) Aligned(x, y, P / 10, fullB, 16, o);
      Aligned(x, y, 2, fullB, 19, o);
      return;
    }
    default:
      return;
  }
}

void DibEffect::DrawWhole() {
  if (m_steps <= 0) return;
  const int saved = m_dc->SaveDC();
  const double z = m_effect == 6 ? 1.0 : m_z;  // the growing square ignores the zoom
  m_dc->IntersectClipRect(m_x, m_y, m_x + T(z * m_a), m_y + T(z * m_b));
  m_dib.Draw(m_dc, m_x, m_y, T(z * m_w), T(z * m_h));
  m_dc->RestoreDC(saved);
}

void CDib::ShowEffect(CDC* dc, int x, int y, int areaWidth, int areaHeight, float zoom, int effect) {
  DibEffect e(*this, dc, x, y, areaWidth, areaHeight, zoom, effect);
  const bool visible = dc && !dc->IsMemoryDC();
  const std::uint64_t start = SteadyNanoseconds();
  const auto budget = static_cast<std::uint64_t>(DibEffect::kMaxTotalPauseMs * 1e6);
  for (int i = 0; i < e.StepCount(); ++i) {
    if (SteadyNanoseconds() - start >= budget) {
      e.DrawWhole();
      return;
    }
    e.DrawStep(i);
    if (visible) Sleep(e.Delay());
  }
}
