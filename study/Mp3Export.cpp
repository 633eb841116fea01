#include "study/Mp3Export.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/ado/Ado.h"
#include "platform/base/Encoding.h"
#include "platform/base/File.h"
#include "platform/base/FileFind.h"
#include "platform/base/FileSystem.h"
#include "platform/base/FolderListing.h"
#include "platform/base/Paths.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/controls/FolderBrowser.h"
#include "platform/base/LastError.h"
#include "runtime/panels/ProgressDlg.h"
#include "study/DlgToMp3Set.h"
#include "study/SoundLibrary.h"
#include "study/WordSound.h"

namespace {

constexpr int kStemBytes = 8;
// Enough numbered names for any folder; the bound only keeps a folder that
// refuses every name from holding the export.
constexpr int kMostNumberedNames = 100000;

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

bool IsExportFileName(const std::string& hostName) {
  if (hostName.size() < 4) return false;
  std::string extension = hostName.substr(hostName.size() - 4);
  for (char& c : extension) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return extension == ".mp3" || extension == ".lrc";
}

// Why a file could not be written, for the learner.
CString WriteFailure(const CString& path, int osError) {
  if (osError == ENOSPC || osError == EDQUOT) return "磁盘已满。";
  if (osError == EEXIST) return "文件" + path + "已存在。";
  return "无法写入" + path + "。";
}

// The program form of a held folder, for the names of its files.
CString FolderText(const CHostFolder& folder) { return ToProgramPath(folder.Path()); }

// The MP3 file of a stem under the first free name, made exclusively: the
// free-name search proposes a name; when an entry it did not see (a dangling
// link, a file made since) holds it, the numbered names after it are tried.
// 0 with the file's name, or an errno value.
int WriteMp3File(const CHostFolder& folder, const CString& stem, const std::vector<BYTE>& clip, int times,
                 CString& name) {
  const CString text = FolderText(folder);
  name = FreeMp3Path(text, stem).Mid(text.GetLength() + 1);
  int error = folder.WriteFile(name, clip.data(), clip.size(), times, true);
  for (int n = 1; error == EEXIST && n < kMostNumberedNames; ++n) {
    name.Format("%s%d.mp3", stem.GetString(), n);
    error = folder.WriteFile(name, clip.data(), clip.size(), times, true);
  }
  return error;
}

}  // namespace

int ClearExportFiles(const CHostFolder& folder, CString* firstKept) {
  int kept = 0;
  for (const std::string& name : folder.FileNames()) {
    if (!IsExportFileName(name)) continue;
    std::string reason;
    if (folder.TrashFile(name, &reason)) continue;
    if (kept++ == 0 && firstKept) *firstKept = ToProgramPath(folder.Path() + "/" + name);
  }
  return kept;
}

bool IsInsideProgramFolder(const CString& workDir, const CHostFolder& folder) {
  FolderIdentities program;
  if (IsProgramFolderKnown()) program = FolderTreeIdentities(ToHostPath(GetProgramFolder()));
  if (!workDir.IsEmpty()) program.merge(FolderTreeIdentities(ToHostPath(workDir)));
  return folder.IsWithin(program);
}

bool IsInsideProgramFolder(const CString& workDir, const CString& folder) {
  CHostFolder held;
  return held.Open(ExactHostPath(folder)) == 0 && IsInsideProgramFolder(workDir, held);
}

bool RefuseProgramFolder(const CString& workDir, const CHostFolder& folder) {
  const char* refusal = IsInsideProgramFolder(workDir, folder) ? kProgramFolderRefused
                        : folder.IsInTrash()                   ? kTrashFolderRefused
                                                               : nullptr;
  if (!refusal) return false;
  MessageBox(nullptr, refusal, "提示", MB_OK | MB_ICONWARNING);
  return true;
}

bool OpenChosenFolder(const CString& path, CHostFolder& folder) {
  if (folder.Open(ExactHostPath(path)) == 0) return true;
  MessageBox(nullptr, "无法打开文件夹" + path + "。", "提示", MB_OK | MB_ICONWARNING);
  return false;
}

bool CWordListExportSource::Next(CString& word, CString& meaning) {
  if (m_next >= m_rows.GetItemCount()) return false;
  word = m_rows.GetItemText(m_next, WordColumn::Word);
  meaning = m_rows.GetItemText(m_next, WordColumn::Meaning);
  ++m_next;
  return true;
}

CString ExportStem(const CString& word) {
  int end = 0;
  while (end < word.GetLength()) {
    int size = IsLeadByte(static_cast<unsigned char>(word[end])) && end + 1 < word.GetLength() ? 2 : 1;
    if (end + size > kStemBytes) break;
    end += size;
  }
  CString stem = word.Left(end);
  if (stem.IsEmpty() || !IsValidCacheName(stem)) return CString();
  return stem;
}

CString FreeMp3Path(const CString& folder, const CString& stem) {
  // The folder's kept names answer each candidate: any entry takes the name,
  // a folder or a link as much as a file, in any case of its letters.
  const std::string host = ToHostPath(folder);
  CString name = stem + ".mp3";
  for (int n = 1; HoldsNameIgnoringCase(host, GbkToUtf8(name.GetString())); ++n) name.Format("%s%d.mp3", stem.GetString(), n);
  return folder + "\\" + name;
}

CString LrcText(const CString& word, const CString& meaning, const Mp3ExportSettings& settings) {
  CString tag;
  tag.Format("[00:0%d.850]\r\n", settings.m_nRepeat / 2);
  const bool wordLater = settings.m_nDelayed == 1;
  const CString& first = wordLater ? meaning : word;
  const bool firstShown = wordLater ? settings.m_bShowMeaning : settings.m_bShowSpelling;
  return "[00:00.0]\r\n" + (firstShown ? first : CString("...")) + "\r\n" + tag + (wordLater ? word : meaning);
}

void ExportWordsToFolder(const CString& workDir, const CHostFolder& folder, const Mp3ExportSettings& settings,
                         CExportSource& source, CProgressDlg& progress, CWnd* progressParent, const char* caption) {
  if (RefuseProgramFolder(workDir, folder)) return;
  // Only what an export writes goes, and to the trash: the folder may hold
  // the learner's own files.
  CString firstKept;
  const int kept = settings.m_bClearFolder ? ClearExportFiles(folder, &firstKept) : 0;

  progress.m_nUpper = 10 * source.Count();
  progress.Create(progressParent);
  progress.SetStatus("正在生成，请稍候...");

  _ConnectionPtr conn;
  _RecordsetPtr rs;
  CFile library;
  if (!OpenMp3ClipIndex(workDir, caption, conn, rs, library)) return;

  // Words that had a clip but did not become files, and why the first did not.
  int failed = 0;
  CString firstReason;
  auto fail = [&](const CString& reason) {
    if (failed++ == 0) firstReason = reason;
  };
  std::vector<BYTE> clip;
  CString word, meaning;
  CWordRows rows;
  try {
    while (!progress.CheckCancel()) {
      progress.StepIt();
      if (!source.Next(word, meaning)) break;
      // A stem that could leave the folder, or that Windows could not create, is skipped.
      CString stem = ExportStem(word);
      if (stem.IsEmpty()) continue;
      if (!rows.Seek(rs, word)) continue;
      long length = rs->GetCollect("bufferlength");
      long offset = rs->GetCollect("libindex");
      if (!ReadClip(library, offset, length, clip)) {
        fail("音库文件" + SoundLibraryPath(workDir) + "不完整。");
        continue;
      }
      CString mp3;
      if (int error = WriteMp3File(folder, stem, clip, settings.m_nRepeat, mp3); error != 0) {
        fail(WriteFailure(FolderText(folder) + "\\" + mp3, error));
        continue;
      }
      if (settings.m_bShowMeaning || settings.m_bShowSpelling) {
        CString lrc = LrcText(word, meaning, settings);
        // The LRC file follows the MP3 file's name; an entry there already stays.
        const CString lrcName = mp3.Left(mp3.GetLength() - 3) + "lrc";
        if (int error = folder.WriteFile(lrcName, lrc.GetString(), static_cast<size_t>(lrc.GetLength()), 1, true))
          fail(WriteFailure(FolderText(folder) + "\\" + lrcName, error));
      }
    }
  } catch (const _com_error& e) {
    MessageBox(nullptr, static_cast<const char*>(e.Description()), caption, MB_OK | MB_ICONWARNING);
  } catch (CFileException* e) {
    e->Delete();
    fail("无法读取" + SoundLibraryPath(workDir) + "。");
  }
  library.Close();
  rs->Close();
  conn->Close();
  if (failed == 0 && kept == 0) return;
  progress.DestroyWindow();
  CString text;
  if (kept > 0) {
    text.Format("有%d个文件未能移到回收站，仍留在文件夹中：%s", kept, firstKept.GetString());
    MessageBox(nullptr, text, "提示", MB_OK | MB_ICONWARNING);
  }
  if (failed > 0) {
    text.Format("有%d个单词未能生成MP3文件：%s", failed, firstReason.GetString());
    MessageBox(nullptr, text, "提示", MB_OK | MB_ICONWARNING);
  }
}

void ExportWordsToFolder(const CString& workDir, const CString& folder, const Mp3ExportSettings& settings,
                         CExportSource& source, CProgressDlg& progress, CWnd* progressParent, const char* caption) {
  CHostFolder held;
  if (OpenChosenFolder(folder, held))
    ExportWordsToFolder(workDir, held, settings, source, progress, progressParent, caption);
}

void RunMp3Export(const CString& workDir, CExportSource& source, CWnd* progressParent, const char* caption) {
  char path[MAX_PATH] = {};
  BROWSEINFO info{};
  info.hwndOwner = nullptr;
  info.pidlRoot = nullptr;
  info.lpszTitle = "请选择mp3文件的存放路径:";
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  LPITEMIDLIST chosen = SHBrowseForFolder(&info);
  if (!chosen) return;
  SetLastError(ERROR_SUCCESS);
  BOOL hasPath = SHGetPathFromIDList(chosen, path);
  CoTaskMemFree(chosen);
  if (!hasPath && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    MessageBox(nullptr, kFolderPathTooLong, "提示", MB_OK | MB_ICONWARNING);
    return;
  }
  if (!hasPath || !path[0]) return;
  // The folder is taken once, here: the settings dialog may stay open for
  // minutes, and what its name means may change meanwhile.
  CHostFolder folder;
  if (!OpenChosenFolder(path, folder) || RefuseProgramFolder(workDir, folder)) return;

  CDlgTOMP3SET settings;
  if (settings.DoModal() == IDCANCEL) return;
  CProgressDlg progress;
  ExportWordsToFolder(workDir, folder, settings.Settings(), source, progress, progressParent, caption);
}
