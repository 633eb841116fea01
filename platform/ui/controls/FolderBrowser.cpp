/*
 * Shows a modal folder list and hands the choice back as an allocated ITEMIDLIST.
 * SHBrowseForFolderA registers the dialog template, picks the starting folder and runs
 * CFolderDialog, which moves through m_folder and sets m_chosen on OK. The file system is read
 * with UTF-8 host paths, the controls show GBK, and the result is turned into a program path
 * before it is stored. The caller copies that path out with SHGetPathFromIDListA and then frees
 * the list through CoTaskMemFree or the shared IMalloc.
 */
#include "platform/ui/controls/FolderBrowser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/base/Encoding.h"
#include "platform/base/LastError.h"
#include "platform/base/Paths.h"
#include "platform/ui/controls/Dialog.h"
#include "platform/ui/controls/ListBox.h"

struct ITEMIDLIST {
  CString path;
};

namespace {

constexpr UINT kTemplate = 0x7F10;
constexpr UINT kTitle = 100;
constexpr UINT kPath = 101;
constexpr UINT kList = 102;
constexpr UINT kUp = 103;

// A static inside the function is constructed at first use, so the folder may be set at any point
// of start-up.
std::string& StartFolder() {
  static std::string folder;
  return folder;
}

// Must run before the dialog is shown; later calls find the template and return. LBS_NOTIFY is
// needed for the double-click that opens a folder, and LBS_SORT because directory iteration has no
// fixed order.
void RegisterTemplate() {
  if (FindDialogTemplate(kTemplate)) return;
  RegisterDialogTemplate(kTemplate, DialogTemplateBuilder(0, 0, 220, 200,
                                                          WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER)
                                        .Caption("浏览文件夹")
                                        .Font(9, "宋体")
                                        .Label("", kTitle, 8, 6, 204, 20)
                                        .Label("", kPath, 8, 28, 204, 10, SS_LEFT)
                                        .ListBox(kList, 8, 40, 204, 130,
                                                 LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP)
                                        .PushButton("上一级", kUp, 8, 178, 50, 14)
                                        .DefPushButton("确定", IDOK, 106, 178, 50, 14, WS_TABSTOP | WS_GROUP)
                                        .PushButton("取消", IDCANCEL, 162, 178, 50, 14)
                                        .Build());
}

// m_folder is the folder now listed. m_chosen stays empty unless OK is pressed.
class CFolderDialog : public CDialog {
 public:
  CFolderDialog(CWnd* owner, CString title, std::filesystem::path start)
      : CDialog(kTemplate, owner), m_title(std::move(title)), m_folder(std::move(start)) {}
  std::filesystem::path m_chosen;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetDlgItemText(kTitle, m_title);
    Fill();
    return TRUE;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kUp && code == BN_CLICKED) {
      // The root is its own parent, so the second test stops there: "/home/a" goes to "/home",
      // then to "/", and stays.
      if (m_folder.has_parent_path() && m_folder.parent_path() != m_folder) {
        m_folder = m_folder.parent_path();
        Fill();
      }
      return TRUE;
    }
    if (id == kList && code == LBN_DBLCLK) {
      if (auto sub = Selected(); !sub.empty()) {
        m_folder = sub;
        Fill();
      }
      return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
  }
  void OnOK() override {
    std::filesystem::path sub = Selected();
    // A selected subfolder wins over the open one: with "/home" listed and "work" selected the
    // result is "/home/work", without a selection "/home".
    m_chosen = sub.empty() ? m_folder : sub;
    EndDialog(IDOK);
  }

 private:
  // Returns an empty path when nothing is selected. The name is turned back from GBK to UTF-8, the
  // reverse of what Fill does, before it is joined to the folder.
  std::filesystem::path Selected() {
    auto* list = static_cast<CListBox*>(GetDlgItem(kList));
    CString name;
    if (!list || list->GetText(list->GetCurSel(), name) < 0) return {};
    return m_folder / GbkToUtf8(name.view());
  }
  void Fill() {
    auto* list = static_cast<CListBox*>(GetDlgItem(kList));
    if (!list) return;
    list->ResetContent();
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception, and the way up still works.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, error)) {
      std::error_code e;
      // An entry whose type cannot be read counts as no folder and is skipped.
      if (!entry.is_directory(e)) continue;
      std::string name = entry.path().filename().string();
      // Names that begin with a dot, hidden by Unix custom, are left out.
      if (name.empty() || name[0] == '.') continue;
      list->AddString(CString(Utf8ToGbk(name).c_str()));
    }
    // The folder as the learner's own system writes it: "/home/...", "/" at the top.
    SetDlgItemText(kPath, CString(Utf8ToGbk(m_folder.lexically_normal().string()).c_str()));
  }

  CString m_title;
  std::filesystem::path m_folder;
};

}  // namespace

void SetFolderBrowserStart(const std::string& hostFolder) { StartFolder() = hostFolder; }

// Returns null for a null info or when the dialog is cancelled; otherwise the caller owns the
// list.
LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFO info) {
  if (!info) return nullptr;
  RegisterTemplate();
  std::filesystem::path start = StartFolder();
  // Without a set folder it opens in HOME, or in "/" when HOME is unset or empty.
  if (start.empty()) {
    const char* home = std::getenv("HOME");
    start = home && *home ? home : "/";
  }
  CFolderDialog dialog(CWnd::FromHandle(info->hwndOwner), info->lpszTitle ? info->lpszTitle : "", start);
  if (dialog.DoModal() != IDOK || dialog.m_chosen.empty()) return nullptr;
  auto* list = new ITEMIDLIST;
  list->path = ToProgramPath(dialog.m_chosen.lexically_normal().string());
  if (info->pszDisplayName) {
    std::string name = Utf8ToGbk(dialog.m_chosen.filename().string());
    std::strncpy(info->pszDisplayName, name.c_str(), MAX_PATH - 1);
    // strncpy writes no terminator when the name fills the space. Choosing "/" gives an empty
    // name.
    info->pszDisplayName[MAX_PATH - 1] = '\0';
  }
  return list;
}

// The buffer must hold MAX_PATH bytes, terminator included. With a null argument nothing is
// written.
BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path) {
  if (!list || !path) return FALSE;
  // A cut path would name another folder (a parent, or a sibling whose name
  // begins the same): a path that does not fit is no path.
  const int n = list->path.GetLength();
  if (n > static_cast<int>(MAX_PATH) - 1) {
    path[0] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(path, list->path.GetString(), static_cast<size_t>(n));
  path[n] = '\0';
  return TRUE;
}

// Deletes the memory as an ITEMIDLIST, so pass only pointers that SHBrowseForFolderA returned;
// null does nothing.
void CoTaskMemFree(void* memory) { delete static_cast<ITEMIDLIST*>(memory); }

// Callers share one static allocator, which they must not delete; its Release does nothing.
LONG SHGetMalloc(LPMALLOC* allocator) {
  static IMalloc shared;
  if (allocator) *allocator = &shared;
  return 0;
}
