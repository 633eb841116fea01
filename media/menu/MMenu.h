#pragma once
// A menu page: a background picture with up to 16 groups of picture buttons,
// read by name from a menu file. The page is its own background picture.
//
// A menu file holds any number of menus. A menu starts at its name in square
// brackets and is followed by brace blocks in a fixed order: the background
// block, the group count, and per group its item count and that many item
// blocks. Everything between blocks (labels, line breaks, remarks) is skipped.

#include <array>
#include <vector>

#include "media/Dib.h"
#include "media/menu/MenuHost.h"
#include "media/menu/MenuItem.h"
#include "platform/base/CString.h"
#include "platform/base/File.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/DeviceContext.h"


// What CMMenu::ClassifyAction makes of a button's action.
constexpr int ACTION_LINK = 2;             // "MM_..." or "LINK_..."
constexpr int ACTION_ACT = 1;              // "ACT_..."
constexpr int ACTION_EXIT = 0;             // "EXIT"
constexpr int ACTION_NONE = -2;            // "none", empty, "DLGTMP_...", "SW_MINIMIZE"
constexpr int ACTION_LESSON = -3;          // "...QMTL_..."
constexpr int ACTION_LESSON_EXIT = -4;     // "QMTLEXIT"
constexpr int ACTION_LOAD = -5;            // "LOAD:..."
constexpr int ACTION_MENU_RELOADED = 6666; // another menu of the same file, now read

class CMMenu : public CDib {
  DECLARE_SERIAL(CMMenu)

 public:
  static constexpr int kMaxGroups = 16;
  static constexpr int kMaxNameLength = 32;

  // `app` gives the program folder, the transparent-menu switch, the stage
  // size and the main window; it may be null (no folder, no blending).
  explicit CMMenu(CMenuHost* app = nullptr);
  ~CMMenu() override;

  void SetMenuFile(const CString& path) { m_strMenuFile = path; }
  // Reads the named menu from the remembered file into the page. Failures
  // show a message and leave loaded 0; what was read before stays.
  void ParseMenu(const CString& name);
  // Reads from `start` up to `terminator` into `text`; the position after
  // the terminator, or -1 when the file ends first.
  long ReadDelimited(long start, char terminator, CString& text);
  // Reads the next item block after `start` into button `item` of `group`;
  // the position after its "}", or -1. Outside the 16 groups the block is read and dropped.
  long ParseMenuItem(int item, int group, long start);

  // The button, or null when either index is out of range.
  CMenuItem* GetButton(int item, int group) const;
  // Deletes the group's buttons; its item count stays.
  void ClearGroup(int group);

  // Draws the background at (x, y) in its own size, through its transition
  // effect when it has one.
  void DrawBackground(CDC* dc, const CString& unused, int x, int y, int unused2);
  int ClassifyAction(CString action);
  // Blends every button with the background when the transparent-menu switch is on.
  void BlendButtons();

  CString m_strMenuFile;
  CString m_strProgramDir;
  CString m_strExtra1;    // background field 6
  CString m_strBackBmp;   // background field 1, absolute and lower-cased
  CString m_strMenuName;  // the menu last found
  CString m_strExtra2;    // background field 7
  CString m_strExtra3;    // background field 8
  BYTE m_nEffect = 0;
  BYTE m_nSpare = 0;
  BYTE m_nLevel = 0;
  int m_nBackX = 0;
  int m_nBackY = 0;
  CStdioFile m_file;
  BYTE m_bLoaded = 0;
  BYTE m_nGroups = 0;
  std::array<BYTE, kMaxGroups> m_nItems{};
  std::array<SHORT, kMaxGroups> m_nCurrentItem{};
  std::array<std::vector<CMenuItem*>, kMaxGroups> m_groups;  // owned

 private:
  CString Absolute(const CString& name) const;
  // Moves past the next "{" and reads up to "}"; false at the end of the file.
  bool ReadBlock(long& pos, CString& text);
  bool ParseMenuBody(const CString& name);
  int ReadByte();

  CMenuHost* m_pApp = nullptr;  // not owned
  bool m_bLongNameReported = false;  // this read has reported a name too long
};
