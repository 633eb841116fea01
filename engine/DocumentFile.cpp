/*
 * Reads or writes a whole file in one call, turning a failed open or a file exception into false.
 */
#include "engine/DocumentFile.h"

#include "platform/base/File.h"

bool ReadDocumentBytes(const CString& path, size_t maxBytes, std::string& out) {
  out.clear();
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone)) return false;
  try {
    const ULONGLONG length = file.GetLength();
    // A longer file is cut at maxBytes without an error; the second resize trims the buffer to the
    // bytes really read.
    out.resize(static_cast<size_t>(length < maxBytes ? length : maxBytes));
    out.resize(file.Read(out.data(), static_cast<UINT>(out.size())));
    file.Close();
  } catch (CException* e) {
    e->Delete();
    file.Abort();
    out.clear();
    return false;
  }
  return true;
}

bool WriteDocumentBytes(const CString& path, const std::string& bytes) {
  CFile file;
  // modeCreate empties an existing file, so its old contents are lost even if the write fails.
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) return false;
  try {
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Close();
  } catch (CException* e) {
    e->Delete();
    file.Abort();
    return false;
  }
  return true;
}
