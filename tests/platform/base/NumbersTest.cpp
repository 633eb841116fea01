/*
 * Checks the conversion of text to numbers and the random generator against fixed results. Each
 * conversion rule is a table row that a loop feeds to the functions under test, so one row fails
 * without hiding the others. The random tests rely on srand running before rand and on each thread
 * keeping its own generator state.
 */
#include "platform/base/Numbers.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(Numbers, LeadingNumberRule) {
  struct Case {
    const char* text;
    // Values outside the range of int are clamped to its ends: "2147483648" reads as 2147483647.
    // The lowest value is written as -2147483647 - 1 because the literal 2147483648 does not fit
    // an int.
    int value;
  } cases[] = {
      {"42", 42},          {"  \t-17abc", -17},   {"+8", 8},
      {"", 0},             {"abc", 0},            {"- 5", 0},
      {"12.9", 12},        {"0x1F", 0},           {"\xC4\xE3" "12", 0},
      {"2147483647", 2147483647},                 {"2147483648", 2147483647},
      {"-2147483648", -2147483647 - 1},           {"-99999999999999999999", -2147483647 - 1},
      {"99999999999999999999999", 2147483647},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(atoi(CString(c.text)), c.value) << c.text;
    EXPECT_EQ(atol(CString(c.text)), c.value) << c.text;
    // The non-const data() gives a char*, so a plain writable buffer is tried besides CString.
    std::string buffer(c.text);
    EXPECT_EQ(atoi(buffer.data()), c.value) << c.text;
  }
}

TEST(Numbers, FloatsReadInTheCLocale) {
  EXPECT_DOUBLE_EQ(atof(CString(" 1.5xyz")), 1.5);
  EXPECT_DOUBLE_EQ(atof(CString("-2.25e2")), -225.0);
  EXPECT_DOUBLE_EQ(atof(CString("abc")), 0.0);
  EXPECT_DOUBLE_EQ(atof(CString("")), 0.0);
  // Decimal digits only, as on Windows: no hexadecimal, infinity or NaN.
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"nan", 0.0},   {"inf", 0.0},       {"-infinity", 0.0}, {"0x10", 0.0},  {"0x1p3", 0.0},
               {".5", 0.5},    {"-.25e1x", -2.5},  {"1e", 1.0},        {"1e+", 1.0},   {"2E-1", 0.2},
               {"-.e1", 0.0},  {"\t+7.", 7.0},     {"12abc", 12.0}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(atof(CString(c.text)), c.value) << c.text;
    EXPECT_DOUBLE_EQ(LeadingDouble(c.text), c.value) << c.text;
  }
}

TEST(Random, DrawsTheWindowsSequence) {
  srand(1);
  std::vector<int> drawn;
  for (int i = 0; i < 5; ++i) drawn.push_back(rand());
  EXPECT_EQ(drawn, (std::vector<int>{41, 18467, 6334, 26500, 19169}));
  EXPECT_EQ(RAND_MAX, 32767);
  srand(12345);
  int first = rand();
  srand(12345);
  EXPECT_EQ(rand(), first);
}

TEST(Random, EachThreadStartsFromSeedOne) {
  srand(999);
  rand();
  int other = -1;
  // The seed 999 set above must not reach this thread, whose first draw is the 41 of seed 1.
  std::thread t([&] { other = rand(); });
  t.join();
  EXPECT_EQ(other, 41);
}
