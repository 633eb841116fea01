#pragma once
// Finding and reading a picture file, whatever its format: the one place that
// knows a picture may be installed as its ".jpg" twin and that picks the
// reader.

#include "media/Dib.h"
#include "platform/base/CString.h"

// The file a picture name stands for: the name when it is an existing file,
// otherwise its ".jpg" twin (the name with its last three characters replaced
// by "jpg") when that exists; empty when neither does.
CString FindPicture(const CString& name);

// Reads the file into the picture, as JPEG or as BMP by its first bytes. True
// when the picture holds bits; a file that is neither, or anything but a
// plain file, leaves it empty.
bool LoadPicture(CDib& dib, const CString& path);
