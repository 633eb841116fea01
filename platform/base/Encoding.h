#pragma once
// Conversions between the program's code-page-936 text and Unicode, made only
// at the edges: glyphs, file names, database text, typed text, terminal output.
// GB18030 is used as the superset that also maps the user-defined area.
// Bytes that do not convert become U+FFFD (to Unicode) or "?" (to GBK).

#include <string>
#include <string_view>

std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);
std::u32string GbkToUtf32(std::string_view gbk);

// True when every byte sequence of the text converts from GB18030.
bool IsValidGbk(std::string_view gbk);
// True when the text is UTF-8 throughout.
bool IsValidUtf8(std::string_view utf8);
