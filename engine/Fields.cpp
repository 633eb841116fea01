/*
 * Reads typed values out of a record's text fields and turns "$" paths into full ones. The
 * numeric, flag and rectangle readers go through FieldAt, so a bad index reaches them as empty
 * text.
 */
#include "engine/Fields.h"

namespace {
const CString kEmptyField;
}  // namespace

const CString& FieldAt(const CRecord& record, int index) {
  if (index < 0 || index >= static_cast<int>(record.size())) return kEmptyField;
  return record[static_cast<size_t>(index)];
}

int FieldInt(const CRecord& record, int index) { return LeadingInt(FieldAt(record, index).GetString()); }

// Keeps the low eight bits, so 300 gives 44 and -1 gives 255.
BYTE FieldByte(const CRecord& record, int index) { return static_cast<BYTE>(FieldInt(record, index) & 0xFF); }

bool FieldFlag(const CRecord& record, int index) { return FieldAt(record, index) == "1"; }

CRect FieldRect(const CRecord& record, int first) {
  return CRect(FieldInt(record, first), FieldInt(record, first + 1), FieldInt(record, first + 2),
               FieldInt(record, first + 3));
}

CString FolderPath(const CString& text, const CString& baseFolder) {
  if (text.GetAt(0) != '$') return text;
  CString rest = text;
  // "$a$b" becomes "\a\b", which already brings the separator after baseFolder.
  rest.Replace('$', '\\');
  return baseFolder + rest;
}

CString FolderPathFirstSign(const CString& text, const CString& baseFolder) {
  if (text.GetAt(0) != '$') return text;
  return baseFolder + "\\" + text.Mid(1);
}
