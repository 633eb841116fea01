#pragma once
// Dates and times of the framework.
//
// COleDateTime holds an OLE date: days since 1899-12-30 00:00 with the time of
// day as the fraction. Before that day the whole part counts days backwards
// while the fraction still counts the time forwards (-1.25 is 1899-12-29
// 06:00), so arithmetic goes through a linear day count. Times are wall-clock
// local times: arithmetic is civil and knows no daylight-saving shifts.
//
// CTime holds seconds since 1970-01-01 UTC and shows them in local time.

#include <ctime>

#include "platform/base/CString.h"
#include "platform/base/Clock.h"
#include "platform/base/WinTypes.h"

using DATE = double;

// ParseDateTime flags.
constexpr DWORD VAR_TIMEVALUEONLY = 0x1;
constexpr DWORD VAR_DATEVALUEONLY = 0x2;

class COleDateTimeSpan {
 public:
  enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

  COleDateTimeSpan() = default;
  COleDateTimeSpan(double days) : m_span(days) {}
  COleDateTimeSpan(long days, int hours, int minutes, int seconds) { SetDateTimeSpan(days, hours, minutes, seconds); }

  void SetDateTimeSpan(long days, int hours, int minutes, int seconds);
  DateTimeSpanStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeSpanStatus status) { m_status = status; }

  // Whole units of the span: the span moved half a second away from zero,
  // then truncated toward zero.
  double GetTotalDays() const;
  double GetTotalHours() const;
  double GetTotalMinutes() const;
  double GetTotalSeconds() const;
  // Components: the days, and the hours (-23..23), minutes and seconds within a day.
  long GetDays() const;
  long GetHours() const;
  long GetMinutes() const;
  long GetSeconds() const;

  operator double() const { return m_span; }
  COleDateTimeSpan operator+(const COleDateTimeSpan& o) const;
  COleDateTimeSpan operator-(const COleDateTimeSpan& o) const;
  COleDateTimeSpan operator-() const;
  COleDateTimeSpan& operator+=(const COleDateTimeSpan& o) { return *this = *this + o; }
  COleDateTimeSpan& operator-=(const COleDateTimeSpan& o) { return *this = *this - o; }
  bool operator==(const COleDateTimeSpan& o) const { return m_span == o.m_span; }
  bool operator!=(const COleDateTimeSpan& o) const { return m_span != o.m_span; }
  bool operator<(const COleDateTimeSpan& o) const { return m_span < o.m_span; }
  bool operator>(const COleDateTimeSpan& o) const { return m_span > o.m_span; }
  bool operator<=(const COleDateTimeSpan& o) const { return m_span <= o.m_span; }
  bool operator>=(const COleDateTimeSpan& o) const { return m_span >= o.m_span; }

  double m_span = 0.0;
  DateTimeSpanStatus m_status = valid;

 private:
  long long WholeSeconds() const;
};

class COleDateTime {
 public:
  enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

  COleDateTime() = default;
  COleDateTime(DATE date) : m_dt(date) {}
  COleDateTime(int year, int month, int day, int hour, int minute, int second) {
    SetDateTime(year, month, day, hour, minute, second);
  }
  COleDateTime(const SYSTEMTIME& time);

  // The local time now, to the second.
  static COleDateTime GetCurrentTime();

  DateTimeStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeStatus status) { m_status = status; }

  // Return 0 on success; an out-of-range value makes the date invalid and returns 1.
  int SetDateTime(int year, int month, int day, int hour, int minute, int second);
  int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
  int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }

  // Components; -1 when the date is not valid. GetDayOfWeek gives 1 for Sunday.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;
  int GetDayOfYear() const;
  bool GetAsSystemTime(SYSTEMTIME& time) const;

  // strftime codes; an invalid date formats as empty text.
  CString Format(const char* format) const;
  // Reads "YYYY-MM-DD HH:MM:SS" (the form Format("%Y-%m-%d %H:%M:%S") writes),
  // the date alone, or the time alone; fields may have fewer digits ("0:0:0"),
  // "/" may separate the date. Anything else makes the date invalid.
  bool ParseDateTime(const char* text, DWORD flags = 0, DWORD locale = 0);

  operator DATE() const { return m_dt; }

  COleDateTime operator+(const COleDateTimeSpan& span) const;
  COleDateTime operator-(const COleDateTimeSpan& span) const;
  COleDateTime& operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
  COleDateTime& operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }
  COleDateTimeSpan operator-(const COleDateTime& other) const;

  bool operator==(const COleDateTime& o) const { return Linear() == o.Linear(); }
  bool operator!=(const COleDateTime& o) const { return !(*this == o); }
  bool operator<(const COleDateTime& o) const { return Linear() < o.Linear(); }
  bool operator>(const COleDateTime& o) const { return Linear() > o.Linear(); }
  bool operator<=(const COleDateTime& o) const { return Linear() <= o.Linear(); }
  bool operator>=(const COleDateTime& o) const { return Linear() >= o.Linear(); }

  DATE m_dt = 0.0;
  DateTimeStatus m_status = valid;

 private:
  struct Parts {
    int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
  };
  // Days since 1899-12-30 counted forwards, time included.
  double Linear() const;
  static DATE FromLinear(double linear);
  bool Split(Parts& parts) const;
};

class CTimeSpan {
 public:
  CTimeSpan() = default;
  CTimeSpan(std::time_t seconds) : m_timeSpan(seconds) {}
  CTimeSpan(long days, int hours, int minutes, int seconds)
      : m_timeSpan(((static_cast<std::time_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds) {}
  LONGLONG GetDays() const { return m_timeSpan / 86400; }
  LONGLONG GetTotalHours() const { return m_timeSpan / 3600; }
  LONGLONG GetTotalMinutes() const { return m_timeSpan / 60; }
  LONGLONG GetTotalSeconds() const { return m_timeSpan; }
  LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
  LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
  LONG GetSeconds() const { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
  bool operator==(const CTimeSpan& o) const { return m_timeSpan == o.m_timeSpan; }
  bool operator<(const CTimeSpan& o) const { return m_timeSpan < o.m_timeSpan; }

  std::time_t m_timeSpan = 0;
};

class CTime {
 public:
  CTime() = default;
  CTime(std::time_t time) : m_time(time) {}
  // A local time; -1 (an invalid time) when the fields are out of range.
  CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
  CTime(const SYSTEMTIME& time) : CTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond) {}

  static CTime GetCurrentTime();
  std::time_t GetTime() const { return m_time; }

  int GetYear() const { return Local().tm_year + 1900; }
  int GetMonth() const { return Local().tm_mon + 1; }
  int GetDay() const { return Local().tm_mday; }
  int GetHour() const { return Local().tm_hour; }
  int GetMinute() const { return Local().tm_min; }
  int GetSecond() const { return Local().tm_sec; }
  int GetDayOfWeek() const { return Local().tm_wday + 1; }

  // strftime codes on the local time, or on UTC.
  CString Format(const char* format) const;
  CString FormatGmt(const char* format) const;

  CTimeSpan operator-(const CTime& o) const { return CTimeSpan(m_time - o.m_time); }
  CTime operator+(const CTimeSpan& s) const { return CTime(m_time + s.m_timeSpan); }
  CTime operator-(const CTimeSpan& s) const { return CTime(m_time - s.m_timeSpan); }
  bool operator==(const CTime& o) const { return m_time == o.m_time; }
  bool operator!=(const CTime& o) const { return m_time != o.m_time; }
  bool operator<(const CTime& o) const { return m_time < o.m_time; }
  bool operator>(const CTime& o) const { return m_time > o.m_time; }
  bool operator<=(const CTime& o) const { return m_time <= o.m_time; }
  bool operator>=(const CTime& o) const { return m_time >= o.m_time; }

  std::time_t m_time = 0;

 private:
  std::tm Local() const;
};

// strftime into a CString.
CString FormatTm(const char* format, const std::tm& tm);
