#pragma once
// Text of the boxes the layer draws itself (message boxes, captions).

#include "platform/base/CString.h"
#include "platform/gdi/Surface.h"

// The size of the text's lines in pixels.
// With `prefixes`, "&" underlines the next character (button labels).
CSize MeasureBoxText(const CString& text, bool prefixes = false);
// Draws the text's lines into `rect` (client coordinates of a target whose
// client origin is `origin` in the surface), clipped to `clip`.
void DrawBoxText(Surface& surface, CPoint origin, const CRect& clip, const CRect& rect, const CString& text,
                 std::uint32_t pixel, bool prefixes = false);
