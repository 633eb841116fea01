#pragma once
// The clipboard, inside the program: formats by number (CF_TEXT holds GBK
// text ending in a zero byte), each held as a global memory block that the
// clipboard owns once it is set.

#include "platform/base/CString.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/controls/GlobalMemory.h"

constexpr UINT CF_TEXT = 1;
using CLIPFORMAT = WORD;

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Takes ownership of the block (after EmptyClipboard, with the clipboard open).
HANDLE SetClipboardData(UINT format, HANDLE data);
// The clipboard's own block: read it, do not free it.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

// Text helpers the controls use.
void SetClipboardText(const CString& text);
bool GetClipboardText(CString& text);
