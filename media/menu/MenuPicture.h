#pragma once
// How the picture of a button or of a menu page is found. The name is
// lower-cased first; when it is not installed but its ".jpg" twin (the name
// with its last three characters replaced by "jpg") is, the twin is read.

#include "media/Dib.h"
#include "platform/base/CString.h"

// Loads `name` into `dib` by that rule. When neither file exists and
// `reportMissing` is set, shows "BMP文件%s不能打开." with the lower-cased
// name. True when the picture holds bits afterwards.
bool LoadMenuPicture(CDib& dib, const CString& name, bool reportMissing);
