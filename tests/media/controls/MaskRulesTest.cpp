// The formula box's rules as tables: the template's characters kept in
// order, and the mask with the operators' placement.

#include <gtest/gtest.h>

#include "media/controls/Maskedit.h"
#include "tests/support/TestText.h"

namespace {

TEST(MaskRules, RequiredCharactersStayInOrder) {
  struct Case {
    const char* text;
    int start, end;
    const char* replacement;
    const char* required;
    bool keeps;
  };
  const Case cases[] = {
      {"", 0, 0, "", "()=", true},             // an empty text always passes
      {"(1)=2", 1, 2, "", "()=", true},        // the digit may go
      {"(1)=2", 2, 3, "", "()=", false},       // the ")" may not
      {"(1)=2", 0, 5, "x", "()=", false},      // nor everything
      {"(1)=2", 0, 1, "(", "()=", true},       // replaced by itself
      {"a=b", 1, 2, "==", "=", true},
      {"a=b", 2, 9, "", "=", false},           // a selection outside the text
      {"a=b", 2, 1, "", "=", false},
      {"x猫=", 1, 3, "", "猫=", false},        // a double-byte required character
      {"x猫=", 0, 1, "", "猫=", true},
      {")(", 0, 0, "", "()", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " [" << c.start << "," << c.end << ") " << c.replacement);
    EXPECT_EQ(CMaskedit::KeepsRequired(c.text, c.start, c.end, c.replacement, c.required), c.keeps);
  }
}

TEST(MaskRules, MaskAndOperatorPlacement) {
  const char* digits = "0123456789+-*/^()=";
  struct Case {
    const char* text;
    int start, end;
    const char* ch;
    const char* mask;
    bool allowed;
  };
  const Case cases[] = {
      {"12", 0, 0, "x", "", true},       // no mask: anything
      {"12", 1, 1, "x", digits, false},  // not in the mask
      {"12", 1, 1, "5", digits, true},   // a non-operator in the mask
      {"", 0, 0, "+", digits, true},     // an empty text takes anything in the mask
      {"12", 0, 0, "+", digits, false},  // at the start only "("
      {"12", 0, 0, "(", digits, true},
      {"12", 2, 2, "(", digits, false},  // at the end only ")"
      {"(12", 3, 3, ")", digits, true},
      {"(12)", 4, 4, ")", digits, false},  // at the end, yet closing nothing
      {"12", 2, 2, ")", digits, false},  // ")" with no "(" open
      {"1+2", 2, 2, "-", digits, false},  // after "+" only "("
      {"1+2", 2, 2, "(", digits, true},
      {"(1)2", 3, 3, "+", digits, true},  // after ")" any operator but "("
      {"(1)2", 3, 3, "(", digits, false},
      {"1(2", 1, 1, ")", digits, false},  // ")" before "("
      {"1+2", 1, 1, "*", digits, false},  // an operator before an operator
      {"1(2", 1, 1, "*", digits, true},   // but before "("
      {"((1+2)", 3, 3, ")", digits, true},
      {"(1+2)", 2, 2, ")", digits, false},  // one ")" too many
      {"1猫2", 1, 1, "+", digits, true},  // a double-byte neighbour is no operator
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " [" << c.start << "," << c.end << ") " << c.ch);
    EXPECT_EQ(CMaskedit::PassesMask(c.text, c.start, c.end, c.ch, c.mask), c.allowed);
  }
}

}  // namespace
