#pragma once
// Making a word speak. CWordSound pronounces one word on demand through a
// temporary clip file; CListWordSounds keeps the clip cache of a lesson's
// word list ("listword" of the work folder) and plays from it. Both hand the
// files to the application's media player.

#include <vector>

#include "platform/base/CString.h"
#include "platform/base/HostFolder.h"
#include "platform/base/WinTypes.h"

class CEngineApp;

// Deletes every file of a folder; sub-folders (and what links to folders
// point at) stay, and a file that cannot be deleted is left. A folder text
// that is empty or a root does nothing, and so does one that is a link: what
// the program empties of its own never lies outside its folders. The folder
// holds clips, never a database, so the database layer is not asked first.
void EmptyFolder(const CString& folder);
// Opens a folder of the program's own: not the root, and not through a link
// at its end. False when it cannot be held so.
bool OpenOwnFolder(const CString& folder, CHostFolder& held);

class CWordSound {
 public:
  // Results of PlayWordSound.
  enum Result {
    // The clip was written to the temporary file and played, or the
    // remembered word's file was played again: either way the word was heard.
    kPlayed = 1,
    kNoClip = 2,  // the word has no row; nothing played
    kSoundOff = 0,
    kNoConnection = -1,
    kLibraryNotOpened = -2,  // a message has been shown
    kNoRecordset = -3,
    kIndexNotOpened = -4,    // a message has been shown
    kNoSoundLibrary = -5,
    kBadClip = -6,           // the index row points outside "soundlib.lib"; nothing played
    kClipNotWritten = -7,    // the temporary file could not be written within the attempts
  };

  CWordSound(CEngineApp& app, const CString& wordSoundDir) : m_app(app), m_strWordSoundDir(wordSoundDir) {}

  int PlayWordSound(const CString& word);

  // The remembered word is one per process; tests start from none.
  static void ForgetRememberedWord();

  BOOL m_bSound = 1;
  CString m_strTempClip;
  // Attempts at the temporary clip file, and the wait after a failed one.
  int m_nWriteAttempts = 4;
  DWORD m_dwRetryWaitMs = 500;

 private:
  CEngineApp& m_app;
  CString m_strWordSoundDir;
};

class CListWordSounds {
 public:
  explicit CListWordSounds(CEngineApp& app) : m_app(app) {}

  // Empties the cache folder and writes one clip file per word that has a
  // row in "soundindexmp3"; words that are not valid file names are skipped.
  void ExtractListWordSounds(const std::vector<CString>& words);
  void PlayListWordSound(const CString& word);
  // A word the learner asked to hear: without the sound library the
  // learner is told so ("文件...不能打开.") instead of hearing nothing.
  void SayWord(const CString& word);
  // Deletes the files of the cache folder (sub-folders stay).
  void EmptyCache();

  // Work folder + "\listword"; empty while the work folder is unknown, so
  // that nothing is ever written or deleted at the file-system root.
  CString CacheFolder() const;

  BOOL m_bSound = 1;

 private:
  CEngineApp& m_app;
};
