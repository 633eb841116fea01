#pragma once
// Failure messages print code-page-936 text as UTF-8. (String literals in the
// tests are compiled to GBK, like the program's.)

#include <ostream>
#include <string>
#include <string_view>

#include "platform/base/CString.h"

// Prints a CString in a failure message as UTF-8 between quotes.
void PrintTo(const CString& s, std::ostream* os);
