/*
 * Splits a connection string into key=value pairs in one pass from left to right and keeps the two
 * values that the settings have a field for. Each turn of the loop finds the next "=", takes the
 * trimmed text before it as the key, reads a quoted or plain value and leaves the index past the
 * pair's ";". When a key is repeated, its last value wins.
 */
#include "platform/ado/ConnectionString.h"

#include <cctype>

namespace ado {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

ConnectionSettings ParseConnectionString(std::string_view text) {
  ConnectionSettings settings;
  size_t i = 0;
  while (i < text.size()) {
    size_t eq = text.find('=', i);
    // A tail without "=" ends the parse; the pairs read before it are kept.
    if (eq == std::string_view::npos) break;
    std::string_view key = Trim(text.substr(i, eq - i));
    size_t j = eq + 1;
    while (j < text.size() && text[j] == ' ') ++j;
    std::string value;
    // Blanks inside the quotes are kept, unlike those around a plain value: "a;b""c" yields a;b"c.
    if (j < text.size() && (text[j] == '"' || text[j] == '\'')) {
      // A quoted value may hold ";"; a doubled quote stands for one.
      char quote = text[j++];
      while (j < text.size()) {
        if (text[j] == quote) {
          if (j + 1 < text.size() && text[j + 1] == quote) {
            value += quote;
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        value += text[j++];
      }
      // Text between the closing quote and the next ";" is skipped.
      size_t end = text.find(';', j);
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else {
      size_t end = text.find(';', j);
      if (end == std::string_view::npos) end = text.size();
      value = std::string(Trim(text.substr(j, end - j)));
      i = end + 1;
    }
    if (SameKey(key, "Data Source")) {
      settings.dataSource = value;
    } else if (SameKey(key, "Jet OLEDB:Database Password")) {
      settings.password = value;
    }
  }
  return settings;
}

}  // namespace ado
