#pragma once
// A one-shot transition effect as a numbered list of steps, so that the
// player, tests and measurements can draw any one step.

#include "media/Dib.h"

class DibEffect {
 public:
  DibEffect(CDib& dib, CDC* dc, int x, int y, int areaWidth, int areaHeight, float zoom, int effect);

  // 0 for an unknown effect, an empty area, a picture without a header or no zoom.
  int StepCount() const { return m_steps; }
  // Milliseconds to pause after each step.
  DWORD Delay() const { return m_delay; }
  void DrawStep(int step);
  // The picture as the last step leaves it, at once: for an effect that ran
  // out of time.
  void DrawWhole();

  // Longest one effect takes, its pauses and its drawing together, so that a
  // tiny area (long pauses) or a huge picture (many steps) cannot freeze the
  // program: past it, the rest of the picture is drawn at once.
  static constexpr double kMaxTotalPauseMs = 10000.0;

 private:
  void Aligned(int x, int y, int w, int h, int type, int p1, int p2 = 0, int p3 = 0) {
    m_dib.DrawAligned(m_dc, x, y, w, h, type, p1, p2, p3, m_zoom);
  }
  void Cell(int x, int y, int w, int h, int p1, int p2, int p3, int cw, int ch) {
    m_dib.DrawAlignedCell(m_dc, x, y, w, h, 9, p1, p2, p3, m_zoom, cw, ch);
  }

  CDib& m_dib;
  CDC* m_dc;
  int m_x, m_y, m_a, m_b;
  float m_zoom;
  double m_z;
  int m_effect;
  int m_w = 0, m_h = 0;
  int m_steps = 0;
  DWORD m_delay = 0;
};
