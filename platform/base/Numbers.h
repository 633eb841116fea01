#pragma once
// Numbers read from text with the leading-number rule of the Windows C
// runtime, and its pseudo-random generator.
//
// atoi/atol/atof on a CString skip leading blanks, take an optional sign and
// the digits that follow, and give 0 when there are none. A Windows long is
// 32 bits, so integer results are clamped to the 32-bit range. atof reads in
// the C locale whatever the process locale is.
//
// rand/srand replace the C library's: x = x * 214013 + 2531011, the result is
// bits 16 to 30 of x, and each thread starts from seed 1, so a seeded run draws
// the same numbers as on Windows.

#include <cstdlib>

#include "platform/base/CString.h"

#undef RAND_MAX
#define RAND_MAX 0x7FFF

int atoi(const CString& text);
long atol(const CString& text);
double atof(const CString& text);
// Character buffers (char name[64]) pick these over the C library's, so
// buffers read from settings files get the same defined overflow.
int atoi(char* text);
long atol(char* text);
double atof(char* text);

// The same rules on plain text, for callers that hold bytes rather than a CString.
int LeadingInt(const char* text);
double LeadingDouble(const char* text);
