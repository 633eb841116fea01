#pragma once
// The one entry point of message boxes, callable from any thread. The
// user-interface layer installs the real box with SetMessageBoxHandler; until
// then the text goes to stderr as UTF-8 and the box answers with its default
// button (OK for MB_OK and MB_OKCANCEL).

#include <functional>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x0;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;
constexpr UINT MB_APPLMODAL = 0x0;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// owner may be null; caption null means the program's title.
using MessageBoxHandler = std::function<int(HWND owner, const char* text, const char* caption, UINT type)>;

// Installs the handler (an empty one restores the stderr fallback).
void SetMessageBoxHandler(MessageBoxHandler handler);
// The title AfxMessageBox shows; empty until the application sets it.
void SetMessageBoxTitle(const CString& title);
CString GetMessageBoxTitle();

// The answer a box of this type gives by default: its default button.
int DefaultMessageBoxAnswer(UINT type);

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
inline int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  return MessageBoxA(owner, text, caption, type);
}
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
// A warning with one OK button and no owner: how the learner's and the
// word databases report a failure.
inline void Warn(const char* text, const char* caption) { MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONWARNING); }

// Debug text to stderr, as UTF-8.
void OutputDebugStringA(const char* text);
inline void OutputDebugString(const char* text) { OutputDebugStringA(text); }
