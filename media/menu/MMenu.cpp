/*
 * Reads a named menu from a text file into a page of owned buttons, draws its background and sorts
 * button actions into codes. ParseMenu clears the old page, opens the file and lets ParseMenuBody
 * find the name and read the blocks in order, with ParseMenuItem building each button. A file
 * position is handed from block to block, and each read seeks to it first. ClassifyAction can
 * start the whole read again, which deletes the present buttons, so pointers to them must not be
 * kept across it.
 */
#include "media/menu/MMenu.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include "media/menu/MenuFields.h"
#include "media/menu/MenuPicture.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Numbers.h"

IMPLEMENT_SERIAL(CMMenu, CDib, 0)

namespace {
// A block keeps this many bytes; the rest up to its terminator is skipped.
constexpr int kMaxBlockLength = 1023;
}  // namespace

CMMenu::CMMenu(CMenuHost* app) : m_pApp(app) {
  if (app) m_strProgramDir = app->MenuProgramDir();
}

CMMenu::~CMMenu() {
  for (int g = 0; g < kMaxGroups; ++g) ClearGroup(g);
}

// Only a leading backslash marks a name as relative to the program folder: "\bmp\a.bmp" gets the
// folder put in front, while "a.bmp" stays as it is.
CString CMMenu::Absolute(const CString& name) const {
  return name.GetAt(0) == '\\' ? m_strProgramDir + name : name;
}

// The byte is returned as 0 to 255, so -1 can only mean that nothing was read.
int CMMenu::ReadByte() {
  unsigned char c = 0;
  return m_file.Read(&c, 1) == 1 ? c : -1;
}

long CMMenu::ReadDelimited(long start, char terminator, CString& text) {
  text.Empty();
  m_file.Seek(start, CFile::begin);
  for (;;) {
    const int c = ReadByte();
    if (c < 0) return -1;
    if (c == static_cast<unsigned char>(terminator)) break;
    // Bytes past the limit are still consumed, so the returned position lies after the terminator
    // however long the block is.
    if (text.GetLength() < kMaxBlockLength) text += static_cast<char>(c);
  }
  // A file full of long names is malformed once, not once a name.
  if (terminator == ']' && text.GetLength() > kMaxNameLength && !m_bLongNameReported) {
    m_bLongNameReported = true;
    AfxMessageBox("菜单文件中的菜单名>32,修改菜单文件!");
  }
  return static_cast<long>(m_file.GetPosition());
}

// `pos` moves only on success. For "Count {3}" the text becomes "3" and `pos` lands just after the
// brace; when the file ends first, `pos` keeps its old value.
bool CMMenu::ReadBlock(long& pos, CString& text) {
  m_file.Seek(pos, CFile::begin);
  for (;;) {
    const int c = ReadByte();
    if (c < 0) return false;
    if (c == '{') break;
  }
  const long end = ReadDelimited(static_cast<long>(m_file.GetPosition()), '}', text);
  if (end < 0) return false;
  pos = end;
  return true;
}

void CMMenu::ParseMenu(const CString& name) {
  m_bLoaded = 0;
  m_bLongNameReported = false;
  // The new menu defines every group; buttons still held from an earlier
  // menu go, so that no count outlives its buttons.
  for (int g = 0; g < kMaxGroups; ++g) {
    ClearGroup(g);
    m_nItems[g] = 0;
  }
  m_nGroups = 0;

  if (!m_file.Open(m_strMenuFile, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
    CString text;
    text.Format("文件%s不能打开.", m_strMenuFile);
    AfxMessageBox(text);
    return;
  }
  try {
    m_file.SeekToBegin();
    if (ParseMenuBody(name)) {
      BlendButtons();
      // Set last, so a failed parse or an exception on the way leaves the page marked as not
      // loaded.
      m_bLoaded = 1;
    }
  } catch (CException* e) {
    // A read that fails half-way leaves the page as far as it was read.
    e->ReportError();
    e->Delete();
  }
  // Reached after success, failure and exception alike. Abort closes the file without throwing,
  // which Close could do.
  m_file.Abort();
}

bool CMMenu::ParseMenuBody(const CString& name) {
  // Find the first menu of that name. Any "[", even one inside a block of an
  // earlier menu, starts a name.
  CString found;
  for (;;) {
    const int c = ReadByte();
    // After a name that does not match, the file stands behind its "]" and the search goes on from
    // there. The 0 for other bytes only keeps the test below from taking them for a failure.
    const long next = c == '[' ? ReadDelimited(static_cast<long>(m_file.GetPosition()), ']', found) : 0;
    if (c < 0 || next < 0) {
      AfxMessageBox("没找到匹配的菜单名:" + name);
      return false;
    }
    if (c == '[' && found == name) break;
  }
  m_strMenuName = found;

  long pos = static_cast<long>(m_file.GetPosition());
  CString block;
  if (!ReadBlock(pos, block)) {
    AfxMessageBox("没找到backbmpfile匹配的 } at " + name);
    return false;
  }
  CMenuFields background(block);
  m_strBackBmp = Absolute(background.Next());
  m_strBackBmp.MakeLower();
  m_nBackX = background.NextInt();
  m_nBackY = background.NextInt();
  m_nEffect = static_cast<BYTE>(background.NextInt());
  m_nLevel = static_cast<BYTE>(background.NextInt());
  // Six fields: the sixth runs to the closing brace. Eight: the eighth does.
  m_strExtra1 = background.Next();
  m_strExtra2.Empty();
  m_strExtra3.Empty();
  if (background.HasMore()) {
    m_strExtra2 = background.Next();
    m_strExtra3 = background.Rest();
  }
  m_strExtra1 = Absolute(m_strExtra1);
  LoadMenuPicture(*this, m_strBackBmp, false);

  // A page without a background tells the stage nothing: the stage keeps its size.
  const CSize size = GetDimensions();
  if (m_pApp && size.cx > 0 && size.cy > 0) m_pApp->SetStageSize(size.cx, size.cy);

  if (!ReadBlock(pos, block)) {
    AfxMessageBox("没找到groupnumber } at " + name);
    return false;
  }
  // A block without a number gives 0 groups. That is no failure: the message is shown, the loop is
  // skipped and the page loads with its background alone.
  const int groups = atoi(block);
  if (groups < 0 || groups > kMaxGroups) {
    AfxMessageBox("菜单文件中的按钮组数>16,修改菜单文件! at " + name);
    return false;
  }
  m_nGroups = static_cast<BYTE>(groups);
  if (groups == 0) AfxMessageBox("There are only one bmp.");

  for (int g = 0; g < groups; ++g) {
    if (!ReadBlock(pos, block)) {
      AfxMessageBox("没找到itemnumber } at " + name);
      return false;
    }
    const BYTE items = static_cast<BYTE>(atoi(block));
    m_nItems[g] = items;
    // The slots start as null, so if a later item fails to parse, GetButton returns null for it
    // and ClearGroup has nothing invalid to delete.
    m_groups[g].assign(items, nullptr);
    for (int i = 0; i < items; ++i) {
      const long next = ParseMenuItem(i, g, pos);
      if (next < 0) {
        CString text;
        text.Format("初始化按钮失败 at group %d ,buttonnumber %d", g, i);
        AfxMessageBox(text);
        return false;
      }
      pos = next;
    }
    // No button of the group is under the pointer yet. Left at 0, the index would make the button
    // controller take the first button for the one being left.
    m_nCurrentItem[g] = -1;
  }
  return true;
}

long CMMenu::ParseMenuItem(int item, int group, long start) {
  long pos = start;
  CString block;
  if (!ReadBlock(pos, block)) {
    AfxMessageBox("没找到菜单项的内容 } at " + m_strMenuName);
    return -1;
  }
  // Fields are known only by their order, so each one must be read, even an unused one, or those
  // after it would shift.
  CMenuFields f(block);
  const CString caption = f.Next();
  const CString picture = Absolute(f.Next());
  const int x = f.NextInt();
  const int y = f.NextInt();
  const BYTE kind = static_cast<BYTE>(f.NextInt());
  const BYTE state = static_cast<BYTE>(f.NextInt());
  const CString hover = Absolute(f.Next());
  const CString press = Absolute(f.Next());
  const CString note = f.Next();
  BYTE rest = 0, spare = 0, frames = 0;
  // Only kind 4 carries three more numbers here; for other kinds the shape follows the note
  // directly.
  if (kind == 4) {
    rest = static_cast<BYTE>(f.NextInt());
    spare = static_cast<BYTE>(f.NextInt());
    frames = static_cast<BYTE>(f.NextInt());
  }
  const BYTE shape = static_cast<BYTE>(f.NextInt());

  auto owned = std::make_unique<CMenuItem>(kind, state, rest, spare, frames, caption, picture, x, y, shape);
  CMenuItem* button = owned.get();
  // Within the groups the slot takes over ownership, after any button already there is deleted.
  // Otherwise `owned` keeps the button and frees it on return, so the block is still parsed to its
  // end and its position returned.
  if (group >= 0 && group < kMaxGroups && item >= 0) {
    auto& slots = m_groups[group];
    if (item >= static_cast<int>(slots.size())) slots.resize(static_cast<std::size_t>(item) + 1, nullptr);
    delete slots[item];
    slots[item] = owned.release();
  }
  button->m_strNote = note;
  button->m_strHoverSound = hover;
  button->m_strPressSound = press;

  if (shape <= 1) {
    for (int k = 0; k < 2; ++k) {
      button->m_points[k].x = f.NextInt();
      button->m_points[k].y = f.NextInt();
    }
    button->m_nPointCount = 2;
  } else {
    // Every point field is read, so that the texts after them are found,
    // but only the first 16 points are kept.
    const int count = f.NextInt();
    // HasMore stops a count larger than the block can fill: a count of 1000 before three last
    // points reads 3. With 20 points present all 20 are read and 16 are kept.
    int read = 0;
    for (; read < count && f.HasMore(); ++read) {
      const int px = f.NextInt();
      const int py = f.NextInt();
      if (read < CMenuItem::kMaxPoints) button->m_points[read] = POINT{px, py};
    }
    button->m_nPointCount = static_cast<BYTE>(std::min(read, CMenuItem::kMaxPoints));
  }
  button->MakeHitArea();

  // "Selected=" and "Unselected=" texts, each ended by a comma, come before the action.
  const CString& text = f.Text();
  int cursor = f.Position();
  bool tagged = false;
  // Searches forward from `cursor` and moves it past the text found, so "Selected=" has to come
  // before "Unselected=". The search is case-sensitive, so "Selected=" does not match inside
  // "Unselected=". From "Selected=a,Unselected=b,EXIT" the texts are "a" and "b", and "EXIT" is
  // left as the action.
  auto takeTagged = [&](const char* tag, CString& out) {
    if (cursor > text.GetLength()) return;
    const int at = text.Find(tag, cursor);
    if (at < 0) return;
    tagged = true;
    const int from = at + static_cast<int>(std::strlen(tag));
    const int comma = CMenuFields::FindComma(text, from);
    if (comma < 0) {
      out = text.Mid(from);
      // One past the end means that the text is used up; the check at the top then skips the
      // second search.
      cursor = text.GetLength() + 1;
    } else {
      out = text.Mid(from, comma - from);
      cursor = comma + 1;
    }
  };
  takeTagged("Selected=", button->m_strSelected);
  takeTagged("Unselected=", button->m_strUnselected);
  if (tagged) f.SetPosition(cursor);
  button->m_strAction = f.HasMore() ? f.Next() : CString("none");

  if (button->m_strAction.Find("DLGTMP_") >= 0) {
    // These numbers follow the action in the block; a field that is absent reads as 0.
    for (int& v : button->m_nDialogParams1to4) v = f.NextInt();
    button->m_nDialogKind = f.NextInt();
    for (int& v : button->m_nDialogParams6to11) v = f.NextInt();
  }
  return pos;
}

// A valid index can still give null, for an item that was not read.
CMenuItem* CMMenu::GetButton(int item, int group) const {
  if (group < 0 || group >= kMaxGroups) return nullptr;
  const auto& slots = m_groups[group];
  if (item < 0 || item >= static_cast<int>(slots.size())) return nullptr;
  return slots[item];
}

void CMMenu::ClearGroup(int group) {
  if (group < 0 || group >= kMaxGroups) return;
  for (CMenuItem* button : m_groups[group]) delete button;
  // Emptying the vector after the deletes makes a second call harmless, as when ClassifyAction
  // clears the groups and ParseMenu does so again.
  m_groups[group].clear();
}

void CMMenu::DrawBackground(CDC* dc, const CString& /*unused*/, int x, int y, int /*unused2*/) {
  if (!dc || !m_pHeader) return;
  const CSize size = GetDimensions();
  if (m_nEffect != 0) {
    ShowEffect(dc, x, y, size.cx, size.cy, 1.0f, m_nEffect);
  } else {
    Draw(dc, x, y, size.cx, size.cy);
  }
}

int CMMenu::ClassifyAction(CString action) {
  // `action` is a copy: reading another menu deletes the button it came from.
  auto begins = [&action](const char* prefix) {
    return action.Left(static_cast<int>(std::strlen(prefix))) == prefix;
  };
  // The order of the tests matters, since prefixes are tried before the searches inside the text:
  // "LINK_QMTL_1" is a link, not a lesson. "QMTLEXIT" has no underscore after "QMTL", so the
  // lesson test passes it by.
  if (begins("MM_") || begins("LINK_")) return ACTION_LINK;
  if (begins("ACT_")) return ACTION_ACT;
  if (action == "EXIT") return ACTION_EXIT;
  if (action == "none" || action.IsEmpty() || action.Find("DLGTMP_") >= 0) return ACTION_NONE;
  if (action == "SW_MINIMIZE") {
    if (m_pApp) m_pApp->MinimizeMainWindow();
    return ACTION_NONE;
  }
  if (action.Find("QMTL_") >= 0) return ACTION_LESSON;
  if (action == "QMTLEXIT") return ACTION_LESSON_EXIT;
  if (begins("LOAD:")) return ACTION_LOAD;
  // Any other text is taken as the name of a menu in the same file. The result is the same whether
  // or not that menu is found; m_bLoaded tells the caller which.
  for (int g = 0; g < kMaxGroups; ++g) ClearGroup(g);
  m_bLoaded = 0;
  ParseMenu(action);
  return ACTION_MENU_RELOADED;
}

void CMMenu::BlendButtons() {
  if (!m_pApp || !m_pApp->TransparentMenus()) return;
  for (auto& group : m_groups)
    for (CMenuItem* button : group)
      if (button) button->BlendWithBackground(*this);
}
