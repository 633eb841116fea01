#pragma once
// The sound library: spoken clips stored back to back in "soundlib.lib",
// located by rows (word, libindex, bufferlength) of an index table of the word
// library. Helpers shared by on-demand word sound and the clip cache.

#include <string>
#include <unordered_map>
#include <vector>

#include "accounts/LearnerDatabases.h"
#include "platform/ado/Ado.h"
#include "platform/base/CString.h"
#include "platform/base/File.h"
#include "platform/base/WinTypes.h"

// A word can name a cache file when it holds none of \ / : * ? | < > " and is
// not "." or "..", so "listword\" + word + ".mp3" stays inside its folder.
bool IsValidCacheName(const CString& word);


// Reads the clip at offset/length of an open library file. False when the
// index row points outside the file (negative, empty or past its end): a
// damaged index never yields a short or stale clip.
bool ReadClip(CFile& library, long offset, long length, std::vector<BYTE>& clip);

// Writes `size` bytes `times` over to path, creating or truncating it; false
// on a file error, with the system's error number in `osError` when given.
// A file whose writing failed is removed again.
bool WriteBytes(const CString& path, const void* data, size_t size, int times = 1, int* osError = nullptr);
// Writes the whole clip to path.
inline bool WriteClip(const CString& path, const std::vector<BYTE>& clip, int times = 1, int* osError = nullptr) {
  return WriteBytes(path, clip.data(), clip.size(), times, osError);
}

// The work folder's sound library, "zaz\soundlib.lib".
CString SoundLibraryPath(const CString& workDir);

// Opens "soundindexmp3" of the work folder's word library and its
// "zaz\soundlib.lib" for reading, as the clip cache and the export do. A
// database error shows its description under `caption`, a missing table
// "无法打开soundindexmp3。"; a missing library is silent. False, with
// everything closed again, when one of them did not open.
bool OpenMp3ClipIndex(const CString& workDir, const char* caption, _ConnectionPtr& conn, _RecordsetPtr& index,
                      CFile& library);

// Moves to the first row and searches forward for the word's row; false when
// the word has none. Throws _com_error on a database error.
bool FindWordRow(const _RecordsetPtr& index, const CString& word);

// The rows of one clip index, looked up by word for an operation that looks up
// many: the index is read once, at the first lookup, so a list of n words costs
// n lookups rather than n scans from the top. The word is matched as
// FindWordRow matches it (the first row, ASCII letters of either case alike).
// One object serves one open index; throws _com_error on a database error.
class CWordRows {
 public:
  // Moves the index to the word's row; false when the word has none.
  bool Seek(const _RecordsetPtr& index, const CString& word);

 private:
  void Read(const _RecordsetPtr& index);

  bool m_bRead = false;
  // A word column that is not text compares as Find compares numbers: the
  // lookups then scan as FindWordRow does.
  bool m_bScan = false;
  std::unordered_map<std::string, long> m_rows;  // folded word to the first row's position
};
