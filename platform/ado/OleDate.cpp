#include "platform/ado/OleDate.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace ado {
namespace {

constexpr long long kSecondsPerDay = 86400;

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

const long long kEpochDays = DaysFromCivil(1899, 12, 30);

bool IsLeap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(long long y, unsigned m) {
  static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Splits "12:30:5" style or "2010-1-2" style text into numbers; false on any
// other character or an empty field.
bool SplitNumbers(std::string_view text, char separator, std::vector<long long>& out) {
  out.clear();
  long long value = 0;
  int digits = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (++digits > 9) return false;
      value = value * 10 + (c - '0');
    } else if (c == separator) {
      if (digits == 0) return false;
      out.push_back(value);
      value = 0;
      digits = 0;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  out.push_back(value);
  return true;
}

}  // namespace

std::string FormatDate(DATE date) {
  if (!std::isfinite(date) || std::fabs(date) > 3e6) return std::string();
  // The whole part counts days and the fraction is the time of day, also for
  // dates before 1899 (-1.25 is 29 December 1899, 06:00).
  double whole = std::trunc(date);
  long long seconds = static_cast<long long>(whole) * kSecondsPerDay +
                      std::llround(std::fabs(date - whole) * kSecondsPerDay);
  long long days = seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
  long long inDay = seconds - days * kSecondsPerDay;
  long long y;
  unsigned m, d;
  CivilFromDays(days + kEpochDays, y, m, d);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02lld:%02lld:%02lld", y, m, d, inDay / 3600,
                inDay / 60 % 60, inDay % 60);
  return text;
}

std::optional<DATE> ParseDate(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;

  std::string_view datePart = text, timePart;
  size_t blank = text.find(' ');
  if (blank != std::string_view::npos) {
    datePart = text.substr(0, blank);
    timePart = text.substr(blank + 1);
    while (!timePart.empty() && timePart.front() == ' ') timePart.remove_prefix(1);
  } else if (text.find(':') != std::string_view::npos) {
    datePart = {};
    timePart = text;
  }

  long long y = 1899;
  unsigned m = 12, d = 30;
  std::vector<long long> n;
  if (!datePart.empty()) {
    char sep = datePart.find('-') != std::string_view::npos ? '-' : '/';
    if (!SplitNumbers(datePart, sep, n) || n.size() != 3) return std::nullopt;
    if (sep == '/' && n[0] <= 12 && n[2] > 31) {  // month/day/year
      y = n[2], m = static_cast<unsigned>(n[0]), d = static_cast<unsigned>(n[1]);
    } else {
      y = n[0], m = static_cast<unsigned>(n[1]), d = static_cast<unsigned>(n[2]);
    }
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return std::nullopt;
  }
  long long seconds = 0;
  if (!timePart.empty()) {
    if (!SplitNumbers(timePart, ':', n) || n.size() < 2 || n.size() > 3) return std::nullopt;
    long long s = n.size() == 3 ? n[2] : 0;
    if (n[0] > 23 || n[1] > 59 || s > 59) return std::nullopt;
    seconds = n[0] * 3600 + n[1] * 60 + s;
  }
  long long days = DaysFromCivil(y, m, d) - kEpochDays;
  double fraction = static_cast<double>(seconds) / kSecondsPerDay;
  return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

}  // namespace ado
