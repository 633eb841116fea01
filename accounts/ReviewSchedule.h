#pragma once
// The review ladder's six intervals T0..T5 (whole days, INI section "EBHS")
// and the review days the interval dialog shows for them: counting the day
// of the first study as day 1, D0 = T0 + 1 and Dn = Dn-1 + Tn.

#include "platform/base/CString.h"

constexpr int kReviewSteps = 6;
// The schedule in force while the INI file names none.
constexpr int kDefaultIntervals[kReviewSteps] = {1, 2, 3, 5, 8, 13};
// What the interval dialog reads for absent keys: nothing, so that it shows
// days 1, 1, 1, 1, 1, 1 and OK is refused until the learner enters days.
constexpr int kNoIntervals[kReviewSteps] = {0, 0, 0, 0, 0, 0};
// The interval dialog's preset (days 2, 5, 10, 30, 60, 100).
constexpr int kPresetIntervals[kReviewSteps] = {1, 3, 5, 20, 30, 40};

// The value of the text's leading decimal number (optional sign), 0 when it
// does not begin with one; held to [low, high] rather than wrapping.
long LeadingNumber(const CString& text, long low, long high);

// The intervals of the INI file: keys "T0".."T5" that are present give the
// value of their leading number, absent ones take `absent` (the schedule in
// force for the review records).
void ReadReviewIntervals(const CString& iniPath, int intervals[kReviewSteps],
                         const int (&absent)[kReviewSteps] = kDefaultIntervals);
void WriteReviewIntervals(const CString& iniPath, const int intervals[kReviewSteps]);

void DaysFromIntervals(const int intervals[kReviewSteps], int days[kReviewSteps]);
void IntervalsFromDays(const int days[kReviewSteps], int intervals[kReviewSteps]);
// From the first review day a: T0 = a - 1, T1 = a, then each the sum of the
// two before it.
void IntervalsFromFirstDay(int firstDay, int intervals[kReviewSteps]);
bool DaysRiseStrictly(const int days[kReviewSteps]);
