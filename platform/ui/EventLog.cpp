/*
 * Writes tab-separated event lines to one log file shared by the whole process. Every access to
 * the state takes its lock, so lines from several threads do not mix. A failed write is remembered
 * and reported by Close.
 */
#include "platform/ui/EventLog.h"

#include <chrono>
#include <cstdio>
#include <mutex>

#include "platform/base/Encoding.h"

namespace {

struct LogState {
  std::mutex lock;
  std::FILE* file = nullptr;
  bool failed = false;  // a line that did not reach the file
  std::chrono::steady_clock::time_point start;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

bool EventLog::Open(const std::string& utf8Path) {
  LogState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // Opening again closes the earlier log, forgets its failure mark and restarts the clock at zero.
  if (s.file) std::fclose(s.file);
  s.file = std::fopen(utf8Path.c_str(), "w");
  s.failed = false;
  s.start = std::chrono::steady_clock::now();
  return s.file != nullptr;
}

bool EventLog::Close() {
  LogState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  bool ok = !s.failed;
  // fclose writes out what is still buffered and can fail in doing so, so its result counts too.
  if (s.file && std::fclose(s.file) != 0) ok = false;
  s.file = nullptr;
  s.failed = false;
  return ok;
}

bool EventLog::IsOpen() {
  LogState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.file != nullptr;
}

void EventLog::Write(const char* kind, std::initializer_list<std::string_view> fields) {
  LogState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.file) return;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - s.start);
  std::string line = std::to_string(ms.count());
  line += '\t';
  line += kind;
  for (std::string_view f : fields) {
    line += '\t';
    // Tabs and line breaks inside a field would break the line format.
    for (char c : GbkToUtf8(f)) line += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
  }
  line += '\n';
  // Flushing each line keeps it in the file if the program crashes later, and brings out a full
  // disk here.
  if (std::fwrite(line.data(), 1, line.size(), s.file) != line.size() || std::fflush(s.file) != 0) s.failed = true;
}
