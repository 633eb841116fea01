/*
 * Implements calendar arithmetic for OLE dates and their spans, and time_t based times on top of
 * the C library. A COleDateTime is built from fields through DaysFromCivil and taken apart again
 * by Split, which the component getters, GetAsSystemTime and Format share. Arithmetic converts the
 * stored value with Linear, works on that, and converts back with FromLinear. Validity travels in
 * a separate status, so each operator has to carry it over to its result. Text output from both
 * date classes ends in FormatTm.
 */
#include "platform/base/DateTime.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr long long kSecondsPerDay = 86400;
// Half a second expressed in days. It is added before truncating, so a span that floating point
// left just under a whole unit still counts as that unit.
constexpr double kHalfSecond = 0.5 / 86400.0;
// Days between 1970-01-01 and 1899-12-30.
constexpr long long kOleEpochOffset = 25569;
// The range of dates the framework accepts: 100-01-01 to 9999-12-31.
constexpr double kMinLinear = -657434.0;
// This bound is exclusive: 2958465 is 9999-12-31, and the times within that day lie between the
// two numbers.
constexpr double kMaxLinear = 2958466.0;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, int m, int d) {
  // The year is taken to start in March, so January and February belong to the year before and the
  // leap day falls at the very end.
  y -= m <= 2;
  // Subtracting 399 first makes the division round down for negative years; eras are blocks of 400
  // years, or 146097 days.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yearOfEra = y - era * 400;
  // 153 days per five months gives the days before a month counted from March. For 1970-01-01 the
  // year is 1969 and the month index 10, so this is 306; the day of the era is then 135080, and 4
  // * 146097 + 135080 - 719468 = 0.
  const long long dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long dayOfEra = z - era * 146097;
  // The three corrections take out the leap days passed so far, so that the division by 365 cannot
  // run over into the next year on the last day of a leap year.
  const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long mp = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  // Undoes the March-based index: 0 to 9 are March to December, 10 and 11 are January and
  // February, which belong to the next calendar year and so add one below.
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// The month is tested before DaysInMonth is called, as that function indexes its table with it
// unchecked.
bool ValidFields(int year, int month, int day, int hour, int minute, int second) {
  return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
         hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

// Reads 1 to maxDigits digits.
bool ReadNumber(const char*& p, int maxDigits, int& value) {
  int n = 0;
  value = 0;
  // Stopping at maxDigits keeps the value small and leaves a surplus digit in place, where the
  // caller's test for a separator or the end refuses it.
  while (n < maxDigits && *p >= '0' && *p <= '9') {
    value = value * 10 + (*p++ - '0');
    ++n;
  }
  return n > 0;
}

void SkipBlanks(const char*& p) {
  while (*p == ' ' || *p == '\t') ++p;
}

}  // namespace

CString FormatTm(const char* format, const std::tm& tm) {
  if (!format || !*format) return CString();
  std::vector<char> buffer(128);
  for (;;) {
    size_t n = std::strftime(buffer.data(), buffer.size(), format, &tm);
    if (n > 0) return CString(std::string(buffer.data(), n));
    // Zero is either an empty result or too small a buffer.
    if (buffer.size() >= 65536) return CString();
    // The buffer grows from 128 by fours up to 131072 bytes; when that try also yields zero the
    // result is empty text.
    buffer.resize(buffer.size() * 4);
  }
}

// ---- COleDateTimeSpan

void COleDateTimeSpan::SetDateTimeSpan(long days, int hours, int minutes, int seconds) {
  // The parts are summed without range checks, so 36 hours is a good way to say 1.5 days and
  // negative parts subtract. The hours and minutes are widened to double first, which keeps large
  // values from overflowing int.
  m_span = days + (static_cast<double>(hours) * 3600 + static_cast<double>(minutes) * 60 + seconds) / kSecondsPerDay;
  m_status = valid;
}

long long COleDateTimeSpan::WholeSeconds() const {
  // The half second goes in the direction of the sign, since the cast truncates toward zero. One
  // hour stored as slightly less than 1/24 thus still gives 3600 and not 3599.
  return static_cast<long long>((m_span + (m_span < 0 ? -kHalfSecond : kHalfSecond)) * kSecondsPerDay);
}

double COleDateTimeSpan::GetTotalDays() const {
  return static_cast<double>(static_cast<long long>(m_span + (m_span < 0 ? -kHalfSecond : kHalfSecond)));
}
double COleDateTimeSpan::GetTotalHours() const {
  return static_cast<double>(static_cast<long long>((m_span + (m_span < 0 ? -kHalfSecond : kHalfSecond)) * 24));
}
double COleDateTimeSpan::GetTotalMinutes() const {
  return static_cast<double>(static_cast<long long>((m_span + (m_span < 0 ? -kHalfSecond : kHalfSecond)) * 24 * 60));
}
double COleDateTimeSpan::GetTotalSeconds() const { return static_cast<double>(WholeSeconds()); }

long COleDateTimeSpan::GetDays() const { return static_cast<long>(WholeSeconds() / kSecondsPerDay); }
// Remainders keep the sign of the span: -1.25 days is -108000 seconds, which splits into -1 day
// and -6 hours.
long COleDateTimeSpan::GetHours() const { return static_cast<long>(WholeSeconds() % kSecondsPerDay / 3600); }
long COleDateTimeSpan::GetMinutes() const { return static_cast<long>(WholeSeconds() % 3600 / 60); }
long COleDateTimeSpan::GetSeconds() const { return static_cast<long>(WholeSeconds() % 60); }

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& o) const {
  COleDateTimeSpan r(m_span + o.m_span);
  // The constructor marks the result valid, so a status other than valid on either side has to be
  // passed on here; null turns into invalid too.
  if (m_status != valid || o.m_status != valid) r.m_status = invalid;
  return r;
}
COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& o) const {
  COleDateTimeSpan r(m_span - o.m_span);
  if (m_status != valid || o.m_status != valid) r.m_status = invalid;
  return r;
}
COleDateTimeSpan COleDateTimeSpan::operator-() const {
  COleDateTimeSpan r(-m_span);
  r.m_status = m_status;
  return r;
}

// ---- COleDateTime

COleDateTime::COleDateTime(const SYSTEMTIME& t) { SetDateTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond); }

// Goes through GetLocalTime, so a replaced wall clock applies here as well. Milliseconds are
// dropped, not rounded.
COleDateTime COleDateTime::GetCurrentTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return COleDateTime(now);
}

double COleDateTime::Linear() const {
  const double whole = std::trunc(m_dt);
  // Turns the backward day count into a forward one: for -1.25 the whole part is -1 and the result
  // is -1 + 0.25 = -0.75. Values from zero up are the same in both forms.
  return m_dt >= 0 ? m_dt : whole + (whole - m_dt);
}

DATE COleDateTime::FromLinear(double linear) {
  const double days = std::floor(linear);
  // The inverse of Linear: -0.75 has the floor -1 and lies 0.25 after it, so it becomes -1 - 0.25
  // = -1.25.
  return days >= 0 ? linear : days - (linear - days);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  if (!ValidFields(year, month, day, hour, minute, second)) {
    m_dt = 0;
    m_status = invalid;
    return 1;
  }
  const long long days = DaysFromCivil(year, month, day) + kOleEpochOffset;
  const double time = (static_cast<double>(hour) * 3600 + minute * 60 + second) / kSecondsPerDay;
  // Before the epoch day the time is subtracted, so that it becomes the size of the fraction while
  // the whole part stays the day.
  m_dt = days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
  m_status = valid;
  return 0;
}

bool COleDateTime::Split(Parts& parts) const {
  if (m_status != valid || !std::isfinite(m_dt)) return false;
  const double linear = Linear();
  if (linear < kMinLinear || linear >= kMaxLinear) return false;
  // The calendar day and the time of day, rounded to the nearest second.
  long long days = static_cast<long long>(std::trunc(m_dt));
  // Rounding hides the error of the binary fraction, but it can reach a full 86400 seconds; that
  // is carried into the next day below so the hour never becomes 24.
  long long seconds = std::llround(std::fabs(m_dt - static_cast<double>(days)) * kSecondsPerDay);
  if (seconds >= kSecondsPerDay) {
    seconds -= kSecondsPerDay;
    ++days;
  }
  CivilFromDays(days - kOleEpochOffset, parts.year, parts.month, parts.day);
  parts.hour = static_cast<int>(seconds / 3600);
  parts.minute = static_cast<int>(seconds % 3600 / 60);
  parts.second = static_cast<int>(seconds % 60);
  // Adding 7 before the second remainder keeps days before the epoch positive. Day 0 gives 13 % 7
  // + 1 = 7, a Saturday when Sunday is 1.
  parts.dayOfWeek = static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;  // 1899-12-30 was a Saturday
  parts.dayOfYear = static_cast<int>(DaysFromCivil(parts.year, parts.month, parts.day) - DaysFromCivil(parts.year, 1, 1)) + 1;
  return true;
}

int COleDateTime::GetYear() const { Parts p; return Split(p) ? p.year : -1; }
int COleDateTime::GetMonth() const { Parts p; return Split(p) ? p.month : -1; }
int COleDateTime::GetDay() const { Parts p; return Split(p) ? p.day : -1; }
int COleDateTime::GetHour() const { Parts p; return Split(p) ? p.hour : -1; }
int COleDateTime::GetMinute() const { Parts p; return Split(p) ? p.minute : -1; }
int COleDateTime::GetSecond() const { Parts p; return Split(p) ? p.second : -1; }
int COleDateTime::GetDayOfWeek() const { Parts p; return Split(p) ? p.dayOfWeek : -1; }
int COleDateTime::GetDayOfYear() const { Parts p; return Split(p) ? p.dayOfYear : -1; }

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& t) const {
  Parts p;
  if (!Split(p)) return false;
  t.wYear = static_cast<WORD>(p.year);
  t.wMonth = static_cast<WORD>(p.month);
  t.wDay = static_cast<WORD>(p.day);
  t.wDayOfWeek = static_cast<WORD>(p.dayOfWeek - 1);
  t.wHour = static_cast<WORD>(p.hour);
  t.wMinute = static_cast<WORD>(p.minute);
  t.wSecond = static_cast<WORD>(p.second);
  t.wMilliseconds = 0;
  return true;
}

CString COleDateTime::Format(const char* format) const {
  Parts p;
  if (!Split(p)) return CString();
  std::tm tm{};
  tm.tm_year = p.year - 1900;
  tm.tm_mon = p.month - 1;
  tm.tm_mday = p.day;
  tm.tm_hour = p.hour;
  tm.tm_min = p.minute;
  tm.tm_sec = p.second;
  tm.tm_wday = p.dayOfWeek - 1;
  tm.tm_yday = p.dayOfYear - 1;
  return FormatTm(format, tm);
}

bool COleDateTime::ParseDateTime(const char* text, DWORD flags, DWORD /*locale*/) {
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
  const char* p = text ? text : "";
  SkipBlanks(p);
  bool ok = true;
  bool haveDate = false, haveTime = false;
  // A date starts with a number followed by "-" or "/"; a time with one followed by ":".
  const char* start = p;
  // The first number is only a guess at a year. In "12:30" it is followed by ":", so the position
  // is rewound and the same digits are read again as an hour.
  int first = 0;
  if (ReadNumber(p, 4, first) && (*p == '-' || *p == '/')) {
    const char separator = *p++;
    year = first;
    ok = ReadNumber(p, 2, month) && *p++ == separator && ReadNumber(p, 2, day);
    haveDate = true;
    if (ok && (*p == ' ' || *p == '\t')) {
      SkipBlanks(p);
      start = p;
    } else {
      // Without a blank after the date no time may follow; clearing start skips the time part, and
      // leftover text then fails the end-of-text test.
      start = nullptr;
    }
  } else {
    p = start;
  }
  if (ok && start && *p) {
    p = start;
    ok = ReadNumber(p, 2, hour) && *p++ == ':' && ReadNumber(p, 2, minute);
    if (ok && *p == ':') {
      ++p;
      ok = ReadNumber(p, 2, second);
    }
    haveTime = true;
  }
  if (ok) {
    SkipBlanks(p);
    ok = *p == '\0' && (haveDate || haveTime);
  }
  // The flags are applied before SetDateTime checks ranges, so the part being discarded is not
  // range-checked. Dropping the date means using 1899-12-30, day zero.
  if (ok && (flags & VAR_DATEVALUEONLY)) hour = minute = second = 0;
  if (ok && (flags & VAR_TIMEVALUEONLY)) {
    year = 1899;
    month = 12;
    day = 30;
  }
  if (!ok || SetDateTime(year, month, day, hour, minute, second) != 0) {
    m_dt = 0;
    m_status = invalid;
    return false;
  }
  return true;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const {
  // Adding on the linear count is what makes early dates work: -1.25 plus half a day is -0.75 +
  // 0.5 = -0.25, stored as -1.75, 18:00 on the same day.
  COleDateTime r(FromLinear(Linear() + span.m_span));
  if (m_status != valid || span.m_status != COleDateTimeSpan::valid) r.m_status = invalid;
  return r;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const {
  COleDateTime r(FromLinear(Linear() - span.m_span));
  if (m_status != valid || span.m_status != COleDateTimeSpan::valid) r.m_status = invalid;
  return r;
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const {
  COleDateTimeSpan r(Linear() - other.Linear());
  if (m_status != valid || other.m_status != valid) r.m_status = COleDateTimeSpan::invalid;
  return r;
}

// ---- CTime

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = dst;
  // The fields are checked first because mktime would silently normalise them, turning February 30
  // into a day in March. A dst of -1 lets mktime work out whether daylight saving applies.
  m_time = ValidFields(year < 100 ? 100 : year, month, day, hour, minute, second) ? mktime(&tm) : -1;
}

CTime CTime::GetCurrentTime() {
  std::int64_t ms = WallClockMilliseconds();
  // Rounds down for times before 1970 as well: -1 ms becomes (-1 - 999) / 1000 = -1, not 0.
  return CTime(static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000));
}

std::tm CTime::Local() const {
  std::tm tm{};
  std::time_t t = m_time;
  localtime_r(&t, &tm);
  return tm;
}

CString CTime::Format(const char* format) const { return FormatTm(format, Local()); }

CString CTime::FormatGmt(const char* format) const {
  std::tm tm{};
  std::time_t t = m_time;
  gmtime_r(&t, &tm);
  return FormatTm(format, tm);
}
