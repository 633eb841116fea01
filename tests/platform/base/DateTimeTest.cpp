/*
 * Checks calendar arithmetic on OLE day numbers and on CTime: conversion to and from text and
 * fields, refusal of impossible dates, and spans added and subtracted. OLE numbers count days from
 * 1899-12-30, and in negative ones the fraction still runs forward from midnight, so before that
 * day the numbers do not grow evenly with time. Several cases would fail if the code did plain
 * arithmetic on m_dt. A bad value is carried as an invalid status, which formats to empty text and
 * survives an addition.
 */
#include "platform/base/DateTime.h"

#include <gtest/gtest.h>

#include "tests/support/TestText.h"

namespace {

const char kForm[] = "%Y-%m-%d %H:%M:%S";

TEST(COleDateTime, OleDateNumbers) {
  struct Case {
    double date;
    const char* text;
    // Runs from 1 for Sunday to 7 for Saturday; day 0 was a Saturday.
    int dayOfWeek;
  } cases[] = {
      {0.0, "1899-12-30 00:00:00", 7},
      {2.25, "1900-01-01 06:00:00", 2},
      {-1.25, "1899-12-29 06:00:00", 6},   // whole days back, time forward
      {-0.5, "1899-12-30 12:00:00", 7},
      {45292.5, "2024-01-01 12:00:00", 2},
      {60.0, "1900-02-28 00:00:00", 4},
      {61.0, "1900-03-01 00:00:00", 5},    // 1900 is not a leap year
      {45351.99999999, "2024-03-01 00:00:00", 6},  // rounds to the next second
      {2958465.0, "9999-12-31 00:00:00", 6},
      {-657434.0, "100-01-01 00:00:00", 6},
  };
  for (const auto& c : cases) {
    COleDateTime t(c.date);
    EXPECT_EQ(t.Format(kForm), c.text) << c.date;
    EXPECT_EQ(t.GetDayOfWeek(), c.dayOfWeek) << c.date;
    COleDateTime back;
    ASSERT_TRUE(back.ParseDateTime(c.text)) << c.text;
    // The tolerance of 1e-6 days, about 0.09 s, leaves room for 45351.99999999, whose text was
    // rounded up by just under a millisecond.
    EXPECT_NEAR((back - t).m_span, 0.0, 1e-6) << c.text;
  }
  COleDateTime t(1900, 1, 1, 6, 0, 0);
  EXPECT_DOUBLE_EQ(t.m_dt, 2.25);
  EXPECT_EQ(t.GetDayOfYear(), 1);
  EXPECT_EQ(COleDateTime(2024, 12, 31, 0, 0, 0).GetDayOfYear(), 366);
}

TEST(COleDateTime, InvalidDates) {
  struct Case {
    int y, mo, d, h, mi, s;
  } cases[] = {
      {2023, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {2024, 0, 1, 0, 0, 0}, {2024, 4, 31, 0, 0, 0},
      {99, 1, 1, 0, 0, 0},    {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, -1},
  };
  for (const auto& c : cases) {
    COleDateTime t;
    // SetDateTime returns 1 on failure, the reverse of ParseDateTime, which returns true on
    // success.
    EXPECT_EQ(t.SetDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s), 1);
    EXPECT_EQ(t.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(t.Format(kForm), "");
    EXPECT_EQ(t.GetYear(), -1);
  }
  EXPECT_EQ(COleDateTime(3e7).Format(kForm), "");  // beyond year 9999
}

TEST(COleDateTime, ParsesTheTextFormItWrites) {
  struct Case {
    const char* text;
    const char* formatted;  // null when the text must be refused
  } cases[] = {
      {"2024-02-29 23:59:59", "2024-02-29 23:59:59"},
      {"2024-03-05", "2024-03-05 00:00:00"},
      {"2024-03-05 0:0:0", "2024-03-05 00:00:00"},  // what "%Y-%m-%d 0:0:0" writes
      {"  2024/3/5 7:08  ", "2024-03-05 07:08:00"},
      {"12:30:15", "1899-12-30 12:30:15"},
      {"2024-13-01", nullptr},
      {"2023-02-29 10:00:00", nullptr},
      {"2024-01-02 25:00:00", nullptr},
      {"2024-01-02 10", nullptr},
      {"2024-01-02x", nullptr},
      {"2024-01/02", nullptr},
      {"abc", nullptr},
      {"", nullptr},
      {"0", nullptr},
  };
  for (const auto& c : cases) {
    // Starting from a valid date shows that the invalid status after a refused text was set by the
    // parse.
    COleDateTime t(100.0);
    const bool ok = t.ParseDateTime(c.text);
    EXPECT_EQ(ok, c.formatted != nullptr) << c.text;
    if (c.formatted) {
      EXPECT_EQ(t.GetStatus(), COleDateTime::valid) << c.text;
      EXPECT_EQ(t.Format(kForm), c.formatted) << c.text;
    } else {
      EXPECT_EQ(t.GetStatus(), COleDateTime::invalid) << c.text;
    }
  }
  COleDateTime dateOnly;
  ASSERT_TRUE(dateOnly.ParseDateTime("2024-03-05 10:11:12", VAR_DATEVALUEONLY));
  EXPECT_EQ(dateOnly.Format(kForm), "2024-03-05 00:00:00");
  EXPECT_EQ(COleDateTime(2024, 3, 5, 10, 11, 12).Format("%Y年%m月%d日 %A %j"), "2024年03月05日 Tuesday 065");
}

TEST(COleDateTime, SpansAndCivilArithmetic) {
  COleDateTime study(2024, 2, 27, 20, 0, 0);
  COleDateTime next = study + COleDateTimeSpan(3, 0, 0, 0);
  EXPECT_EQ(next.Format(kForm), "2024-03-01 20:00:00");
  EXPECT_EQ((next - study).GetDays(), 3);
  EXPECT_EQ((next - COleDateTimeSpan(1, 2, 3, 4)).Format(kForm), "2024-02-29 17:56:56");

  // Whole units: the span moved half a second away from zero, truncated.
  struct Case {
    COleDateTimeSpan span;
    // hours and minutes are totals over the whole span; the last four are the parts left after
    // larger units. Minus 90 minutes has a total of -90 but parts of -1 hour and -30 minutes, both
    // carrying the sign.
    double hours;
    double minutes;
    long days, hourPart, minutePart, secondPart;
  } cases[] = {
      {COleDateTimeSpan(1, 23, 59, 59), 47, 2879, 1, 23, 59, 59},
      {COleDateTimeSpan(2.0 - 0.4 / 86400), 48, 2880, 2, 0, 0, 0},
      {COleDateTimeSpan(-1.5 / 24), -1, -90, 0, -1, -30, 0},
      {COleDateTimeSpan(0, 0, 0, 0), 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.span.GetTotalHours(), c.hours) << c.span.m_span;
    EXPECT_EQ(c.span.GetTotalMinutes(), c.minutes) << c.span.m_span;
    EXPECT_EQ(c.span.GetDays(), c.days) << c.span.m_span;
    EXPECT_EQ(c.span.GetHours(), c.hourPart) << c.span.m_span;
    EXPECT_EQ(c.span.GetMinutes(), c.minutePart) << c.span.m_span;
    EXPECT_EQ(c.span.GetSeconds(), c.secondPart) << c.span.m_span;
  }

  // Across the start of the OLE calendar, where the numbers stop being linear.
  COleDateTime before(-1.25);  // 1899-12-29 06:00
  // One day after 1899-12-29 06:00 is 1899-12-30 06:00, stored as 0.25; adding the raw numbers
  // would give -0.25.
  EXPECT_DOUBLE_EQ((before + COleDateTimeSpan(1.0)).m_dt, 0.25);
  // Subtracting the raw numbers would give 1.5 days instead of 1.
  EXPECT_DOUBLE_EQ((COleDateTime(0.25) - before).m_span, 1.0);
  EXPECT_DOUBLE_EQ((COleDateTime(0.25) - COleDateTimeSpan(2.5)).m_dt, -3.75);  // 1899-12-27 18:00
  EXPECT_LT(before, COleDateTime(0.0));
  EXPECT_LT(COleDateTime(-3.75), before);
  // 06:00 is -1.25 and 18:00 is -1.75, so the later time has the smaller number and a raw
  // comparison would be reversed.
  EXPECT_LT(before, COleDateTime(-1.75));  // the same day, later

  COleDateTime invalid;
  invalid.SetStatus(COleDateTime::invalid);
  EXPECT_EQ((invalid + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
}

TEST(CTime, LocalFieldsAndSpans) {
  CTime t(2024, 3, 5, 10, 11, 12);
  EXPECT_EQ(t.Format(kForm), "2024-03-05 10:11:12");
  EXPECT_EQ(t.GetDayOfWeek(), 3);
  CTime later = t + CTimeSpan(1, 2, 0, 0);
  EXPECT_EQ((later - t).GetTotalHours(), 26);
  EXPECT_EQ((later - t).GetHours(), 2);
  // A day that does not exist gives -1 and is not rolled over to 1 March.
  EXPECT_EQ(CTime(2024, 2, 30, 0, 0, 0).GetTime(), -1);
}

}  // namespace
