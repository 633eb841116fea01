// The formula box's edit rules under random edit sequences: whatever the
// learner types, deletes or pastes over, an edit the rules let through keeps
// every required character of the template, in order.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "media/controls/Maskedit.h"

namespace {

bool KeepsInOrder(const CString& text, const CString& required) {
  int at = 0;
  for (int i = 0; i < required.GetLength(); ++i) {
    while (at < text.GetLength() && text[at] != required[i]) ++at;
    if (at >= text.GetLength()) return false;
    ++at;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two hundred edits reach every rule; longer runs only copy longer texts.
  if (size > 600) size = 600;
  static const char kAlphabet[] = "0123456789+-*/()=^x ";
  const CString required = "()*+=";
  const CString mask = size > 0 && (data[0] & 1) ? CString("0123456789") : CString();
  CString text = required;
  for (std::size_t i = 1; i + 2 < size; i += 3) {
    const int length = text.GetLength();
    int start = length ? data[i] % (length + 1) : 0;
    int end = start + (data[i + 1] & 3);
    if (end > length) end = length;
    const char c = kAlphabet[data[i + 2] % (sizeof kAlphabet - 1)];
    const bool erase = (data[i + 1] & 4) != 0;
    if (erase) {
      // Backspace or Delete: only the required characters are checked.
      if (start == end && start > 0) --start;
      if (!CMaskedit::KeepsRequired(text, start, end, CString(), required)) continue;
      text = text.Left(start) + text.Mid(end);
    } else {
      const CString typed(c, 1);
      if (!CMaskedit::PassesMask(text, start, end, typed, mask)) continue;
      if (!CMaskedit::KeepsRequired(text, start, end, typed, required)) continue;
      text = text.Left(start) + typed + text.Mid(end);
    }
    if (!KeepsInOrder(text, required)) std::abort();
  }
  return 0;
}
