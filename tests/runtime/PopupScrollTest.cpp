// The popup page window's scrolling rules as tables: the timer's period,
// where each style starts, the steps of the styles that scroll by
// themselves and of those that follow a narration clip, where a scroll by
// the learner seeks the clip, and the clip's stop value.

#include "runtime/PopupScroll.h"

#include <gtest/gtest.h>

namespace {

// Speeds 9, 10 and 11 share one expected period, kShortestTimerMs: past that point a faster
// setting no longer shortens the timer.
TEST(PopupScroll, ThePeriodFollowsTheSpeedAndNeverFallsBelowTheShortestTimer) {
  struct Case {
    int speed;
    UINT ms;
  } cases[] = {{5, 62}, {1, 166}, {0, 200}, {8, 16}, {9, kShortestTimerMs}, {10, kShortestTimerMs}, {11, kShortestTimerMs}};
  for (const Case& c : cases) EXPECT_EQ(PopupScrollPeriod(c.speed), c.ms) << c.speed;
}

// Horizontal styles step by line.cx (6) and vertical ones by line.cy (4). A step is cut at the end
// it reaches: style 4 goes from 98 to 100, not 104, and style 7 from 2 to 0, not -2. Styles 8 to
// 11 jump to the opposite end instead, while 3 and 12 do not move by themselves.
TEST(PopupScroll, StylesStartAtTheirEndAndStepByThemselves) {
  const CSize max(100, 50);
  const CSize line(6, 4);
  EXPECT_EQ(PopupStartPosition(5, max), CPoint(100, 0));
  EXPECT_EQ(PopupStartPosition(13, max), CPoint(100, 0));
  EXPECT_EQ(PopupStartPosition(7, max), CPoint(0, 50));
  EXPECT_EQ(PopupStartPosition(15, max), CPoint(0, 50));
  EXPECT_EQ(PopupStartPosition(4, max), CPoint(0, 0));
  struct Case {
    int style;
    CPoint from, to;
  } cases[] = {
      {4, {40, 0}, {46, 0}},   {4, {98, 0}, {100, 0}},  {4, {100, 0}, {100, 0}},  // endless: stays at the end
      {5, {40, 0}, {34, 0}},   {6, {0, 10}, {0, 14}},   {7, {0, 2}, {0, 0}},
      {8, {100, 0}, {0, 0}},   {8, {40, 0}, {46, 0}},   {9, {0, 0}, {100, 0}},
      {10, {0, 50}, {0, 0}},   {11, {0, 0}, {0, 50}},   {11, {0, 20}, {0, 16}},
      {3, {40, 20}, {40, 20}}, {12, {40, 20}, {40, 20}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PopupAutoStep(c.style, c.from, max, line), c.to) << "style " << c.style << " from " << c.from.x << ","
                                                              << c.from.y;
}

// The place to keep up with is position * 1000 / span, so 5000 of 10000 ms gives 500. From 496 the
// text moves one line to 498; from 495 the gap of 5 makes it jump to 500 and add the line, 502.
// Styles 13 and 15 measure from the far end and subtract the line.
TEST(PopupScroll, FollowingStylesKeepUpWithTheClip) {
  // A 1000-pixel page over a 10 s clip: 100 pixels a second.
  struct Case {
    const char* what;
    int style, current;
    long position, stop;
    bool playing;
    int to;
  } cases[] = {
      {"on time: one line on", 14, 500, 5000, 0, true, 502},
      {"3 pixels behind: waits", 14, 503, 5000, 0, true, 503},
      {"4 ahead: one line", 14, 496, 5000, 0, true, 498},
      {"5 ahead: jumps and a line", 14, 495, 5000, 0, true, 502},
      {"paused: nothing", 14, 100, 5000, 0, false, 100},
      {"13 counts from the end", 13, 500, 5000, 0, true, 498},
      {"15 jumps from the end", 15, 900, 5000, 0, true, 498},
      {"a stop value is the span", 12, 100, 1500, 3000, true, 502},
      {"at a stopped clip's end it holds", 12, 300, 10000, 3000, true, 302},
      {"not a following style", 4, 100, 5000, 0, true, 100},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PopupFollowStep(c.style, c.current, 1000, 2, c.position, 10000, c.stop, c.playing), c.to) << c.what;
  EXPECT_EQ(PopupFollowStep(14, 0, 0, 2, 5000, 10000, 0, true), 0) << "a maximum of 0 does not follow";
}

// Here the sum runs backwards, scroll position * span / maximum. For style 13 the distance from
// the end counts: (1000 - 250) * 10000 / 1000 = 7500. The ten-hour row has a product of about
// 1.08e12, more than 32 bits hold. A result of -1 means that there is nothing to seek.
TEST(PopupScroll, ALearnersScrollSeeksTheClipToTheSameFraction) {
  EXPECT_EQ(PopupSeekTarget(12, 500, 1000, 10000, 0), 5000);
  EXPECT_EQ(PopupSeekTarget(13, 250, 1000, 10000, 0), 7500);
  EXPECT_EQ(PopupSeekTarget(14, 10, 20, 0, 3000), 1500) << "the stop value as the span";
  EXPECT_EQ(PopupSeekTarget(14, 30000, 36000, 36'000'000, 0), 30'000'000) << "ten hours, no overflow";
  EXPECT_EQ(PopupSeekTarget(12, 0, 0, 10000, 0), -1) << "a maximum of 0 seeks nothing";
  EXPECT_EQ(PopupSeekTarget(3, 10, 100, 10000, 0), -1);
}

// The number follows an underscore in the last part of the path, so the folder "d_2" gives 0.
TEST(PopupScroll, TheStopValueIsReadFromTheFileNameOnly) {
  EXPECT_EQ(PopupStopValue("a_30000.mp3"), 30000);
  EXPECT_EQ(PopupStopValue("a.mp3"), 0);
  EXPECT_EQ(PopupStopValue("d_2\\a.mp3"), 0);
  EXPECT_EQ(PopupStopValue("c:\\w\\talk_1500_x.mp3"), 1500);
}

}  // namespace
