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
#include "runtime/panels/ProgressDlg.h"
#include "study/DlgToMp3Set.h"
#include "study/SoundLibrary.h"
#include "study/WordSound.h"

namespace {

constexpr int kStemBytes = 8;

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The host folder with links and "." / ".." resolved, as far as it exists.
std::filesystem::path ResolvedFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, error);
  return error ? folder.lexically_normal() : resolved;
}

bool IsSameOrInside(const std::filesystem::path& folder, const std::filesystem::path& base) {
  if (base.empty()) return false;
  auto f = folder.begin();
  for (auto b = base.begin(); b != base.end(); ++b, ++f) {
    if (b->empty()) continue;  // the empty last element of a path ending in "/"
    if (f == folder.end() || *f != *b) return false;
  }
  return true;
}

// Why a file could not be written, for the learner.
CString WriteFailure(const CString& path, int osError) {
  if (osError == ENOSPC || osError == EDQUOT) return "磁盘已满。";
  return "无法写入" + path + "。";
}

}  // namespace

void ClearExportFiles(const CString& folder) {
  CString path = folder;
  path.TrimRight();
  if (path.IsEmpty()) return;
  if (path.Right(1) != "\\") path += "\\";
  CFileFind find;
  for (BOOL more = find.FindFile(path + "*.*"); more;) {
    more = find.FindNextFile();
    if (find.IsDots() || find.IsDirectory()) continue;
    CString extension = find.GetFileName().Right(4);
    extension.MakeLower();
    if (extension == ".mp3" || extension == ".lrc") DeleteFile(find.GetFilePath());
  }
}

bool IsInsideProgramFolder(const CString& workDir, const CString& folder) {
  const std::filesystem::path target = ResolvedFolder(ToHostPath(folder));
  std::error_code error;
  const std::filesystem::path program = std::filesystem::current_path(error);
  if (!error && IsSameOrInside(target, ResolvedFolder(program))) return true;
  return !workDir.IsEmpty() && IsSameOrInside(target, ResolvedFolder(ToHostPath(workDir)));
}

bool RefuseProgramFolder(const CString& workDir, const CString& folder) {
  if (!IsInsideProgramFolder(workDir, folder)) return false;
  MessageBox(nullptr, kProgramFolderRefused, "提示", MB_OK | MB_ICONWARNING);
  return true;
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

void ExportWordsToFolder(const CString& workDir, const CString& folder, const Mp3ExportSettings& settings,
                         CExportSource& source, CProgressDlg& progress, CWnd* progressParent, const char* caption) {
  if (RefuseProgramFolder(workDir, folder)) return;
  // Only what an export writes goes: the folder may hold the learner's own files.
  if (settings.m_bClearFolder) ClearExportFiles(folder);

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
      CString mp3 = FreeMp3Path(folder, stem);
      if (!rows.Seek(rs, word)) continue;
      long length = rs->GetCollect("bufferlength");
      long offset = rs->GetCollect("libindex");
      if (!ReadClip(library, offset, length, clip)) {
        fail("音库文件" + SoundLibraryPath(workDir) + "不完整。");
        continue;
      }
      int error = 0;
      if (!WriteClip(mp3, clip, settings.m_nRepeat, &error)) {
        fail(WriteFailure(mp3, error));
        continue;
      }
      if (settings.m_bShowMeaning || settings.m_bShowSpelling) {
        CString lrc = LrcText(word, meaning, settings);
        const CString lrcPath = mp3.Left(mp3.GetLength() - 3) + "lrc";
        if (!WriteBytes(lrcPath, lrc.GetString(), static_cast<size_t>(lrc.GetLength()), 1, &error))
          fail(WriteFailure(lrcPath, error));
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
  if (failed == 0) return;
  progress.DestroyWindow();
  CString text;
  text.Format("有%d个单词未能生成MP3文件：%s", failed, firstReason.GetString());
  MessageBox(nullptr, text, "提示", MB_OK | MB_ICONWARNING);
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
  BOOL hasPath = SHGetPathFromIDList(chosen, path);
  CoTaskMemFree(chosen);
  if (!hasPath || !path[0]) return;
  if (RefuseProgramFolder(workDir, path)) return;

  CDlgTOMP3SET settings;
  if (settings.DoModal() == IDCANCEL) return;
  CProgressDlg progress;
  ExportWordsToFolder(workDir, path, settings.Settings(), source, progress, progressParent, caption);
}
