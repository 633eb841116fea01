// Text output of the device context. The glyphs come from the text renderer;
// until a face is available these calls draw nothing and measure nothing.

#include "platform/gdi/DeviceContext.h"

BOOL CDC::TextOut(int, int, LPCTSTR, int) { return FALSE; }

BOOL CDC::ExtTextOut(int, int, UINT, LPCRECT, LPCTSTR, UINT, const int*) { return FALSE; }

int CDC::DrawText(LPCTSTR, int, LPRECT, UINT) { return 0; }

CSize CDC::GetTextExtent(LPCTSTR, int) const { return CSize(); }
