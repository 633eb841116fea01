#pragma once
// Conversions between dates (day counts from 30 December 1899) and the one
// text form the databases hold, "YYYY-MM-DD HH:MM:SS" in local time.

#include <optional>
#include <string>
#include <string_view>

#include "platform/ado/ComTypes.h"

namespace ado {

// "YYYY-MM-DD HH:MM:SS", rounded to the second.
std::string FormatDate(DATE date);

// Reads "Y-M-D H:M:S" (fields need not be zero-padded, "/" may separate the
// date), the date alone or the time alone; anything else fails.
std::optional<DATE> ParseDate(std::string_view text);

}  // namespace ado
