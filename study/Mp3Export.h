#pragma once
// The export of spoken clips for a portable player: for each word of a list
// (a lesson's group or a notebook) an MP3 file holding its clip repeated,
// and an LRC lyric file that shows the word and its meaning, one of them
// later. The words come from an export source; the folder and the settings
// from the folder browser and the settings dialog.

#include <vector>

#include "platform/base/CString.h"
#include "platform/base/HostFolder.h"
#include "study/LessonWordList.h"

class CWnd;
class CProgressDlg;

// The export settings (CDlgTOMP3SET's members, with their defaults).
struct Mp3ExportSettings {
  int m_bClearFolder = 1;
  int m_bShowMeaning = 1;
  int m_bShowSpelling = 1;
  int m_nRepeat = 2;
  int m_nDelayed = 0;  // 0: the meaning shows later; 1: the word does
};

// The words to export, in order.
class CExportSource {
 public:
  virtual ~CExportSource() = default;
  // The number the progress range is made from (ten steps a word).
  virtual int Count() = 0;
  // The next word and its meaning; false after the last.
  virtual bool Next(CString& word, CString& meaning) = 0;
};

// The rows of a lesson's word list: word in column 0, meaning in column 1.
class CWordListExportSource : public CExportSource {
 public:
  explicit CWordListExportSource(const CLessonWordList& rows) : m_rows(rows) {}
  int Count() override { return m_rows.GetItemCount(); }
  bool Next(CString& word, CString& meaning) override;

 private:
  const CLessonWordList& m_rows;
  int m_next = 0;
};

// The file stem of a word: at most its first eight bytes, never half of a
// double-byte character. Empty when the stem could not name a file inside
// the folder (a separator or another character file names may not hold,
// "." or "..", or nothing at all).
CString ExportStem(const CString& word);
// folder\stem.mp3, or folder\stem1.mp3, stem2.mp3 ... when that exists
// (any entry of that name in any case of its letters counts: a folder, a
// link, a dangling link).
CString FreeMp3Path(const CString& folder, const CString& stem);
// The LRC file's bytes: two timed lines, CR LF between, none at the end.
CString LrcText(const CString& word, const CString& meaning, const Mp3ExportSettings& settings);

// Moves what an export writes ("*.mp3" and "*.lrc" entries directly in the
// folder, links included, letters of either case) to the desktop's trash;
// other files and sub-folders stay. A file that cannot go to the trash stays
// where it is: the answer is how many stayed, with the first one's path.
int ClearExportFiles(const CHostFolder& folder, CString* firstKept);

// The refusal of an export into the program's own folders.
inline constexpr char kProgramFolderRefused[] = "不能把MP3文件存放在程序的文件夹中，请选择其他文件夹。";
// The refusal of an export into the desktop's trash: clearing it would move
// what was thrown away once more, and files written there are no one's.
inline constexpr char kTrashFolderRefused[] = "不能把MP3文件存放在回收站中，请选择其他文件夹。";
// The refusal of a folder whose path does not fit in MAX_PATH - 1 bytes.
inline constexpr char kFolderPathTooLong[] = "所选文件夹的路径太长，请选择路径较短的文件夹。";
// True when the folder is the program folder or the work folder, or lies
// inside one, by identity: whatever name, link or mount leads to it.
// Clearing it could take the learners' databases.
bool IsInsideProgramFolder(const CString& workDir, const CHostFolder& folder);
// The same for a folder text (one that does not open is not inside).
bool IsInsideProgramFolder(const CString& workDir, const CString& folder);
// Says kProgramFolderRefused and answers true for such a folder; the same
// with kTrashFolderRefused for a folder in the trash.
bool RefuseProgramFolder(const CString& workDir, const CHostFolder& folder);
// Opens the folder a chosen path names exactly (no name trimmed or matched in
// another case); says why when it does not open. False then.
bool OpenChosenFolder(const CString& path, CHostFolder& folder);

// Writes the words of `source` into the held folder with the settings:
// refuses the program's folders, moves the earlier export files to the trash
// when asked, shows `progress` over `progressParent`, reads the clips through
// "soundindexmp3" from the work folder's sound library. `caption` is the
// caption of the word library's error message. Files are created only under
// a free name: any existing entry, a link included, takes the name. Words
// without a clip or a usable file name are skipped; words whose clip could
// not be read or whose files could not be written are counted, no partial
// file of theirs stays, and at the end the learner is told how many and the
// first reason, and which cleared files stayed because the trash took none.
// Cancel in the progress window stops after the current word.
void ExportWordsToFolder(const CString& workDir, const CHostFolder& folder, const Mp3ExportSettings& settings,
                         CExportSource& source, CProgressDlg& progress, CWnd* progressParent, const char* caption);
// The same for a folder text, opened first.
void ExportWordsToFolder(const CString& workDir, const CString& folder, const Mp3ExportSettings& settings,
                         CExportSource& source, CProgressDlg& progress, CWnd* progressParent, const char* caption);

// The whole export as the learner starts it: the folder browser, the
// settings dialog, then the export. Nothing happens when either is cancelled;
// a chosen path too long to hold is refused with kFolderPathTooLong. The
// chosen folder is opened once, before the settings, and that folder is
// checked, cleared and written.
void RunMp3Export(const CString& workDir, CExportSource& source, CWnd* progressParent, const char* caption);
