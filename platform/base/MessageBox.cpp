/*
 * Sends each message box to the installed handler, or prints it to stderr when there is none. The
 * handler and the title sit in one shared state behind one mutex, and are copied out before use.
 * AfxMessageBox only adds the stored title and goes on through MessageBoxA, while debug text
 * bypasses the handler.
 */
#include "platform/base/MessageBox.h"

#include <cstdio>
#include <mutex>

#include "platform/base/Encoding.h"

namespace {

struct BoxState {
  std::mutex lock;
  MessageBoxHandler handler;
  CString title;
};
BoxState& State() {
  static auto* state = new BoxState;  // lives as long as the process
  return *state;
}

}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().handler = std::move(handler);
}

void SetMessageBoxTitle(const CString& title) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().title = title;
}

CString GetMessageBoxTitle() {
  std::lock_guard<std::mutex> guard(State().lock);
  return State().title;
}

// The row is the box type and the column the default button; rows with fewer than three buttons
// are padded with their first. MB_YESNOCANCEL | MB_DEFBUTTON2 is 0x103: row 3, column 1, so IDNO.
int DefaultMessageBoxAnswer(UINT type) {
  static const int buttons[][3] = {
      {IDOK, IDOK, IDOK},               // MB_OK
      {IDOK, IDCANCEL, IDOK},           // MB_OKCANCEL
      {IDABORT, IDRETRY, IDIGNORE},     // MB_ABORTRETRYIGNORE
      {IDYES, IDNO, IDCANCEL},          // MB_YESNOCANCEL
      {IDYES, IDNO, IDYES},             // MB_YESNO
      {IDRETRY, IDCANCEL, IDRETRY},     // MB_RETRYCANCEL
  };
  const UINT kind = type & MB_TYPEMASK;
  if (kind > MB_RETRYCANCEL) return IDOK;
  UINT which = (type & MB_DEFMASK) >> 8;
  if (which > 2) which = 0;
  return buttons[kind][which];
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  MessageBoxHandler handler;
  {
    // The handler is copied under the lock and called after it is released, so it can set the
    // title or open another box without deadlocking.
    std::lock_guard<std::mutex> guard(State().lock);
    handler = State().handler;
  }
  if (handler) return handler(owner, text ? text : "", caption, type);
  const int answer = DefaultMessageBoxAnswer(type);
  std::string line = "[message box";
  if (caption && *caption) line += " " + GbkToUtf8(caption);
  line += "] " + GbkToUtf8(text ? text : "") + "\n";
  std::fputs(line.c_str(), stderr);
  return answer;
}

int AfxMessageBox(const char* text, UINT type, UINT /*helpId*/) {
  CString title = GetMessageBoxTitle();
  return MessageBoxA(nullptr, text, title.GetString(), type);
}

void OutputDebugStringA(const char* text) {
  std::string out = GbkToUtf8(text ? text : "");
  std::fputs(out.c_str(), stderr);
}
