#include "study/SoundLibrary.h"

#include <memory>

#include "platform/base/FileSystem.h"
#include "platform/base/MessageBox.h"

bool IsValidCacheName(const CString& word) {
  if (word == "." || word == "..") return false;
  for (const char* c = "\\/:*?|<>\""; *c; ++c) {
    if (word.Find(*c) >= 0) return false;
  }
  return true;
}

bool ReadClip(CFile& library, long offset, long length, std::vector<BYTE>& clip) {
  if (offset < 0 || length <= 0) return false;
  ULONGLONG size = library.GetLength();
  if (static_cast<ULONGLONG>(offset) > size || static_cast<ULONGLONG>(length) > size - offset) return false;
  clip.assign(static_cast<size_t>(length), 0);
  library.Seek(offset, CFile::begin);
  return library.Read(clip.data(), static_cast<UINT>(length)) == static_cast<UINT>(length);
}

bool WriteBytes(const CString& path, const void* data, size_t size, int times, int* osError) {
  CFile file;
  CFileException opened;
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &opened)) {
    if (osError) *osError = opened.m_lOsError;
    return false;
  }
  try {
    for (int i = 0; i < times; ++i) file.Write(data, static_cast<UINT>(size));
    file.Close();
  } catch (CFileException* e) {
    if (osError) *osError = e->m_lOsError;
    e->Delete();
    file.Abort();
    // A short or empty file would pass for a clip: none is left.
    DeleteFile(path);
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

CString SoundLibraryPath(const CString& workDir) { return workDir + "\\zaz\\soundlib.lib"; }

bool OpenMp3ClipIndex(const CString& workDir, const char* caption, _ConnectionPtr& conn, _RecordsetPtr& index,
                      CFile& library) {
  conn.CreateInstance("ADODB.Connection");
  index.CreateInstance("ADODB.Recordset");
  try {
    conn->Open(_bstr_t(WordLibraryConnectString(WordLibraryPath(workDir))), "", "", adModeUnknown);
  } catch (const _com_error& e) {
    MessageBox(nullptr, static_cast<const char*>(e.Description()), caption, MB_OK | MB_ICONWARNING);
    return false;
  }
  try {
    index->Open(_variant_t("soundindexmp3"), conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  } catch (const _com_error&) {
    MessageBox(nullptr, "无法打开soundindexmp3。", "提示", MB_OK | MB_ICONWARNING);
    conn->Close();
    return false;
  }
  const CString libraryPath = SoundLibraryPath(workDir);
  if (!FileExists(libraryPath) || !library.Open(libraryPath, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone)) {
    index->Close();
    conn->Close();
    return false;
  }
  return true;
}
