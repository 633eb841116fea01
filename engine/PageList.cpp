/*
 * Finds one page name in a page list and builds its path. ReadPageList splits the text with Lines,
 * then looks in turn for the folder, the row limit and the row. The second and third searches
 * start after the last line matched, so the order of lines in the text counts. PageListPagePath
 * joins the folder and page of the resulting pick.
 */
#include "engine/PageList.h"

#include <string_view>
#include <vector>

#include "engine/PageTarget.h"
#include "platform/base/Numbers.h"

namespace {

// A final line break adds no empty line: "a\r\nb\n" gives "a" and "b".
std::vector<CString> Lines(const CString& text) {
  std::vector<CString> lines;
  std::string_view rest = text.view();
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(std::string(line));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

PageListPick ReadPageList(const CString& text, int row, int column) {
  PageListPick pick;
  const std::vector<CString> lines = Lines(text);
  size_t next = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (StartsWith(lines[i], "path=")) {
      pick.folder = lines[i].Mid(5);
      next = i + 1;
      break;
    }
  }
  // Without a "sum=" line `next` stays where it was, and the row is sought with no upper limit.
  for (size_t i = next; i < lines.size(); ++i) {
    if (!StartsWith(lines[i], "sum=")) continue;
    if (atoi(lines[i].Mid(4)) < row) {
      pick.result = kPageListRowPastSum;
      return pick;
    }
    next = i + 1;
    break;
  }
  for (size_t i = next; i < lines.size(); ++i) {
    const CString& line = lines[i];
    const int blank = line.Find(' ');
    if (blank < 0 || atoi(line) != row) continue;
    // The names after the row number, one blank apart.
    CString names = line.Mid(blank + 1);
    // For "3 a b c" and column 2, one turn cuts `names` to "b c", and the Left below then gives
    // "b".
    for (int c = 1; c < column; ++c) {
      const int gap = names.Find(' ');
      if (gap < 0) {
        pick.result = kPageListNoSuchColumn;
        return pick;
      }
      names = names.Mid(gap + 1);
    }
    if (column < 1) {
      pick.result = kPageListNoSuchColumn;
      return pick;
    }
    const int end = names.Find(' ');
    pick.page = end < 0 ? names : names.Left(end);
    return pick;
  }
  return pick;
}

CString PageListPagePath(const CString& workDir, const PageListPick& pick) {
  const bool drive = pick.folder.GetLength() >= 2 && pick.folder[1] == ':';
  const CString folder = drive ? pick.folder : PageTargetPath(workDir, pick.folder);
  return folder + "\\" + pick.page;
}
