#pragma once
// Text of the boxes the layer draws itself (message boxes, captions).

#include "platform/base/CString.h"
#include "platform/gdi/Surface.h"

// The size of the text's lines in pixels.
// With `prefixes`, "&" underlines the next character (button labels).
// With a `wrapWidth`, lines wider than it break after blanks and between
// double-byte characters (a word wider than it stays whole).
CSize MeasureBoxText(const CString& text, bool prefixes = false, int wrapWidth = 0);
// Draws the text's lines into `rect` (client coordinates of a target whose
// client origin is `origin` in the surface), clipped to `clip`; `wrap` breaks
// them at the width of `rect`.
void DrawBoxText(Surface& surface, CPoint origin, const CRect& clip, const CRect& rect, const CString& text,
                 std::uint32_t pixel, bool prefixes = false, bool wrap = false);
