/*
 * Converts dates to and from their stored text through COleDateTime; text that does not parse to a
 * valid date yields nullopt.
 */
#include "platform/ado/OleDate.h"

#include "platform/base/DateTime.h"

namespace ado {

std::string FormatDate(DATE date) { return COleDateTime(date).Format("%Y-%m-%d %H:%M:%S").str(); }

std::optional<DATE> ParseDate(std::string_view text) {
  COleDateTime parsed;
  if (!parsed.ParseDateTime(std::string(text).c_str()) || parsed.GetStatus() != COleDateTime::valid) {
    return std::nullopt;
  }
  return parsed.m_dt;
}

}  // namespace ado
