#include "platform/base/Numbers.h"

#include <locale.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

bool IsBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

thread_local std::uint32_t t_randState = 1;

}  // namespace

int LeadingInt(const char* text) {
  if (!text) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (IsBlank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Accumulate the magnitude, stopping once it is past the 32-bit range.
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (value <= limit) value = value * 10 + (*p - '0');
  }
  if (value > limit) value = limit;
  return static_cast<int>(negative ? -value : value);
}

// Windows reads [blanks][sign]digits[.digits][(e|E)[sign]digits] and nothing
// else: no hexadecimal form, no "inf" or "nan". The decimal part is cut out
// first so that the C library never sees the forms it would also accept.
double LeadingDouble(const char* text) {
  if (!text) return 0.0;
  const char* p = text;
  while (IsBlank(static_cast<unsigned char>(*p))) ++p;
  const char* start = p;
  auto digits = [&p] {
    const char* from = p;
    while (*p >= '0' && *p <= '9') ++p;
    return p - from;
  };
  if (*p == '+' || *p == '-') ++p;
  auto mantissa = digits();
  if (*p == '.') {
    ++p;
    mantissa += digits();
  }
  if (mantissa == 0) return 0.0;
  if (*p == 'e' || *p == 'E') {
    const char* mark = p++;
    if (*p == '+' || *p == '-') ++p;
    if (digits() == 0) p = mark;
  }
  const std::string number(start, p);
  return strtod_l(number.c_str(), nullptr, CLocale());
}

int atoi(const CString& text) { return LeadingInt(text.GetString()); }
long atol(const CString& text) { return LeadingInt(text.GetString()); }
double atof(const CString& text) { return LeadingDouble(text.GetString()); }
int atoi(char* text) { return LeadingInt(text); }
long atol(char* text) { return LeadingInt(text); }
double atof(char* text) { return LeadingDouble(text); }

extern "C" int rand(void) noexcept {
  t_randState = t_randState * 214013u + 2531011u;
  return static_cast<int>((t_randState >> 16) & 0x7FFF);
}

extern "C" void srand(unsigned seed) noexcept { t_randState = seed; }
