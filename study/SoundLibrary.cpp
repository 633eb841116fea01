/*
 * Finds a word's row in a sound index, reads byte ranges out of the sound library file and writes
 * bytes to files. CWordRows reads the index once into a map from folded word to row position, so
 * later lookups can move straight to the row; where the column type does not allow this, it falls
 * back to FindWordRow. Both leave the recordset on the row they found, which is how the caller
 * gets at its other fields.
 */
#include "study/SoundLibrary.h"

#include <memory>

#include "platform/ado/FindCriterion.h"
#include "platform/base/FileSystem.h"
#include "platform/base/MessageBox.h"

// Refuses the characters Windows forbids in file names, separators included, and the two directory
// names.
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
  // Testing the offset first keeps the subtraction from wrapping, and no sum is formed that could
  // overflow. With 1000 bytes, offset 900 and length 200, 200 exceeds the 100 left and the clip is
  // refused.
  if (static_cast<ULONGLONG>(offset) > size || static_cast<ULONGLONG>(length) > size - offset) return false;
  clip.assign(static_cast<size_t>(length), 0);
  library.Seek(offset, CFile::begin);
  return library.Read(clip.data(), static_cast<UINT>(length)) == static_cast<UINT>(length);
}

// Writes the same block `times` times in a row. `osError` is set only on failure and may be null.
bool WriteBytes(const CString& path, const void* data, size_t size, int times, int* osError) {
  CFile file;
  CFileException opened;
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &opened)) {
    if (osError) *osError = opened.m_lOsError;
    return false;
  }
  try {
    for (int i = 0; i < times; ++i) file.Write(data, static_cast<UINT>(size));
    // Closed inside the try, because closing can also throw.
    file.Close();
  } catch (CFileException* e) {
    if (osError) *osError = e->m_lOsError;
    e->Delete();
    // Abort closes the file without throwing, and it has to be closed before it can be deleted.
    file.Abort();
    // A short or empty file would pass for a clip: none is left.
    DeleteFile(path);
    return false;
  }
  return true;
}

bool FindWordRow(const _RecordsetPtr& index, const CString& word) {
  // With no rows MoveFirst would raise an error.
  if (index->adoEOF && index->BOF) return false;
  index->MoveFirst();
  // Find searches from the current row, hence the move to the first. The # delimiters let a word
  // contain an apostrophe, as in "don't".
  index->Find(_bstr_t("word=#" + word + "#"), 0, adSearchForward);
  return !index->adoEOF;
}

void CWordRows::Read(const _RecordsetPtr& index) {
  // Set at once, so an empty index is not read again on every lookup.
  m_bRead = true;
  m_rows.clear();
  if (index->adoEOF && index->BOF) return;
  if (index->Fields->GetItem("word")->GetType() != VT_BSTR) {
    m_bScan = true;
    return;
  }
  long position = 0;
  // The position also advances over rows skipped for a missing word, so it stays the true distance
  // from the first row.
  for (index->MoveFirst(); !index->adoEOF; index->MoveNext(), ++position) {
    _variant_t word = index->GetCollect("word");
    // A missing word matches nothing.
    if (word.vt == VT_NULL || word.vt == VT_EMPTY) continue;
    const std::string text = word.vt == VT_BSTR ? word.Text() : VariantToCString(word).str();
    // The first row wins: with "Polish" at 4 and "polish" at 9, both find row 4.
    m_rows.try_emplace(ado::FoldTextCase(text), position);
  }
}

// The positions are taken on the first call only, so the same index must be passed each time, with
// its rows and their order unchanged.
bool CWordRows::Seek(const _RecordsetPtr& index, const CString& word) {
  if (!m_bRead) Read(index);
  if (m_bScan) return FindWordRow(index, word);
  auto row = m_rows.find(ado::FoldTextCase(word.view()));
  if (row == m_rows.end()) return false;
  index->MoveFirst();
  if (row->second > 0) index->Move(row->second);
  return true;
}

CString SoundLibraryPath(const CString& workDir) { return workDir + "\\zaz\\soundlib.lib"; }

// On success the connection, the recordset and the file are all left open for the caller to close;
// on failure whatever was opened before is closed again.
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
