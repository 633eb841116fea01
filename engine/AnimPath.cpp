// The path of an animation: the pixels walked between its points (or the
// points themselves), then the positions a pass shows and how many frames
// stay at each, so that a pass shows F frames.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/AnimObjects.h"

namespace {

int Sign(long long v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The pixels from a to b, without b, along the longer axis, while the table has room.
void WalkSegment(POINT a, POINT b, std::vector<POINT>& raw, size_t room) {
  const long long dx = std::llabs(static_cast<long long>(b.x) - a.x);
  const long long dy = std::llabs(static_cast<long long>(b.y) - a.y);
  const double ddx = static_cast<double>(b.x) - a.x, ddy = static_cast<double>(b.y) - a.y;
  if (dy < dx) {
    const int sx = Sign(static_cast<long long>(b.x) - a.x);
    for (long long s = 0; s < dx && raw.size() < room; ++s)
      raw.push_back({static_cast<LONG>(a.x + s * sx), static_cast<LONG>(std::trunc(a.y + ddy / dx * s))});
  } else {
    const int sy = Sign(static_cast<long long>(b.y) - a.y);
    for (long long s = 0; s < dy && raw.size() < room; ++s)
      raw.push_back({static_cast<LONG>(std::trunc(a.x + ddx / dy * s)), static_cast<LONG>(a.y + s * sy)});
  }
}

}  // namespace

void CQMAni::ComputePath() {
  std::vector<POINT> raw;
  const int points = std::clamp<int>(m_nPoints, 0, kMaxPoints);
  if (m_bPath && points > 1) {
    // The last slot is kept for the end point.
    const size_t room = kMaxRawPositions - 1;
    for (int i = 0; i + 1 < points; ++i) {
      const POINT a = m_points[static_cast<size_t>(i)], b = m_points[static_cast<size_t>(i) + 1];
      if (a.x != b.x || a.y != b.y) WalkSegment(a, b, raw, room);
    }
    raw.push_back(m_points[static_cast<size_t>(points) - 1]);
  } else {
    raw.assign(m_points.begin(), m_points.begin() + points);
  }
  // No point at all: the frame stays at the object's top-left corner.
  if (raw.empty()) raw.push_back({m_rcObj.left, m_rcObj.top});

  const int N = static_cast<int>(raw.size());
  const int F = FramesPerPass();
  // More raw positions than frames (or than the table holds) are thinned,
  // keeping the first and the last; the frames are then spread over the positions.
  const int M = std::min({F, N, kMaxPositions});
  int count = 0;
  if (M < N) {
    if (M > 1) {
      const double step = static_cast<double>(N - 1) / (M - 1);
      for (int c = 0; c <= N - 2 && count < M - 1; ++c) {
        if (count * step <= c) m_positions[static_cast<size_t>(count++)] = raw[static_cast<size_t>(c)];
      }
    }
    m_positions[static_cast<size_t>(count++)] = raw[static_cast<size_t>(N) - 1];
  } else {
    for (; count < N; ++count) m_positions[static_cast<size_t>(count)] = raw[static_cast<size_t>(count)];
  }
  m_nPositions = static_cast<SHORT>(count);

  const int hold = F / count;
  const int extra = F - hold * count;
  const double spread = extra > 0 ? static_cast<double>(count) / extra : 0;
  int given = 0;
  for (int i = 0; i < count; ++i) {
    int h = hold;
    if (given < extra && given * spread <= i) {
      ++h;
      ++given;
    }
    m_holds[static_cast<size_t>(i)] = static_cast<SHORT>(h);
  }
}
