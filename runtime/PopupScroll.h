#pragma once
// The popup page window's scrolling rules, apart from the window: the
// auto-scroll timer's period, where each scroll style starts, one step of the
// styles that scroll by themselves (4 to 11), one step of the styles that
// follow a narration clip (12 to 15), where a scroll by the learner seeks
// that clip, and the clip's stop value.

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

// The scroll styles: 0 to 3 by the bars alone, 4 to 11 by themselves, 12 to
// 15 following the clip (12 right, 13 left, 14 down, 15 up).
constexpr int kFirstAutoScrollStyle = 4;
constexpr int kFirstFollowStyle = 12;
constexpr int kLastFollowStyle = 15;
// The shortest timer period the window layer keeps.
constexpr UINT kShortestTimerMs = 10;

// trunc((20 - 1.5 s) × (10 - s)) ms for speed s; speeds that give 10 ms or
// less (s of 10 and more) get the shortest period, never a huge unsigned one.
UINT PopupScrollPeriod(int speed);
// Styles 5 and 13 start at the right end, 7 and 15 at the bottom.
CPoint PopupStartPosition(int style, CSize maximum);
// One timer step of styles 4 to 11; other styles stay. Endless styles stop
// at their end; wrapping ones jump to the other end when they stand at it.
CPoint PopupAutoStep(int style, CPoint position, CSize maximum, CSize line);
// Whether the style moves across (12, 13) or down (14, 15) with the clip.
bool FollowsAcross(int style);
// Whether the style shows a bar across (2, 3, 12, 13) or down (1, 3, 14, 15),
// whose thumb goes wherever the page is scrolled.
bool HasHorizontalBar(int style);
bool HasVerticalBar(int style);
// One timer step of styles 12 to 15 on their axis: `current` and the result
// are scroll positions. The clip's place (clip units, `length` long, `stop`
// its stop value or 0) gives the target; 3 pixels or more behind it the
// position waits, more than 4 ahead it jumps there, then it moves a line
// on. Nothing while the clip is paused or the maximum is 0; a clip at the end
// of a stop-valued file holds the position. 13 and 15 count from the end.
int PopupFollowStep(int style, int current, int maximum, int line, long position, long length, long stop,
                    bool playing);
// Where a scroll by the learner to `position` seeks the clip: the same
// fraction of its length (of the stop value when set), counted from the end
// for 13 and 15; -1 when the style follows no clip or the maximum is 0.
long long PopupSeekTarget(int style, int position, int maximum, long length, long stop);
// The digits after the first "_" of the file's own name (folders left
// out): "a_30000.mp3" 30000, "a.mp3" 0, "d_2\a.mp3" 0.
long PopupStopValue(const CString& path);
