#pragma once
// The texts of the message boxes an event log recorded, in order.

#include <string>
#include <vector>

inline std::vector<std::string> LoggedBoxTexts(const std::string& log) {
  std::vector<std::string> out;
  for (size_t at = 0; (at = log.find("\tbox\t", at)) != std::string::npos;) {
    at += 5;
    out.push_back(log.substr(at, log.find('\t', at) - at));
  }
  return out;
}
