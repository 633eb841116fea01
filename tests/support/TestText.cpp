/*
 * Turns GBK strings into readable UTF-8 test output.
 */
#include "tests/support/TestText.h"

#include "platform/base/Encoding.h"

// gtest finds this by argument-dependent lookup on CString.
void PrintTo(const CString& s, std::ostream* os) { *os << '"' << GbkToUtf8(s.view()) << '"'; }
