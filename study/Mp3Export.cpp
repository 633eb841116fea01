#include "study/Mp3Export.h"

#include "platform/ado/Ado.h"
#include "platform/base/File.h"
#include "platform/base/FileSystem.h"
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

}  // namespace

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
  CString path = folder + "\\" + stem + ".mp3";
  for (int n = 1; FileExists(path); ++n) path.Format("%s\\%s%d.mp3", folder.GetString(), stem.GetString(), n);
  return path;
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
  if (settings.m_bClearFolder) EmptyFolder(folder);

  progress.m_nUpper = 10 * source.Count();
  progress.Create(progressParent);
  progress.SetStatus("正在生成，请稍候...");

  _ConnectionPtr conn;
  _RecordsetPtr rs;
  CFile library;
  if (!OpenMp3ClipIndex(workDir, caption, conn, rs, library)) return;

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
      if (!ReadClip(library, offset, length, clip)) continue;
      if (!WriteClip(mp3, clip, settings.m_nRepeat)) continue;
      if (settings.m_bShowMeaning || settings.m_bShowSpelling) {
        CString lrc = LrcText(word, meaning, settings);
        WriteBytes(mp3.Left(mp3.GetLength() - 3) + "lrc", lrc.GetString(), static_cast<size_t>(lrc.GetLength()));
      }
    }
  } catch (const _com_error& e) {
    MessageBox(nullptr, static_cast<const char*>(e.Description()), caption, MB_OK | MB_ICONWARNING);
  } catch (CFileException* e) {
    e->Delete();
  }
  library.Close();
  rs->Close();
  conn->Close();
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

  CDlgTOMP3SET settings;
  if (settings.DoModal() == IDCANCEL) return;
  CProgressDlg progress;
  ExportWordsToFolder(workDir, path, settings.Settings(), source, progress, progressParent, caption);
}
