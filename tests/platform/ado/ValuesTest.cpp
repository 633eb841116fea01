/*
 * Pins down how database values change form: dates to and from text, variants to numbers, dates
 * and strings, and connection strings to a data source and password. The date table runs each
 * value through FormatDate, ParseDate and FormatDate again, so both directions must agree. The
 * variant tests expect the same date text, so a change to the stored form shows up there too.
 */
#include <gtest/gtest.h>

#include "platform/ado/Ado.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/OleDate.h"
#include "tests/support/TestText.h"

namespace {

TEST(OleDate, FormatsAndReadsBackTheStoredForm) {
  struct Case {
    DATE date;
    const char* text;
  } cases[] = {
      {0.0, "1899-12-30 00:00:00"},
      {1.0, "1899-12-31 00:00:00"},
      {-1.25, "1899-12-29 06:00:00"},  // the fraction is the time also before 1899
      {2.0 + 0.5, "1900-01-01 12:00:00"},
      {40506.0 + 9.5 / 24, "2010-11-24 09:30:00"},
      {36585.0, "2000-02-29 00:00:00"},
      {2958465.0 + 86399.0 / 86400, "9999-12-31 23:59:59"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ado::FormatDate(c.date), c.text);
    auto back = ado::ParseDate(c.text);
    ASSERT_TRUE(back.has_value()) << c.text;
    EXPECT_EQ(ado::FormatDate(*back), c.text);
    // The text comparison sees whole seconds only. This bound of 1e-9 days, under a tenth of a
    // millisecond, also checks the number itself, including the sign and fraction of -1.25.
    EXPECT_NEAR(*back, c.date, 1e-9) << c.text;
  }
  // Rounding to the second may carry into the next day.
  EXPECT_EQ(ado::FormatDate(1.0 - 0.1 / 86400), "1899-12-31 00:00:00");
}

TEST(OleDate, ReadsTheFormsOfJetLiteralsAndRefusesOthers) {
  EXPECT_EQ(ado::FormatDate(*ado::ParseDate("2010-11-24 0:0:0")), "2010-11-24 00:00:00");
  EXPECT_EQ(ado::FormatDate(*ado::ParseDate(" 2010-1-2 3:4 ")), "2010-01-02 03:04:00");
  EXPECT_EQ(ado::FormatDate(*ado::ParseDate("2010/11/24")), "2010-11-24 00:00:00");
  // A time alone falls on day zero, 1899-12-30, so the value is just the fraction 9.5/24.
  EXPECT_EQ(ado::FormatDate(*ado::ParseDate("9:30:00")), "1899-12-30 09:30:00");
  // Out-of-range parts are refused rather than carried over (hour 24 does not become the next
  // day), and "1.5" is not taken as a day number.
  for (const char* bad : {"", "2010-02-30", "2010-13-01", "2010-11-24 24:00:00", "2010-11-24 9:60", "apple",
                          "2010-11-24x", "2010--24", "1.5"}) {
    EXPECT_FALSE(ado::ParseDate(bad).has_value()) << bad;
  }
}

TEST(Variant, ConvertsBetweenTypesAsFieldsNeed) {
  EXPECT_EQ(static_cast<short>(_variant_t("20")), 20);
  EXPECT_EQ(static_cast<short>(_variant_t(" 12abc")), 12);  // leading-number rule
  EXPECT_EQ(static_cast<short>(_variant_t::Null()), 0);
  EXPECT_EQ(static_cast<short>(_variant_t(2.5)), 2);  // halves to even
  EXPECT_EQ(static_cast<long>(_variant_t(static_cast<short>(-7))), -7);
  // 40000 is above 32767, the largest short, so the conversion throws instead of wrapping to a
  // negative number.
  EXPECT_THROW((void)static_cast<short>(_variant_t(40000)), _com_error);

  _variant_t date(40506.0 + 9.5 / 24, VT_DATE);
  EXPECT_EQ(date.vt, VT_DATE);
  EXPECT_STREQ(static_cast<_bstr_t>(date), "2010-11-24 09:30:00");
  _variant_t fromText("2010-11-24 09:30:00");
  fromText.ChangeType(VT_DATE);
  EXPECT_DOUBLE_EQ(fromText.date, date.date);
  _variant_t notADate("tomorrow");
  EXPECT_THROW(notADate.ChangeType(VT_DATE), _com_error);
}

TEST(Variant, VariantToCStringGivesEmptyForEmptyAndNull) {
  struct Case {
    _variant_t value;
    const char* text;
  } cases[] = {
      {_variant_t(), ""},
      {_variant_t::Null(), ""},
      {_variant_t("单词"), "单词"},
      {_variant_t(static_cast<short>(-32768)), "-32768"},
      {_variant_t(3709), "3709"},
      {_variant_t(2.25), "2.25"},
      {_variant_t(40506.75, VT_DATE), "2010-11-24 18:00:00"},
      {_variant_t(true), "True"},
  };
  for (const Case& c : cases) EXPECT_EQ(VariantToCString(c.value), CString(c.text));
}

TEST(ConnectionString, TakesDataSourceAndPasswordAndIgnoresTheRest) {
  auto s = ado::ParseConnectionString(
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\\zaz\\wordlib.mdb;Jet OLEDB:Database Password=4873quivadren");
  EXPECT_EQ(s.dataSource, "\\zaz\\wordlib.mdb");
  EXPECT_EQ(s.password, "4873quivadren");
  s = ado::ParseConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\\zaz\\qmuser_张三.mdb;");
  EXPECT_EQ(s.dataSource, "\\zaz\\qmuser_张三.mdb");
  EXPECT_EQ(s.password, "");
  // Keys match in any case and with spaces around them. Quotes let a value hold a semicolon, and a
  // doubled quote inside them stands for one.
  s = ado::ParseConnectionString(" data source = 'a;b.mdb' ; JET OLEDB:DATABASE PASSWORD=\"p\"\"w\";User ID=x");
  EXPECT_EQ(s.dataSource, "a;b.mdb");
  EXPECT_EQ(s.password, "p\"w");
}

}  // namespace
