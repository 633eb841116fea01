#pragma once
// The program's event log: one line per event, UTF-8, fields separated by
// tabs, each line starting with the milliseconds since the log was opened.
// Other layers write their lines through Write, in program text (GBK):
//   EventLog::Write("media", {path});
// Without an open log, Write does nothing.

#include <initializer_list>
#include <string>
#include <string_view>

class EventLog {
 public:
  static bool Open(const std::string& utf8Path);
  // False when a line could not be written (a full disk, /dev/full).
  static bool Close();
  static bool IsOpen();
  // `fields` are GBK program text; they are written as UTF-8.
  static void Write(const char* kind, std::initializer_list<std::string_view> fields);
  static std::string Number(long long value) { return std::to_string(value); }
};
