// Menu files: the reader over a table of small files, the action codes, and
// the faults of the format (too many groups or points, indexes past the
// groups, the clicked button deleted by a reload, a page without background).

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "media/menu/MMenu.h"
#include "tests/media/menu/MenuTestSupport.h"
#include "tests/support/JpegTestFile.h"
#include "tests/support/TestText.h"

namespace {

// Writes small menu texts to a temporary folder, has CMMenu parse them, and checks the fields,
// buttons, action codes and message texts that result. Tests get their menus through Read, or
// build a CMMenu directly when the file must not exist. Table tests clear the caught messages
// before each row, because boxes gathers them for the whole test. The app object is shared by the
// menus of one test, so its stage size and blend switch carry over from one read to the next.
class MenuFileTest : public ::testing::Test {
 protected:
  // The program folder is set before anything is read, because names beginning with a backslash
  // are resolved against it. The colour 0x336699 has three different bytes, so a test can tell
  // blue 0x99 from red 0x33 in the stored pixels.
  MenuFileTest() {
    app.m_strProgramDir = folder.Program();
    folder.Write("bg.bmp", Bmp24(40, 30, [](int, int) { return 0x336699; }));
    folder.Write("b.bmp", SolidStrip(10, 4, {0xFF0000, 0x00FF00, 0x0000FF}));
  }
  // Writes `text` as a menu file and reads menu `name` from it.
  std::unique_ptr<CMMenu> Read(const std::string& text, const char* name = "m") {
    // Every call replaces the same menu.txt, so a menu read earlier should not be made to reload
    // after another Read, or it may find the newer text.
    folder.Write("menu.txt", text);
    auto menu = std::make_unique<CMMenu>(&app);
    menu->SetMenuFile(folder.Program() + "\\menu.txt");
    menu->ParseMenu(name);
    return menu;
  }
  // The bar after each text lets one string comparison check the number, order and wording of the
  // messages; no messages give an empty string.
  static std::string Texts(const std::vector<std::string>& texts) {
    std::string all;
    for (const auto& t : texts) all += t + "|";
    return all;
  }

  TempFolder folder;
  TestApp app;
  BoxCatcher boxes;
};

// One item line of a menu with one group: "{" + fields + "}".
std::string OneItemMenu(const std::string& item, const std::string& name = "m") {
  // The background fields are picture, x, y, effect, level and one extra text. The item fields are
  // caption, picture, x, y, kind, state, hover sound, press sound, note and shape, then the points
  // and the action.
  return "[" + name + "]\r\nbackbmpfile{\\bg.bmp,0,0,0,1,none}\r\ngroupnumber{1}\r\nitemnumber{1}\r\n{" + item +
         "}\r\n";
}

TEST_F(MenuFileTest, EdgeCasesOfTheFormat) {
  struct Case {
    const char* what;
    std::string file;
    // A std::function rather than a function pointer, because some checks capture the fixture to
    // reach the folder path.
    std::function<void(const CMMenu&)> check;
  };
  // Bare blocks without labels: the reader goes by the order of the braces, here background, one
  // group, one item.
  const std::string bg = "{\\bg.bmp,0,0,0,1,none}{1}{1}";
  const Case cases[] = {
      {"the first of two menus of one name wins",
       "[m]" + bg + "{first,\\b.bmp,0,0,2,0,h,p,n,0,0,0,9,9,ACT_A}\r\n[m]" + bg + "{second,\\b.bmp,0,0,2,0,h,p,n,0,0,0,9,9,ACT_B}",
       [](const CMMenu& m) {
         EXPECT_EQ(m.GetButton(0, 0)->m_strCaption, "first");
         EXPECT_EQ(m.GetButton(0, 0)->m_strAction, "ACT_A");
       }},
      {"a bracket inside an earlier block starts a name",
       "[a]{see [m] here}{\\bg.bmp,0,0,0,3,x}{1}{1}{c,\\b.bmp,0,0,2,0,h,p,n,0,0,0,9,9,EXIT}",
       [](const CMMenu& m) {
         // Level 3 comes from the block after the remark. Once [m] has matched, the leftover "
         // here}" is skipped up to the next opening brace.
         EXPECT_EQ(m.m_nLevel, 3);
         EXPECT_EQ(m.GetButton(0, 0)->m_strCaption, "c");
       }},
      {"labels, remarks and line breaks between blocks; numbers across lines",
       "remark [x]{0}\r\n[m]\r\nbackbmpfile\r\n{\\bg.bmp,\r\n5, 6,0,2,none}\r\ngroupnumber{\r\n2\r\n}\r\nitemnumber {\r\n 1}"
       "\r\n{\r\nA,\\b.bmp,\r\n7,8,2,0,h,p,n,0,0,0,9,9,ACT_A}\r\nitemnumber{0}",
       [](const CMMenu& m) {
         // The 5 stands after a line break and the 6 after a space, and both still read as
         // numbers. The remark with its own {0} lies before [m] and is not counted as a block.
         EXPECT_EQ(m.m_nBackX, 5);
         EXPECT_EQ(m.m_nBackY, 6);
         EXPECT_EQ(m.m_nGroups, 2);
         const CMenuItem* b = m.GetButton(0, 0);
         EXPECT_EQ(b->m_strCaption, "\r\nA");  // text fields keep their line breaks
         EXPECT_EQ(b->m_x, 7);
         EXPECT_EQ(m.m_nItems[1], 0);
       }},
      {"six background fields: the sixth runs to the brace",
       "[m]{\\BG.bmp,1,2,4,5,\\enter.wav}{0}",
       [this](const CMMenu& m) {
         // The background name is stored in lower case, folder included, so the expected path is
         // lowered as a whole before comparing. The sixth field below is compared without that
         // step.
         CString back = folder.Program() + "\\bg.bmp";
         back.MakeLower();
         EXPECT_EQ(m.m_strBackBmp, back);
         EXPECT_EQ(m.m_nEffect, 4);
         EXPECT_EQ(m.m_nLevel, 5);
         EXPECT_EQ(m.m_strExtra1, folder.Program() + "\\enter.wav");
         EXPECT_EQ(m.m_strExtra2, "");
         EXPECT_EQ(m.m_strExtra3, "");
       }},
      {"eight background fields: the eighth runs to the brace",
       "[m]{\\bg.bmp,0,0,0,1,snd.wav,\\pic.bmp,say//$A=1;,more}{0}",
       [](const CMMenu& m) {
         EXPECT_EQ(m.m_strExtra1, "snd.wav");
         EXPECT_EQ(m.m_strExtra2, "\\pic.bmp");  // only the sixth is made absolute
         // The last field is not split at commas, so the ",more" stays part of it.
         EXPECT_EQ(m.m_strExtra3, "say//$A=1;,more");
       }},
      {"Unselected= without Selected=",
       OneItemMenu("c,\\b.bmp,0,0,2,0,h,p,n,0,0,0,9,9,Unselected=ACT_OUT,MM_next"),
       [](const CMMenu& m) {
         // The value after the prefix ends at the next comma, and what follows is the action. A
         // missing prefix leaves its field empty without shifting the others.
         const CMenuItem* b = m.GetButton(0, 0);
         EXPECT_EQ(b->m_strSelected, "");
         EXPECT_EQ(b->m_strUnselected, "ACT_OUT");
         EXPECT_EQ(b->m_strAction, "MM_next");
       }},
      {"Selected= and Unselected=",
       OneItemMenu("c,\\b.bmp,0,0,3,0,h,p,n,2,4,0,0,9,0,9,9,0,9,Selected=ACT_IN,Unselected=ACT_OUT,EXIT"),
       [](const CMMenu& m) {
         // Shape 2 is followed by its point count, here 4, and then four x,y pairs; the prefixed
         // texts are looked for only after those.
         const CMenuItem* b = m.GetButton(0, 0);
         EXPECT_EQ(b->m_strSelected, "ACT_IN");
         EXPECT_EQ(b->m_strUnselected, "ACT_OUT");
         EXPECT_EQ(b->m_strAction, "EXIT");
         EXPECT_EQ(b->m_nPointCount, 4);
       }},
      {"an item ending after its last point has no action",
       OneItemMenu("c,\\b.bmp,0,0,2,0,h,p,n,0,1,2,3,4"),
       [](const CMMenu& m) {
         // Shape 0 has no count field and takes two points, so 1,2,3,4 become (1,2) and (3,4), and
         // the brace comes where the action would start.
         EXPECT_EQ(m.GetButton(0, 0)->m_strAction, "none");
         EXPECT_EQ(m.GetButton(0, 0)->m_points[1].y, 4);
       }},
      {"kind 4 reads rest state, a spare value and the frame count",
       OneItemMenu("c,\\b.bmp,0,0,4,1,h,p,n,2,9,3,0,1,2,3,4,ACT_X"),
       [](const CMMenu& m) {
         // After the note, 2,9,3 are the rest state, the unused value and the frame count. Only
         // then comes shape 0 with the points (1,2) and (3,4).
         const CMenuItem* b = m.GetButton(0, 0);
         EXPECT_EQ(b->m_nRestState, 2);
         EXPECT_EQ(b->m_nFrameCount, 3);
         EXPECT_EQ(b->m_nShape, 0);
         EXPECT_EQ(b->m_points[0].x, 1);
         EXPECT_EQ(b->m_points[1].y, 4);
         EXPECT_EQ(b->m_strAction, "ACT_X");
       }},
      {"other kinds read no extra fields",
       OneItemMenu("c,\\b.bmp,0,0,2,1,h,p,n,2,9,3,0,1,ACT_X"),
       [](const CMMenu& m) {
         // Nearly the same numbers as in the case above, but for kind 2 the 2 is already the shape
         // and the 9 its point count.
         const CMenuItem* b = m.GetButton(0, 0);
         EXPECT_EQ(b->m_nShape, 2);
         // Nine points claimed, two present: the second ends in the action's field.
         EXPECT_EQ(b->m_nPointCount, 2);
         EXPECT_EQ(b->m_points[0].x, 3);
         EXPECT_EQ(b->m_strAction, "none");
         EXPECT_EQ(b->m_nFrameCount, 0);
       }},
      {"shape 3 reads its points and never hits",
       OneItemMenu("c,\\b.bmp,0,0,2,0,h,p,n,3,3,0,0,10,0,10,10,ACT_Y"),
       [](const CMMenu& m) {
         // The point (8,2) lies inside the triangle (0,0), (10,0), (10,10), so the miss comes from
         // the shape number and not from the position.
         const CMenuItem* b = m.GetButton(0, 0);
         EXPECT_EQ(b->m_nPointCount, 3);
         EXPECT_EQ(b->m_strAction, "ACT_Y");
         EXPECT_FALSE(b->HitTest(8, 2));
       }},
      {"a prompt action reads eleven dialog values",
       OneItemMenu("c,\\b.bmp,0,0,2,0,h,p,n,1,0,0,20,10,DLGTMP_guide.txt,100,70,700,530,1,16,0,0,0,0,17"),
       [](const CMMenu& m) {
         // The eleven values after the name split into four, one and six: 100 to 530, then kind 1,
         // then 16 to 17. The hit test at (10,5) is the centre of the ellipse from (0,0) to
         // (20,10).
         const CMenuItem* b = m.GetButton(0, 0);
         EXPECT_EQ(b->m_nDialogParams1to4, (std::array<int, 4>{100, 70, 700, 530}));
         EXPECT_EQ(b->m_nDialogKind, 1);
         EXPECT_EQ(b->m_nDialogParams6to11, (std::array<int, 6>{16, 0, 0, 0, 0, 17}));
         EXPECT_TRUE(b->HitTest(10, 5));
       }},
      {"sound and picture names beginning with a backslash get the program folder",
       OneItemMenu("c,\\b.bmp,0,0,2,0,\\over.wav,press.wav,n//$A=1;,0,0,0,9,9,EXIT"),
       [this](const CMMenu& m) {
         // The folder is added per field by its first character, so the hover sound gets it while
         // the press sound beside it stays as written.
         const CMenuItem* b = m.GetButton(0, 0);
         EXPECT_EQ(b->m_strPicture, folder.Program() + "\\b.bmp");
         EXPECT_EQ(b->m_strHoverSound, folder.Program() + "\\over.wav");
         EXPECT_EQ(b->m_strPressSound, "press.wav");
         EXPECT_EQ(b->m_strNote, "n//$A=1;");
       }},
      {"a block keeps its first 1023 bytes; the rest is read past",
       "[m]{\\bg.bmp,0,0,0,1,none,pic.bmp," + std::string(1000, 'x') + ",lost}{0}",
       [](const CMMenu& m) {
         // The fields before the x run take 29 bytes, so 1023 - 29 = 994 of the 1000 x are kept,
         // and the last six go together with ",lost".
         const std::string kept = m.m_strExtra3.str();
         EXPECT_EQ(kept.size(), 1023u - std::string("\\bg.bmp,0,0,0,1,none,pic.bmp,").size());
         EXPECT_EQ(kept.find("lost"), std::string::npos);
         EXPECT_EQ(m.m_nGroups, 0);  // the next block is still found
       }},
      {"a double-byte character whose trail byte is a brace ends the block there",
       "[m]" + std::string("{\\bg.bmp,0,0,0,1,none}{1}{2}") + "{\xB5\x7D,\\b.bmp,0,0,2,0,h,p,n,0,0,0,9,9,ACT_A}" +
           "{B,\\b.bmp,0,0,2,0,h,p,n,0,0,0,9,9,ACT_B}",
       [](const CMMenu& m) {
         // The byte 0x7D is the closing brace, so the first item is a lone caption byte with no
         // action. It still counts as item 0, and the rest of its text is skipped up to the brace
         // that opens B.
         EXPECT_EQ(m.GetButton(0, 0)->m_strCaption, "\xB5");
         EXPECT_EQ(m.GetButton(0, 0)->m_strAction, "none");
         EXPECT_EQ(m.GetButton(1, 0)->m_strCaption, "B");
         EXPECT_EQ(m.GetButton(1, 0)->m_strAction, "ACT_B");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.texts.clear();
    auto menu = Read(c.file);
    // An ASSERT, because the checks dereference GetButton without testing it; a failure here also
    // ends the remaining cases.
    ASSERT_EQ(menu->m_bLoaded, 1) << Texts(boxes.texts);
    c.check(*menu);
    // A page with zero groups counts as loaded and yet shows a message, so the expected text
    // depends on the group count.
    const bool empty = menu->m_nGroups == 0;
    EXPECT_EQ(Texts(boxes.texts), empty ? "There are only one bmp.|" : "");
  }
}

TEST_F(MenuFileTest, PointsPastSixteenAreReadButNotKept) {
  std::string points;
  // Point i is (i, 100 + i), which makes the last kept one, index 15, equal to (15,115). The four
  // pairs after it must still be consumed, or the 16 would be taken for the start of the action
  // part.
  for (int i = 0; i < 20; ++i) points += "," + std::to_string(i) + "," + std::to_string(100 + i);
  auto menu = Read(OneItemMenu("c,\\b.bmp,0,0,2,0,h,p,n,2,20" + points + ",Selected=ACT_IN,LINK_x"));
  ASSERT_EQ(menu->m_bLoaded, 1);
  const CMenuItem* b = menu->GetButton(0, 0);
  EXPECT_EQ(b->m_nPointCount, 16);
  EXPECT_EQ(b->m_points[15].x, 15);
  EXPECT_EQ(b->m_points[15].y, 115);
  EXPECT_EQ(b->m_strSelected, "ACT_IN");
  EXPECT_EQ(b->m_strAction, "LINK_x");
}

TEST_F(MenuFileTest, FailuresShowTheirMessageAndLeaveTheMenuUnloaded) {
  struct Case {
    std::string file;
    const char* name;
    std::string messages;
    int groupsKept;  // buttons of group 0 still there afterwards
  };
  // One complete item, used where a read fails later, to see whether the buttons finished before
  // the failure survive.
  const std::string item = "{c,\\b.bmp,0,0,2,0,h,p,n,0,0,0,9,9,EXIT}";
  const Case cases[] = {
      {"[a]{\\bg.bmp,0,0,0,1,x}{0}", "m", "没找到匹配的菜单名:m|", 0},
      {"[m", "m", "没找到匹配的菜单名:m|", 0},
      {"[m] backbmpfile{\\bg.bmp,0,0", "m", "没找到backbmpfile匹配的 } at m|", 0},
      {"[m]{\\bg.bmp,0,0,0,1,x}", "m", "没找到groupnumber } at m|", 0},
      {"[m]{\\bg.bmp,0,0,0,1,x}{2}{1}" + item, "m", "没找到itemnumber } at m|", 1},
      {"[m]{\\bg.bmp,0,0,0,1,x}{1}{2}" + item + "{c,\\b.bmp", "m",
       "没找到菜单项的内容 } at m|初始化按钮失败 at group 0 ,buttonnumber 1|", 1},
      {"[m]{\\bg.bmp,0,0,0,1,x}{17}{1}" + item, "m", "菜单文件中的按钮组数>16,修改菜单文件! at m|", 0},
      {"[m]{\\bg.bmp,0,0,0,1,x}{-1}", "m", "菜单文件中的按钮组数>16,修改菜单文件! at m|", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    boxes.texts.clear();
    auto menu = Read(c.file, c.name);
    EXPECT_EQ(menu->m_bLoaded, 0);
    EXPECT_EQ(Texts(boxes.texts), c.messages);
    // A failed read does not empty the menu: buttons made before the fault remain although
    // m_bLoaded is 0, so callers must look at the flag and not at the presence of buttons.
    EXPECT_EQ(menu->GetButton(0, 0) != nullptr, c.groupsKept == 1);
  }

  // A long name is only a warning.
  boxes.texts.clear();
  // Forty characters exceed the limit of 32 named in the message, yet the menu is still found
  // under its full name.
  const std::string longName(40, 'n');
  auto menu = Read("[" + longName + "]{\\bg.bmp,0,0,0,1,x}{0}", longName.c_str());
  EXPECT_EQ(menu->m_bLoaded, 1);
  EXPECT_EQ(Texts(boxes.texts), "菜单文件中的菜单名>32,修改菜单文件!|There are only one bmp.|");

  // A file full of long names is malformed once a read, not once a name.
  std::string noise;
  for (int i = 0; i < 30; ++i) noise += "[" + longName + "]";
  // The second pass shows that the warning is given afresh for another read instead of staying
  // silenced after the first.
  for (int read = 0; read < 2; ++read) {
    boxes.texts.clear();
    auto garbled = Read(noise, "mainmenu");
    EXPECT_EQ(garbled->m_bLoaded, 0);
    EXPECT_EQ(Texts(boxes.texts), "菜单文件中的菜单名>32,修改菜单文件!|没找到匹配的菜单名:mainmenu|");
  }

  // A file that cannot be opened is a message, not an exception.
  boxes.texts.clear();
  // Built by hand, because Read would create the file. The message carries the full path that was
  // passed to SetMenuFile.
  CMMenu missing(&app);
  missing.SetMenuFile(folder.Program() + "\\nothing.txt");
  EXPECT_NO_THROW(missing.ParseMenu("m"));
  EXPECT_EQ(missing.m_bLoaded, 0);
  EXPECT_EQ(Texts(boxes.texts), "文件" + std::string(folder.Program() + "\\nothing.txt") + "不能打开.|");
}

// GetButton takes the item first and the group second. Valid groups are 0 to 15, so 16 is the
// first index past the end and 255 the largest a byte can hold.
TEST_F(MenuFileTest, GroupIndexesPastTheSixteenGroupsGiveNoButton) {
  auto menu = Read(OneItemMenu("c,\\b.bmp,0,0,2,0,h,p,n,0,0,0,9,9,EXIT"));
  EXPECT_NE(menu->GetButton(0, 0), nullptr);
  EXPECT_EQ(menu->GetButton(1, 0), nullptr);
  EXPECT_EQ(menu->GetButton(0, 1), nullptr);
  EXPECT_EQ(menu->GetButton(0, 16), nullptr);
  EXPECT_EQ(menu->GetButton(0, 255), nullptr);
  EXPECT_EQ(menu->GetButton(-1, 0), nullptr);
  menu->ClearGroup(16);  // nothing to clear, nothing touched
  menu->ClearGroup(0);
  EXPECT_EQ(menu->GetButton(0, 0), nullptr);
  // Loops that run up to m_nItems must therefore test each pointer from GetButton for null.
  EXPECT_EQ(menu->m_nItems[0], 1);  // the count stays, the buttons are gone
  EXPECT_EQ(menu->m_nCurrentItem[0], -1);
}

TEST_F(MenuFileTest, ActionCodes) {
  auto menu = Read(OneItemMenu("c,\\b.bmp,0,0,2,0,h,p,n,0,0,0,9,9,EXIT"));
  struct Row {
    const char* action;
    int code;
  };
  // Rows that match two patterns fix the precedence: LOAD:QMTL_x gives -3 and not -5, and QMTLEXIT
  // gives -4 and neither -3 nor 0. QMTL also counts in the middle of a name, as in lessonQMTL_x.
  const Row rows[] = {
      {"MM_next", 2},      {"LINK_a.htm", 2},      {"ACT_SELBOOK", 1}, {"ACT_词义回想", 1}, {"EXIT", 0},
      {"none", -2},        {"", -2},               {"xDLGTMP_a", -2},  {"DLGTMP_help.txt", -2},
      {"QMTL_TL5.txt", -3}, {"lessonQMTL_x", -3},  {"QMTLEXIT", -4},   {"LOAD:kejian.txt", -5},
      {"LOAD:QMTL_x", -3},
  };
  for (const Row& r : rows) EXPECT_EQ(menu->ClassifyAction(r.action), r.code) << r.action;
  // None of these actions was taken for a menu name, which would have replaced the page.
  EXPECT_EQ(menu->m_bLoaded, 1);
  EXPECT_TRUE(boxes.texts.empty());

  // The code -2 is the same as for "none", so only the counter in app shows that the action was
  // carried out.
  EXPECT_EQ(menu->ClassifyAction("SW_MINIMIZE"), -2);
  EXPECT_EQ(app.m_nMinimized, 1);
}

TEST_F(MenuFileTest, BareMenuNameReloadsThePageWhileTheCallerHoldsTheButton) {
  const std::string file =
      "[mainmenu]{\\bg.bmp,0,0,0,0,x}{1}{2}{go,\\b.bmp,0,0,2,0,h,p,n,0,0,0,9,9,sub}{stay,\\b.bmp,0,0,2,0,h,p,n,0,0,0,9,"
      "9,EXIT}\r\n[sub]{\\bg.bmp,0,0,0,1,x}{1}{1}{back,\\b.bmp,0,0,2,0,h,p,n,0,0,0,9,9,mainmenu}";
  auto menu = Read(file, "mainmenu");
  // Owned by the menu and dangling once the reload has run; after that, buttons have to be fetched
  // again through GetButton.
  CMenuItem* held = menu->GetButton(0, 0);
  // The action text belongs to the button that the reload deletes.
  EXPECT_EQ(menu->ClassifyAction(held->m_strAction), 6666);
  EXPECT_EQ(menu->m_bLoaded, 1);
  EXPECT_EQ(menu->m_strMenuName, "sub");
  EXPECT_EQ(menu->m_nLevel, 1);
  EXPECT_EQ(menu->GetButton(0, 0)->m_strCaption, "back");
  // The first page had two items and this one has a single item, so a null here shows that no
  // button of the old page is left over.
  EXPECT_EQ(menu->GetButton(1, 0), nullptr);
  EXPECT_EQ(menu->ClassifyAction(menu->GetButton(0, 0)->m_strAction), 6666);
  EXPECT_EQ(menu->GetButton(1, 0)->m_strCaption, "stay");

  // A name that is no menu of the file: the message, an empty unloaded page.
  EXPECT_EQ(menu->ClassifyAction("act_lower"), 6666);
  EXPECT_EQ(menu->m_bLoaded, 0);
  EXPECT_EQ(menu->GetButton(0, 0), nullptr);
  EXPECT_EQ(Texts(boxes.texts), "没找到匹配的菜单名:act_lower|");
}

TEST_F(MenuFileTest, TheFirstBackgroundSetsTheStageOnlyWhenThereIsOne) {
  // A missing background picture does not fail the read, but it must not count as the first
  // background either, or the next page could no longer set the stage.
  auto missing = Read("[m]{\\none.bmp,0,0,0,1,x}{0}");
  EXPECT_EQ(missing->m_bLoaded, 1);
  EXPECT_EQ(app.m_sizeStage, CSize(640, 480));
  auto first = Read("[m]{\\bg.bmp,0,0,0,1,x}{0}");
  EXPECT_EQ(app.m_sizeStage, CSize(40, 30));
  folder.Write("big.bmp", Bmp24(50, 60, [](int, int) { return 0; }));
  auto second = Read("[m]{\\big.bmp,0,0,0,1,x}{0}");
  // The 50 x 60 page leaves the stage at 40 x 30, because an earlier picture in the same app has
  // already set it.
  EXPECT_EQ(app.m_sizeStage, CSize(40, 30));
}

TEST_F(MenuFileTest, ButtonsBlendWithThePageBackgroundWhenTheSwitchIsOn) {
  // The left two columns hold the key colour and the right two are green. Kind 1 has two frames,
  // so each is 4 x 2 and matches the rectangle from (2,3) to (6,5).
  folder.Write("key.bmp", Bmp24(4, 4, [](int x, int) { return x < 2 ? 0xB09BB0u : 0x00AA00u; }));
  const std::string file = OneItemMenu("c,\\key.bmp,2,3,1,0,h,p,n,0,2,3,6,5,EXIT");
  auto blended = Read(file);
  const CMenuItem* b = blended->GetButton(0, 0);
  // Rows are stored from the bottom up and pixels as blue, green, red, so bytes 0 and 2 are blue
  // and red of the first pixel, and byte 6 is blue of the third.
  EXPECT_EQ(b->m_pBits[0], 0x99);  // bottom-left pixel takes the page's blue byte
  EXPECT_EQ(b->m_pBits[2], 0x33);
  EXPECT_EQ(b->m_pBits[6], 0x00);  // not a key pixel

  app.m_bTransMenu = 0;
  auto plain = Read(file);
  // With the switch off before the read, the key's own blue byte 0xB0, which is 176, is still
  // there.
  EXPECT_EQ(plain->GetButton(0, 0)->m_pBits[0], 176);

  // A page whose background is installed only as its JPEG twin still blends.
  app.m_bTransMenu = 1;
  folder.Write("twin.jpg", JpegBytes(40, 30, 250, 250, 250));
  // No twin.bmp is ever written, so the 40 x 30 size checked next can only come from the JPEG.
  auto twin = Read("[m]{\\twin.bmp,0,0,0,1,none}{1}{1}{c,\\key.bmp,2,3,1,0,h,p,n,0,2,3,6,5,EXIT}");
  EXPECT_EQ(twin->GetDimensions(), CSize(40, 30));
  // JPEG is lossy, so the grey of 250 is checked with some room; the unblended key value 176 would
  // still fail.
  EXPECT_GE(twin->GetButton(0, 0)->m_pBits[0], 240);
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(MenuFileTest, BackgroundDrawsPlainlyOrThroughItsEffect) {
  for (int effect : {0, 3}) {
    SCOPED_TRACE(effect);
    // In place before the draw, because transition effects pause between their steps.
    FakeSleep sleeps;
    auto menu = Read("[m]{\\bg.bmp,0,0," + std::to_string(effect) + ",1,x}{0}");
    // The canvas is larger than the page on all sides. A 40 x 30 page at (5,7) covers x 5 to 44
    // and y 7 to 36, so (44,36) is its last pixel, while (45,36) and (4,7) lie just outside and
    // must stay black.
    Canvas canvas(60, 50, 0x000000);
    menu->DrawBackground(&canvas.dc, "", 5, 7, 0);
    EXPECT_EQ(canvas.At(5, 7), 0x336699u);
    EXPECT_EQ(canvas.At(44, 36), 0x336699u);
    EXPECT_EQ(canvas.At(45, 36), 0u);
    EXPECT_EQ(canvas.At(4, 7), 0u);
  }
}

}  // namespace
