#pragma once
// Message boxes answered with OK, each kept as "caption:text" in order.

#include <string>
#include <vector>

#include "platform/base/MessageBox.h"

inline void RecordMessageBoxes(std::vector<std::string>& boxes) {
  SetMessageBoxHandler([&boxes](HWND, const char* text, const char* caption, UINT) {
    boxes.push_back(std::string(caption) + ":" + text);
    return IDOK;
  });
}
