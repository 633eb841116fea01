/*
 * Speaks words by copying clips out of the sound library into files of their own and handing those
 * to the player. The on-demand path finds the word in "soundindex", writes its clip to one
 * temporary file and remembers the word, so that an immediate repeat needs no database. The list
 * path refills a cache folder for a whole word list, after which playing a word needs only its
 * file name. Both make the player release its file before they write or delete clips.
 */
#include "study/WordSound.h"

#include <optional>

#include "accounts/LearnerDatabases.h"
#include "engine/EngineApp.h"
#include "platform/base/Clock.h"
#include "platform/base/HostFolder.h"
#include "platform/base/Paths.h"
#include "platform/base/FileSystem.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/EventLog.h"
#include "study/SoundLibrary.h"

namespace {

// The word whose clip the temporary clip file holds; none at start.
std::optional<CString>& RememberedWord() {
  static std::optional<CString> word;
  return word;
}

// Loading a name that does not exist makes the player let go of the file it holds.
constexpr const char* kReleaseName = "word2.mp3";

void ShowDatabaseError(const _com_error& e) {
  MessageBox(nullptr, static_cast<const char*>(e.Description()), "警告", MB_OK | MB_ICONWARNING);
}

}  // namespace

void CWordSound::ForgetRememberedWord() { RememberedWord().reset(); }

int CWordSound::PlayWordSound(const CString& word) {
  m_strTempClip = m_app.m_strWorkDir + "\\word1.mp3";
  // Compared as passed in, before trimming: "cat " after "cat" goes through the lookup again.
  if (RememberedWord() && *RememberedWord() == word) {
    m_app.PlayMediaFile(kReleaseName);
    m_app.PlayMediaFile(m_strTempClip);
    EventLog::Write("word", {word.view()});
    // The word was heard again: callers that count only played words count it.
    return kPlayed;
  }
  if (!m_bSound) return kSoundOff;
  CString trimmed = word;
  trimmed.Trim();

  _ConnectionPtr conn;
  if (FAILED(conn.CreateInstance("ADODB.Connection"))) return kNoConnection;
  const CString libraryPath = SoundLibraryPath(m_strWordSoundDir);
  // Tested before the connection is opened, so this return has nothing to close.
  if (!FileExists(libraryPath)) return kNoSoundLibrary;
  try {
    conn->Open(_bstr_t(WordLibraryConnectString(WordLibraryPath(m_app.m_strWorkDir))), "", "", adModeUnknown);
  } catch (const _com_error& e) {
    ShowDatabaseError(e);
    return kLibraryNotOpened;
  }
  _RecordsetPtr rs;
  if (FAILED(rs.CreateInstance("ADODB.Recordset"))) {
    conn->Close();
    return kNoRecordset;
  }
  try {
    rs->Open(_variant_t("soundindex"), conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  } catch (const _com_error&) {
    MessageBox(nullptr, "无法打开音库记录表。", "提示", MB_OK | MB_ICONWARNING);
    conn->Close();
    return kIndexNotOpened;
  }

  // From here a failure only sets the result, so the recordset and connection are closed in one
  // place below.
  int result = kPlayed;
  std::vector<BYTE> clip;
  try {
    // A successful search leaves the recordset on the word's row, which the two reads below depend
    // on.
    if (!FindWordRow(rs, trimmed)) {
      result = kNoClip;
    } else {
      long length = rs->GetCollect("bufferlength");
      long offset = rs->GetCollect("libindex");
      CFile library;
      // A library that does not open and a row that points outside it give the same result;
      // ReadClip runs only on an open file.
      if (!library.Open(libraryPath, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone) ||
          !ReadClip(library, offset, length, clip)) {
        result = kBadClip;
      }
    }
  } catch (const _com_error& e) {
    ShowDatabaseError(e);
    result = kIndexNotOpened;
  } catch (CFileException* e) {
    // MFC file exceptions arrive as pointers, and the handler that catches one must delete it.
    e->Delete();
    result = kBadClip;
  }
  rs->Close();
  conn->Close();
  if (result != kPlayed) return result;
  // Without a work folder the temporary file would land at the root.
  if (m_app.m_strWorkDir.IsEmpty()) return kClipNotWritten;

  m_app.PlayMediaFile(kReleaseName);
  bool written = false;
  // The first success ends the loop. With 4 attempts and 500 ms between them, a file that stays
  // locked costs three waits, 1.5 seconds.
  for (int attempt = 0; attempt < m_nWriteAttempts && !written; ++attempt) {
    if (attempt > 0) Sleep(m_dwRetryWaitMs);
    written = WriteClip(m_strTempClip, clip);
  }
  if (!written) return kClipNotWritten;
  // Set only after the clip is written, because the next call for this word plays the file without
  // looking it up.
  RememberedWord() = word;
  m_app.PlayMediaFile(m_strTempClip);
  EventLog::Write("word", {word.view()});
  return kPlayed;
}

bool OpenOwnFolder(const CString& folder, CHostFolder& held) {
  // "" and "\" would name the file-system root.
  if (folder.IsEmpty() || folder == "\\" || folder == "/") return false;
  return held.Open(ToHostPath(folder), false) == 0;
}

void EmptyFolder(const CString& folder) {
  CHostFolder held;
  // A folder that cannot be held is left as it is, and the caller is not told.
  if (!OpenOwnFolder(folder, held)) return;
  held.RemoveAllFiles();
}

CString CListWordSounds::CacheFolder() const {
  if (m_app.m_strWorkDir.IsEmpty()) return CString();
  return m_app.m_strWorkDir + "\\listword";
}

void CListWordSounds::EmptyCache() { EmptyFolder(CacheFolder()); }

void CListWordSounds::ExtractListWordSounds(const std::vector<CString>& words) {
  if (CacheFolder().IsEmpty()) return;
  // Comes before the emptying, since a file still held by the player might not be deletable.
  m_app.PlayMediaFile(kReleaseName);
  EmptyCache();

  _ConnectionPtr conn;
  _RecordsetPtr rs;
  CFile library;
  // The old clips are gone by now, so a failure here leaves no clips of the previous list to be
  // played.
  if (!OpenMp3ClipIndex(m_app.m_strWorkDir, "警告", conn, rs, library)) return;
  // The result is ignored because the folder may already exist; OpenOwnFolder decides whether it
  // can be used.
  CreateDirectory(CacheFolder(), nullptr);
  // The clips go into that folder itself; one that is a link leads out of the
  // program folder, and the list then plays without its cache.
  CHostFolder cache;
  if (!OpenOwnFolder(CacheFolder(), cache)) {
    library.Close();
    rs->Close();
    conn->Close();
    return;
  }
  std::vector<BYTE> clip;
  CWordRows rows;
  // The try block surrounds the whole loop: an error ends the extraction, the files written so far
  // stay, and the closing below still runs.
  try {
    for (const CString& word : words) {
      if (!IsValidCacheName(word) || !rows.Seek(rs, word)) continue;
      long length = rs->GetCollect("bufferlength");
      long offset = rs->GetCollect("libindex");
      // A row pointing outside the library gives no file rather than a short one.
      if (!ReadClip(library, offset, length, clip)) continue;
      cache.WriteFile(word + ".mp3", clip.data(), clip.size(), 1, false);
    }
  } catch (const _com_error& e) {
    ShowDatabaseError(e);
  } catch (CFileException* e) {
    e->Delete();
  }
  library.Close();
  rs->Close();
  conn->Close();
}

void CListWordSounds::SayWord(const CString& word) {
  // With the sound off this returns before the library test, so no message appears.
  if (!m_bSound || CacheFolder().IsEmpty()) return;
  const CString library = SoundLibraryPath(m_app.m_strWorkDir);
  if (!FileExists(library)) {
    CString text;
    text.Format("文件%s不能打开.", library.GetString());
    AfxMessageBox(text);
    return;
  }
  PlayListWordSound(word);
}

void CListWordSounds::PlayListWordSound(const CString& word) {
  // The name is checked here too because it becomes part of a path. Whether the clip exists is not
  // tested.
  if (!m_bSound || !IsValidCacheName(word) || CacheFolder().IsEmpty()) return;
  m_app.PlayMediaFile(CacheFolder() + "\\" + word + ".mp3");
}
