/*
 * Reads and stores the review intervals and converts between them and review days. The two
 * conversions are running sums and differences, so each undoes the other. They accept days in any
 * order; DaysRiseStrictly is the separate test for that.
 */
#include "accounts/ReviewSchedule.h"

#include <climits>

#include "platform/base/Profile.h"

long LeadingNumber(const CString& text, long low, long high) {
  const char* p = text;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // Digits stop counting once the value has passed the limit, so a long run of them cannot
    // overflow. With high 32767, "9999999" stops growing at 99999 and is then held to 32767.
    if (value <= high + 1LL) value = value * 10 + (*p - '0');
  }
  if (negative) value = -value;
  if (value > high) value = high;
  if (value < low) value = low;
  return static_cast<long>(value);
}

void ReadReviewIntervals(const CString& iniPath, int intervals[kReviewSteps], const int (&absent)[kReviewSteps]) {
  for (int n = 0; n < kReviewSteps; ++n) {
    intervals[n] = absent[n];
    CString key;
    key.Format("T%d", n);
    char buffer[64] = {};
    GetPrivateProfileStringA("EBHS", key, "<none>", buffer, sizeof buffer, iniPath);
    if (CString(buffer) != "<none>") intervals[n] = static_cast<int>(LeadingNumber(buffer, INT_MIN, INT_MAX));
  }
}

void WriteReviewIntervals(const CString& iniPath, const int intervals[kReviewSteps]) {
  for (int n = 0; n < kReviewSteps; ++n) {
    CString key, value;
    key.Format("T%d", n);
    value.Format("%d", intervals[n]);
    WritePrivateProfileStringA("EBHS", key, value, iniPath);
  }
}

void DaysFromIntervals(const int intervals[kReviewSteps], int days[kReviewSteps]) {
  days[0] = intervals[0] + 1;
  for (int n = 1; n < kReviewSteps; ++n) days[n] = days[n - 1] + intervals[n];
}

void IntervalsFromDays(const int days[kReviewSteps], int intervals[kReviewSteps]) {
  intervals[0] = days[0] - 1;
  for (int n = 1; n < kReviewSteps; ++n) intervals[n] = days[n] - days[n - 1];
}

// A first day of 2 gives 1, 2, 3, 5, 8, 13, the default schedule.
void IntervalsFromFirstDay(int firstDay, int intervals[kReviewSteps]) {
  intervals[0] = firstDay - 1;
  intervals[1] = firstDay;
  for (int n = 2; n < kReviewSteps; ++n) intervals[n] = intervals[n - 1] + intervals[n - 2];
}

bool DaysRiseStrictly(const int days[kReviewSteps]) {
  for (int n = 1; n < kReviewSteps; ++n) {
    if (days[n] <= days[n - 1]) return false;
  }
  return true;
}
