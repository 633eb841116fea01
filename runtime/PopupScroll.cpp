/*
 * Works out popup scroll positions and clip seek targets from plain numbers, keeping no state
 * between calls. CPopwnd passes in its current position and limits on each scroll tick, then moves
 * to the result. For the clip-following styles the mapping runs both ways: clip time gives a
 * scroll position, and a scroll by hand gives a clip time.
 */
#include "runtime/PopupScroll.h"

#include <algorithm>

#include "platform/base/Numbers.h"

UINT PopupScrollPeriod(int speed) {
  const double period = (20.0 - 1.5 * speed) * (10.0 - speed);
  // The speed test is needed because both factors turn negative at high speeds: 20 gives -10 × -10
  // = 100, which would pass as a period.
  if (speed >= 10 || period < kShortestTimerMs) return kShortestTimerMs;
  return static_cast<UINT>(period);
}

CPoint PopupStartPosition(int style, CSize maximum) {
  CPoint start(0, 0);
  if (style == 5 || style == 13) start.x = maximum.cx;
  if (style == 7 || style == 15) start.y = maximum.cy;
  return start;
}

CPoint PopupAutoStep(int style, CPoint position, CSize maximum, CSize line) {
  CPoint next = position;
  switch (style) {
    case 4: next.x += line.cx; break;
    case 5: next.x -= line.cx; break;
    case 6: next.y += line.cy; break;
    case 7: next.y -= line.cy; break;
    case 8: next.x = position.x >= maximum.cx ? 0 : position.x + line.cx; break;
    case 9: next.x = position.x <= 0 ? maximum.cx : position.x - line.cx; break;
    case 10: next.y = position.y >= maximum.cy ? 0 : position.y + line.cy; break;
    case 11: next.y = position.y <= 0 ? maximum.cy : position.y - line.cy; break;
    default: break;
  }
  next.x = std::clamp<int>(next.x, 0, std::max<int>(0, maximum.cx));
  next.y = std::clamp<int>(next.y, 0, std::max<int>(0, maximum.cy));
  return next;
}

bool FollowsAcross(int style) { return style == 12 || style == 13; }

bool HasHorizontalBar(int style) { return style == 2 || style == 3 || FollowsAcross(style); }

bool HasVerticalBar(int style) { return style == 1 || style == 3 || style == 14 || style == 15; }

int PopupFollowStep(int style, int current, int maximum, int line, long position, long length, long stop,
                    bool playing) {
  if (style < kFirstFollowStyle || style > kLastFollowStyle || maximum <= 0 || !playing) return current;
  const long long span = stop > 0 ? stop : length;
  if (span <= 0) return current;
  const bool backwards = style == 13 || style == 15;
  // The position as the style counts it: from the end for 13 and 15.
  int counted = backwards ? maximum - current : current;
  long long target = static_cast<long long>(position) * maximum / span;
  if (stop > 0 && position == length) target = counted;
  if (target <= counted - 3) return current;
  if (target > counted + 4) counted = static_cast<int>(std::min<long long>(target, maximum));
  counted = std::clamp(counted + line, 0, maximum);
  return backwards ? maximum - counted : counted;
}

long long PopupSeekTarget(int style, int position, int maximum, long length, long stop) {
  if (style < kFirstFollowStyle || style > kLastFollowStyle || maximum <= 0) return -1;
  const long long span = stop > 0 ? stop : length;
  const bool backwards = style == 13 || style == 15;
  const long long counted = backwards ? maximum - position : position;
  // Style 13 at 100 of 400 with span 30000 counts 300 and seeks 22500.
  return counted * span / maximum;
}

long PopupStopValue(const CString& path) {
  // Without a backslash ReverseFind gives -1, so Mid(0) keeps the whole path.
  const CString name = path.Mid(path.ReverseFind('\\') + 1);
  const int underscore = name.Find('_');
  if (underscore < 0) return 0;
  return atol(name.Mid(underscore + 1));
}
