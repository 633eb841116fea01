#pragma once
// Private fonts: AddFontResource makes a font file's faces available to the
// text layer by their family names. "razi.ttf", the phonetic font, is never
// loaded: its face is the text layer's own, so adding it succeeds and
// changes nothing.

#include "platform/base/WinTypes.h"

// The number of fonts added (0 when the file is no font).
int AddFontResourceA(LPCSTR file);
inline int AddFontResource(LPCSTR file) { return AddFontResourceA(file); }
BOOL RemoveFontResourceA(LPCSTR file);
inline BOOL RemoveFontResource(LPCSTR file) { return RemoveFontResourceA(file); }
