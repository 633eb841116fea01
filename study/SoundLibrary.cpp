#include "study/SoundLibrary.h"

#include <memory>

bool IsValidCacheName(const CString& word) {
  if (word == "." || word == "..") return false;
  for (const char* c = "\\/:*?|<>\""; *c; ++c) {
    if (word.Find(*c) >= 0) return false;
  }
  return true;
}

bool FileExists(const CString& path) {
  CFileStatus status;
  return CFile::GetStatus(path, status) && !(status.m_attribute & CFile::directory);
}

bool ReadClip(CFile& library, long offset, long length, std::vector<BYTE>& clip) {
  if (offset < 0 || length <= 0) return false;
  ULONGLONG size = library.GetLength();
  if (static_cast<ULONGLONG>(offset) > size || static_cast<ULONGLONG>(length) > size - offset) return false;
  clip.assign(static_cast<size_t>(length), 0);
  library.Seek(offset, CFile::begin);
  return library.Read(clip.data(), static_cast<UINT>(length)) == static_cast<UINT>(length);
}

bool WriteClip(const CString& path, const std::vector<BYTE>& clip) {
  CFile file;
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) return false;
  try {
    file.Write(clip.data(), static_cast<UINT>(clip.size()));
    file.Close();
  } catch (CFileException* e) {
    e->Delete();
    file.Abort();
    return false;
  }
  return true;
}

bool FindWordRow(const _RecordsetPtr& index, const CString& word) {
  if (index->adoEOF && index->BOF) return false;
  index->MoveFirst();
  index->Find(_bstr_t("word=#" + word + "#"), 0, adSearchForward);
  return !index->adoEOF;
}
