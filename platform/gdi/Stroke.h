#pragma once
// Pen geometry. A wide line becomes convex pieces (segment bodies, joins,
// caps, dashes), all turned the same way round, so that filling them
// together with the winding rule gives their union and no pixel is painted
// twice. One-pixel pens walk pixel by pixel instead.

#include <functional>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Scan.h"

struct StrokeStyle {
  double width = 1;
  UINT cap = PS_ENDCAP_ROUND;
  UINT join = PS_JOIN_ROUND;
  std::vector<double> dashes;  // on, off, on, off... in pixels; empty draws solid
};

// Dash lengths of a pen style: in pixels for one-pixel pens, in pen widths
// for geometric ones. Empty for solid and unknown styles.
std::vector<double> DashPattern(UINT style, bool geometric);

void StrokePolyline(const PolygonD& points, bool closed, const StrokeStyle& style, std::vector<PolygonD>& pieces);

// The position inside a one-pixel pen's dash pattern; it runs on from one
// segment of a polyline into the next.
struct DashState {
  size_t index = 0;
  double done = 0;
};

// Walks the pixels of a one-pixel line from (x0, y0) up to but not
// including (x1, y1), calling pixel(x, y, on) with whether the dash pattern
// is on there (always on for an empty pattern).
void WalkLine(int x0, int y0, int x1, int y1, const std::vector<double>& dashes, DashState& state,
              const std::function<void(int, int, bool)>& pixel);
