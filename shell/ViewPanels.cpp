// The view's small screens: "声音设置" on the main menu opens the sound option
// screen; the bookmark button of a courseware menu opens the bookmark screen
// over the page list in use and goes to the page chosen.

#include "engine/PageList.h"
#include "engine/PageTarget.h"
#include "platform/base/File.h"
#include "platform/base/Numbers.h"
#include "runtime/panels/DlgBM.h"
#include "runtime/panels/DlgOption.h"
#include "shell/Qm2000App.h"
#include "shell/Qm2000View.h"

namespace {

// Where the screens stand on the main window.
constexpr int kOptionsX = 250, kOptionsY = 150;
constexpr int kBookmarkX = 250, kBookmarkY = 160;
// A list without "sum=" is counted this far at most.
constexpr int kMaxPageRows = 999;

// The number of rows of the page list, 0 when it cannot be read.
int PageListRows(const CString& path) {
  CStdioFile file;
  if (!file.Open(path.GetString(), CFile::modeRead | CFile::typeText)) return 0;
  CString text, line;
  while (file.ReadString(line)) text += line + "\n";
  int rows = 0;
  while (rows < kMaxPageRows && ReadPageList(text, rows + 1, 1).result != kPageListRowPastSum) ++rows;
  return rows;
}

}  // namespace

LRESULT CQm2000View::OnSoundOptions(WPARAM, LPARAM) {
  CQm2000App* app = App();
  if (!app) return 0;
  CDlgOption screen(app);
  screen.m_strPromptFile = app->m_strWorkDir + "\\zaz\\dlgoption.txt";
  screen.m_nOffsetX = kOptionsX;
  screen.m_nOffsetY = kOptionsY;
  app->LinkPromptSwitches(screen);
  screen.DoModal();
  return 0;
}

LRESULT CQm2000View::OnGotoPage(WPARAM, LPARAM) {
  CQm2000App* app = App();
  if (!app || app->m_strQmdtFile.IsEmpty()) return 0;
  const int rows = PageListRows(PageTargetPath(app->m_strWorkDir, app->m_strQmdtFile));
  if (rows < 1) return 0;
  CDlgBM screen(app);
  screen.m_strPromptFile = app->m_strWorkDir + "\\zaz\\dlgbm.txt";
  screen.m_nOffsetX = kBookmarkX;
  screen.m_nOffsetY = kBookmarkY;
  app->LinkPromptSwitches(screen);
  screen.m_nPageCount = rows;
  // A bookmark opens the screen on its page; without one, on the page shown.
  const int shown = atoi(app->m_strRow);
  screen.m_bBookmark = m_nBookmarkRow > 0;
  screen.m_nChosenPage = m_nBookmarkRow > 0 ? m_nBookmarkRow : (shown >= 1 && shown <= rows ? shown : 1);
  if (screen.DoModal() != IDOK) return 0;
  m_nBookmarkRow = screen.m_bBookmark ? screen.m_nChosenPage : 0;
  app->m_strRow.Format("%d", screen.m_nChosenPage);
  app->m_strColumn.Format("%d", 1);
  OnLoadPageList(0, 0);
  return 0;
}
