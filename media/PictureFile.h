#pragma once
// Finding and reading a picture file, whatever its format: the one place that
// knows a picture may be installed as its ".jpg" twin and that picks the
// reader by the name, as every screen of the program does.

#include "media/Dib.h"
#include "platform/base/CString.h"

// The file a picture name stands for: the name when it is an existing file,
// otherwise its ".jpg" twin (the name with its last three characters replaced
// by "jpg") when that exists; empty when neither does.
CString FindPicture(const CString& name);

// Reads the file into the picture: a name ending in ".jpg" (callers lower-case
// it first where the program does) as JPEG, any other as BMP, whose reader
// reports a file that is no BMP. True when the picture holds bits; a file
// that cannot be read so, or anything but a plain file, leaves it empty.
bool LoadPicture(CDib& dib, const CString& path);
