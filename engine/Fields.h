#pragma once
// One element of a courseware document as its fields, and the ways a loader
// reads a field: numbers by the C leading-number rule (saturated to 32 bits), the "1" flag, and the
// two forms of "$" folder paths. A field past the end of the element reads "".

#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/Numbers.h"

using CRecord = std::vector<CString>;

const CString& FieldAt(const CRecord& record, int index);

int FieldInt(const CRecord& record, int index);
BYTE FieldByte(const CRecord& record, int index);
bool FieldFlag(const CRecord& record, int index);  // exactly "1"
CRect FieldRect(const CRecord& record, int first); // four ints: left, top, right, bottom

// A text that begins with "$": every "$" becomes "\" and the base folder goes in front.
CString FolderPath(const CString& text, const CString& baseFolder);
// A text that begins with "$": base folder + "\" + the text after the "$".
CString FolderPathFirstSign(const CString& text, const CString& baseFolder);
