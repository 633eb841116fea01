#pragma once
// Input as a display reports it, in screen coordinates. The backends call
// these; tests and the event-script runner inject through them. Each becomes
// the window messages a Windows program receives.

#include "platform/ui/UiTypes.h"

enum class MouseButton { Left, Right };

void InjectMouseMove(int x, int y);
// `clicks` 2 makes a press a double-click.
void InjectMouseButton(MouseButton button, bool down, int x, int y, int clicks = 1);
// The wheel turned by `delta` (WHEEL_DELTA a notch, positive away from the
// user) with the pointer at a point: WM_MOUSEWHEEL to the window under it.
void InjectMouseWheel(int x, int y, int delta);
// A key by virtual-key code. The scan code defaults to the key's own.
void InjectKey(UINT vk, bool down, bool repeat = false);
// Typed text (UTF-8, from the keyboard or an input method): WM_CHAR messages
// with the text's GBK bytes, a double-byte character as two, lead byte first.
void InjectText(const char* utf8);
// The PC keyboard scan code of a virtual key (0 when it has none).
UINT ScanCodeOfVirtualKey(UINT vk);
// A virtual-key code by its name without the VK_ prefix ("RETURN", "F1", "A").
UINT VirtualKeyFromName(const char* name);
