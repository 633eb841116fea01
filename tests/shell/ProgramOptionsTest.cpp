// The program's own options and what it leaves to the framework.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/ProgramOptions.h"

namespace {

// Feeds whole argument lists to ParseProgramOptions, first ones it must accept, then ones it must
// refuse. Arguments that are not its own, here lesson.qmd and /x, come out in frameworkArgs in the
// order given.
TEST(ProgramOptions, OwnOptionsAreTakenOut) {
  ProgramOptions o;
  std::string error;
  ASSERT_TRUE(ParseProgramOptions({"lesson.qmd", "--headless", "--script", "s.txt", "/x", "--log", "l.txt",
                                   "--seed", "4294967295"},
                                  &o, &error));
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.scriptPath, "s.txt");
  EXPECT_EQ(o.logPath, "l.txt");
  ASSERT_TRUE(o.seed.has_value());
  EXPECT_EQ(*o.seed, 4294967295u);
  EXPECT_EQ(o.frameworkArgs, std::vector<std::string>({"lesson.qmd", "/x"}));

  // The same object is filled again: an empty list must clear the headless flag and the seed left
  // by the first call.
  ASSERT_TRUE(ParseProgramOptions({}, &o, &error));
  EXPECT_FALSE(o.headless);
  EXPECT_FALSE(o.seed.has_value());
}

TEST(ProgramOptions, BadOptionsAreRefusedWithAReason) {
  // A seed must be wholly a number within 32 bits; 4294967296 is one more than the largest
  // accepted above.
  const std::vector<std::vector<std::string>> bad = {
      {"--script"}, {"--headless", "--log"}, {"--seed", "x"}, {"--seed", "-1"}, {"--seed", "4294967296"},
      {"--seed", "12abc"}, {"--seed", ""},
  };
  for (const auto& args : bad) {
    ProgramOptions o;
    std::string error;
    EXPECT_FALSE(ParseProgramOptions(args, &o, &error)) << args.back();
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
