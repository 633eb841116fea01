#pragma once
// Text of the boxes the layer draws itself (message boxes, captions).

#include "platform/base/CString.h"
#include "platform/gdi/Surface.h"

// The size of the text's lines in pixels.
CSize MeasureBoxText(const CString& text);
// Draws the text's lines into `rect` (client coordinates of a target whose
// client origin is `origin` in the surface), clipped to `clip`.
void DrawBoxText(Surface& surface, CPoint origin, const CRect& clip, const CRect& rect, const CString& text,
                 std::uint32_t pixel);
