/*
 * Keeps one clipboard for the whole process: a map from format number to global memory block, plus
 * an open flag. Callers open it, then empty, set or get, then close; those calls give FALSE or
 * null while it is closed. The text helpers run that whole sequence themselves, so they do nothing
 * when the clipboard is already open.
 */
#include "platform/ui/controls/Clipboard.h"

#include <cstring>
#include <map>

namespace {
struct ClipboardState {
  bool open = false;
  std::map<UINT, HGLOBAL> data;
};
ClipboardState& State() {
  static auto* s = new ClipboardState;  // its blocks stay until the process ends
  return *s;
}
}  // namespace

BOOL OpenClipboard(HWND) {
  // There is no nesting: a second open is refused even for the same caller.
  if (State().open) return FALSE;
  State().open = true;
  return TRUE;
}

BOOL CloseClipboard() {
  if (!State().open) return FALSE;
  State().open = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  if (!State().open) return FALSE;
  for (auto& [format, block] : State().data) GlobalFree(block);
  State().data.clear();
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  if (!State().open || !data) return nullptr;
  auto block = static_cast<HGLOBAL>(data);
  auto& slot = State().data[format];
  // A block set again under its own format must survive, or the slot would keep a freed handle.
  if (slot && slot != block) GlobalFree(slot);
  slot = block;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  if (!State().open) return nullptr;
  auto it = State().data.find(format);
  return it == State().data.end() ? nullptr : it->second;
}

// Unlike reading, this works with the clipboard closed.
BOOL IsClipboardFormatAvailable(UINT format) { return State().data.count(format) ? TRUE : FALSE; }

void SetClipboardText(const CString& text) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<size_t>(text.GetLength()) + 1);
  std::memcpy(GlobalLock(block), text.GetString(), static_cast<size_t>(text.GetLength()));
  GlobalUnlock(block);
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

bool GetClipboardText(CString& text) {
  if (!OpenClipboard(nullptr)) return false;
  auto block = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT));
  bool ok = block != nullptr;
  if (ok) {
    const char* bytes = static_cast<const char*>(GlobalLock(block));
    size_t size = GlobalSize(block);
    // The block's size bounds the search, so a block without a zero byte is read only to its end.
    text = CString(bytes, static_cast<int>(strnlen(bytes, size)));
    GlobalUnlock(block);
  }
  CloseClipboard();
  return ok;
}
