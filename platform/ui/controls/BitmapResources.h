#pragma once
// Bitmap resources by name or number. The program's bitmaps are files in
// the "res" folder of the program folder: a named bitmap is res/<name>.bmp
// (found in any letter case), a numbered one res/bitmap<N>.bmp and a tool
// bar's strip res/toolbar<N>.bmp. A number the resource loader of the
// drawing layer knows (SetBitmapResourceLoader) comes from there first.

#include <string>

#include "platform/gdi/GdiClasses.h"
#include "platform/ui/UiTypes.h"

// `name` is a text or MAKEINTRESOURCE(number); null when there is none.
HBITMAP LoadBitmapResource(LPCSTR name);
HBITMAP LoadToolBarResource(UINT id);
// A bitmap from the bytes of a BMP file; null when they are not one.
HBITMAP BitmapFromBmpBytes(const std::string& bytes);

// Where the files are looked up (a host folder); empty: the program
// folder's "res".
void SetBitmapResourceFolder(const std::string& hostFolder);
