#pragma once
// The one plain look of the controls the layer draws: flat faces, thin
// borders, one accent colour for selection and focus, and the default
// control font ("宋体" 12 pixels, "黑体" 14 pixels for edit boxes and lists).

#include "platform/base/CString.h"
#include "platform/gdi/DeviceContext.h"

namespace look {

constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kField = RGB(255, 255, 255);
constexpr COLORREF kBorder = RGB(150, 150, 150);
constexpr COLORREF kBorderHot = RGB(38, 134, 123);
constexpr COLORREF kButton = RGB(229, 229, 229);
constexpr COLORREF kButtonPressed = RGB(210, 234, 230);
constexpr COLORREF kButtonBorder = RGB(173, 173, 173);
constexpr COLORREF kAccent = RGB(38, 134, 123);
constexpr COLORREF kSelectedText = RGB(255, 255, 255);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kGrayText = RGB(160, 160, 160);
constexpr COLORREF kTrack = RGB(220, 220, 220);
constexpr COLORREF kMark = RGB(32, 32, 32);

// The font of controls that were given none.
const LOGFONT& DefaultFont();
CFont* DefaultCFont();
// The face of what a learner types and picks (edit boxes and lists): the
// interface's own face, whose Latin letters are proportional, at a readable
// size where the control was given no font.
extern const char kFieldFace[];
const LOGFONT& FieldFont();
CFont* FieldCFont();

void Frame(CDC& dc, const CRect& r, COLORREF color);
void Fill(CDC& dc, const CRect& r, COLORREF color);
// A push-button face: flat, bordered; pressed, default and focused looks.
void ButtonFace(CDC& dc, const CRect& r, bool pressed, bool isDefault, bool focused, bool enabled);
// A small arrow (0 up, 1 down, 2 left, 3 right) centred in a box.
void Arrow(CDC& dc, const CRect& box, int direction, COLORREF color);
// A dotted focus rectangle.
void FocusRect(CDC& dc, const CRect& r);
// One line of text, vertically centred in `r`, with DT_ alignment flags.
void Text(CDC& dc, const CString& text, CRect r, UINT format, COLORREF color);
// The height of a text line in the font selected into dc.
int LineHeight(CDC& dc);

}  // namespace look
