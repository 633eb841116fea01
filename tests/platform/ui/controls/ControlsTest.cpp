// The controls' own behaviour: edits, list and combo boxes, spin, trackbar,
// progress bar, animation, clipboard and the folder browser.

#include <filesystem>

#include "platform/base/Encoding.h"
#include "platform/ui/controls/Animate.h"
#include "platform/ui/controls/Bars.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Clipboard.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/FolderBrowser.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/Spin.h"
#include "platform/ui/controls/ToolBar.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"

namespace {

// A pop-up that records the messages its controls send it.
class CParent : public CWnd {
 public:
  struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Seen> seen;
  // Only WM_COMMAND carries a notification code in the high word of wParam, so the code is
  // compared for that message alone and ignored for the others.
  int Count(UINT message, UINT code) const {
    int n = 0;
    for (auto& s : seen) n += s.message == message && (message != WM_COMMAND || HIWORD(s.wParam) == code);
    return n;
  }
  std::vector<UINT> ScrollCodes() const {
    std::vector<UINT> codes;
    for (auto& s : seen)
      if (s.message == WM_HSCROLL || s.message == WM_VSCROLL) codes.push_back(LOWORD(s.wParam));
    return codes;
  }

 protected:
  // Records a message before the base class handles it, so `seen` keeps the order of arrival even
  // when handling one message sends another. The message still gets its normal treatment
  // afterwards.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND || message == WM_HSCROLL || message == WM_VSCROLL || message == WM_NOTIFY)
      seen.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class ControlBehaviour : public ControlsTest {
 protected:
  // The parent has no border and stands at (100, 100) on the screen, so a point of a child at (x,
  // y) is clicked at (100 + x, 100 + y). The tests below build their mouse positions that way.
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 400), nullptr, 0));
  }
  // Sends one WM_CHAR for each byte, so a double-byte character arrives as two messages. The loop
  // variable is unsigned because a byte above 0x7F would otherwise become a negative number and a
  // wrong wParam.
  void Chars(CWnd& w, const std::string& gbk) {
    for (unsigned char c : gbk) w.SendMessage(WM_CHAR, c, 1);
  }
  CParent parent;
};

TEST_F(ControlBehaviour, EditJoinsDoubleByteCharactersKeepsItsByteLimitAndNotifiesAtOnce) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | WS_BORDER, CRect(0, 0, 200, 20), &parent, 7));
  edit.SetWindowText("代码");
  EXPECT_EQ(parent.Count(WM_COMMAND, EN_CHANGE), 1) << "set by code, sent before SetWindowText returns";
  edit.SetSel(0, -1);
  Chars(edit, "张三x");  // two characters as lead and trail bytes, then one
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, CString("张三x"));
  // One change came from SetWindowText and three from typing five bytes: a lead byte alone gives
  // no notice. The first typed character also replaces the selected text, and the two together
  // still count as one change.
  EXPECT_EQ(parent.Count(WM_COMMAND, EN_CHANGE), 4) << "one change per whole character";
  edit.SendMessage(WM_CHAR, VK_BACK, 1);
  edit.SendMessage(WM_CHAR, VK_BACK, 1);  // a whole double-byte character
  edit.GetWindowText(text);
  EXPECT_EQ(text, CString("张"));

  struct Case {
    int limit;
    const char* typed;
    const char* kept;
  };
  // The limit is in bytes, not characters. With a limit of 3, "a" takes one byte and the
  // double-byte character two, so the "b" finds no room.
  const Case cases[] = {
      {5, "一二三", "一二"},  // six bytes do not fit in five; characters stay whole
      {4, "abcdef", "abcd"},
      {3, "a一b", "a一"},
  };
  for (const Case& c : cases) {
    edit.SetWindowText("");
    edit.LimitText(c.limit);
    Chars(edit, c.typed);
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(c.kept)) << c.limit;
  }
}

// The click and the keys are all queued before PumpFor handles any of them. The click lands at y
// 150, inside the second edit, which covers 140 to 160 on the screen. The keys must therefore go
// to the window that has the focus when they are taken from the queue, not to the one that had it
// when they were injected.
TEST_F(ControlBehaviour, KeysTypedRightAfterAClickReachTheControlItFocused) {
  CEdit first, second;
  ASSERT_TRUE(first.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 200, 20), &parent, 1));
  ASSERT_TRUE(second.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 40, 200, 60), &parent, 2));
  first.SetFocus();
  // Queued before the program had time to take the click, as on a busy run.
  InjectMouseButton(MouseButton::Left, true, 100 + 20, 100 + 50);
  InjectMouseButton(MouseButton::Left, false, 100 + 20, 100 + 50);
  Type(u8"xy");
  Key(VK_BACK);  // its character comes before the keys queued after it
  Key('Z');
  Type(u8"z");
  PumpFor(50);
  CString text;
  second.GetWindowText(text);
  // Backspace removes the "y" and the bare Z key adds no text of its own, so "x" and the last "z"
  // remain. A Backspace handled out of turn would remove a different character or none.
  EXPECT_EQ(text, CString("xz"));
  first.GetWindowText(text);
  EXPECT_EQ(text, CString(""));

  // Keys nobody can take are dropped when they come up, not kept for later.
  second.EnableWindow(FALSE);
  Type(u8"q");
  PumpFor(20);
  second.EnableWindow(TRUE);
  // With the focus back and the queue pumped again, a "q" that had been kept would show up in the
  // text now.
  second.SetFocus();
  PumpFor(20);
  second.GetWindowText(text);
  EXPECT_EQ(text, CString("xz"));
}

TEST_F(ControlBehaviour, EditWithoutAutoScrollStopsAtTheRightEdgeAndPasswordsStayReadable) {
  CEdit narrow, password;
  ASSERT_TRUE(narrow.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 20), &parent, 1));
  ASSERT_TRUE(password.Create(WS_CHILD | WS_VISIBLE | ES_PASSWORD | ES_AUTOHSCROLL, CRect(0, 30, 200, 50), &parent, 2));
  Chars(narrow, "abcdefghijklmnop");
  CString text;
  narrow.GetWindowText(text);
  // How many characters fit in 40 pixels depends on the font, so the test only asks that some of
  // the 16 were taken and some refused.
  EXPECT_GT(text.GetLength(), 2);
  EXPECT_LT(text.GetLength(), 16) << "typing stops where the text reaches the edge";
  Chars(password, "密码1");
  password.GetWindowText(text);
  EXPECT_EQ(text, CString("密码1"));
  EXPECT_EQ(password.GetPasswordChar(), '*');
  password.SetSel(0, -1);
  password.Copy();
  CString clip;
  // This needs a clipboard that holds no text up to here. The copy from the plain edit that
  // follows shows that copying does work, so the refusal is due to the password style.
  EXPECT_FALSE(GetClipboardText(clip)) << "a password is never copied";
  narrow.SetSel(0, 3);
  narrow.Copy();
  EXPECT_TRUE(GetClipboardText(clip));
  EXPECT_EQ(clip, CString("abc"));
}

// Chooses its own colours through the reflected colour query.
class CColourEdit : public CEdit {
 public:
  // A member rather than a local of CtlColor, because the caller paints with the returned handle
  // after the call has ended, and a local brush would be deleted by then.
  CBrush brush{RGB(255, 255, 0)};
  HBRUSH CtlColor(CDC* dc, UINT) override {
    dc->SetTextColor(RGB(255, 0, 0));
    return brush;
  }
};

TEST_F(ControlBehaviour, AnEditPaintsWithTheColoursItsOwnColourQueryGives) {
  CColourEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 24), &parent, 4));
  edit.SetWindowText("W");
  PumpFor(20);
  Surface image = ComposeWindowImage(edit.m_hWnd);
  // The point lies far to the right of the single letter, so it shows the bare background.
  EXPECT_EQ(image.Pixel(100, 12), ColorToPixel(RGB(255, 255, 0)));
  // Glyph edges are smoothed on windows: look for the red end of the blend.
  bool red = false;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 20; ++x) {
      std::uint32_t p = image.Pixel(x, y);
      // Pixels are 0xRRGGBB. The red text and the yellow background both have full red and no
      // blue, so green decides: 0 is pure text, 255 pure background, and below 100 the glyph
      // outweighs the background.
      red = red || (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 60);
    }
  }
  EXPECT_TRUE(red) << "the text in the chosen colour";
}

TEST_F(ControlBehaviour, ARadioMarkIsAWholeRingInAButtonOfAnySize) {
  // Buttons smaller than the 13-pixel mark show the ring whole: its four
  // outermost points are ring. An edge the template asks for would put the
  // ring in a square; the ring takes its room instead.
  for (auto [side, edge] : {std::pair{13, 0ul}, {11, 0ul}, {9, 0ul}, {13, WS_EX_STATICEDGE}, {13, WS_EX_CLIENTEDGE}}) {
    SCOPED_TRACE(edge);
    CButton radio;
    ASSERT_TRUE(radio.CreateEx(edge, ControlClassName(), "", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON,
                               CRect(10, 10, 10 + side, 10 + side), &parent, static_cast<UINT>(30 + side)));
    PumpFor(20);
    Surface image = ComposeWindowImage(radio.m_hWnd);
    // For a side of 13, mid is 6 and last is 12, so the ring is looked for at (0, 6), (12, 6), (6,
    // 0) and (6, 12). Odd sides give an exact middle.
    const int mid = side / 2, last = side - 1;
    for (auto [x, y] : {std::pair{0, mid}, {last, mid}, {mid, 0}, {mid, last}})
      EXPECT_EQ(image.Pixel(x, y), ColorToPixel(RGB(51, 51, 51))) << side << " pixels, at " << x << "," << y;
    EXPECT_NE(image.Pixel(mid, mid), ColorToPixel(RGB(51, 51, 51))) << side << " pixels: the ring's inside is field";
    // The next case puts its button in the same place, and the three cases of side 13 share the id
    // 43, so the old window has to go first.
    radio.DestroyWindow();
  }
}

TEST_F(ControlBehaviour, MultiLineEditMakesLinesOnEnter) {
  CEdit memo;
  ASSERT_TRUE(memo.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, CRect(0, 0, 200, 40),
                          &parent, 3));
  // Enter reaches an edit as a lone carriage return; the text is expected to hold it as a carriage
  // return and line feed pair.
  Chars(memo, "one\rtwo\rthree\rfour");
  CString text;
  memo.GetWindowText(text);
  EXPECT_EQ(text, CString("one\r\ntwo\r\nthree\r\nfour"));
  EXPECT_EQ(memo.GetLineCount(), 4);
  char line[16] = {};
  // Lines count from 0, so 2 is the third. The array is zeroed and one byte longer than the length
  // passed, so the comparison below finds an end to the string even if GetLine writes none.
  EXPECT_EQ(memo.GetLine(2, line, 15), 5);
  EXPECT_STREQ(line, "three");
  int lo = 0, hi = 0;
  memo.GetScrollRange(SB_VERT, &lo, &hi);
  EXPECT_GT(hi, 0) << "more lines than fit: the bar scrolls";
}

TEST_F(ControlBehaviour, ListBoxSortsFindsByPrefixAndHonoursNoSelection) {
  CListBox sorted, plain;
  ASSERT_TRUE(sorted.Create(WS_CHILD | WS_VISIBLE | LBS_SORT | LBS_NOTIFY, CRect(0, 0, 100, 100), &parent, 1));
  ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | LBS_NOSEL, CRect(0, 110, 100, 200), &parent, 2));
  for (const char* s : {"pear", "Apple", "banana", "apricot"}) {
    sorted.AddString(s);
    plain.AddString(s);
  }
  CString text;
  sorted.GetText(0, text);
  EXPECT_EQ(text, CString("Apple"));
  sorted.GetText(3, text);
  EXPECT_EQ(text, CString("pear"));
  struct Find {
    int start;
    const char* prefix;
    int found;
  };
  // The sorted rows are Apple, apricot, banana, pear, and case does not matter. The search begins
  // after the start row and wraps round: from 0, "ap" finds apricot at 1, and from 1 it passes the
  // end and finds Apple at 0. A start of -1 begins at the top.
  for (Find f : {Find{-1, "AP", 0}, Find{0, "ap", 1}, Find{1, "ap", 0}, Find{-1, "b", 2}, Find{-1, "x", LB_ERR}}) {
    EXPECT_EQ(sorted.FindString(f.start, f.prefix), f.found) << f.prefix << " after " << f.start;
  }
  EXPECT_EQ(plain.SetCurSel(1), LB_ERR);
  EXPECT_EQ(plain.GetCurSel(), -1);
  // Selects banana in row 2; deleting row 0 moves it to row 1. Rows are 16 pixels high, so the
  // clicks below, at 16 + 8 from the top of the list, hit the middle of that same row.
  sorted.SetCurSel(2);
  sorted.DeleteString(0);
  EXPECT_EQ(sorted.GetCurSel(), 1) << "the selection follows its row";
  // A click selects and notifies, also on the row the program selected; a
  // double click notifies once more.
  InjectMouseButton(MouseButton::Left, true, 100 + 10, 100 + 16 + 8);
  InjectMouseButton(MouseButton::Left, false, 100 + 10, 100 + 16 + 8);
  InjectMouseButton(MouseButton::Left, true, 100 + 10, 100 + 16 + 8, 2);
  InjectMouseButton(MouseButton::Left, false, 100 + 10, 100 + 16 + 8);
  PumpFor(20);
  EXPECT_EQ(sorted.GetCurSel(), 1);
  EXPECT_EQ(parent.Count(WM_COMMAND, LBN_SELCHANGE), 2);
  EXPECT_EQ(parent.Count(WM_COMMAND, LBN_DBLCLK), 1);
}

TEST_F(ControlBehaviour, AListFilledRowByRowShowsItsBarOnceRowsAreHidden) {
  CListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 100, 16 * 4), &parent, 1));
  std::vector<bool> bar;
  // The list is 64 pixels high without a border, which is exactly four rows of 16, so the bar has
  // to appear with the fifth row. The style is read after each row because a bar that came or went
  // too early would not show in the final state.
  for (const char* s : {"a", "b", "c", "d", "e", "f"}) {
    list.AddString(s);
    bar.push_back((list.GetStyle() & WS_VSCROLL) != 0);
  }
  EXPECT_EQ(bar, (std::vector<bool>{false, false, false, false, true, true}));
  list.ResetContent();
  EXPECT_EQ(list.GetStyle() & WS_VSCROLL, 0u);
}

// The scrolling styles ask for bars that show only while there is something
// to scroll that way; LBS_DISABLENOSCROLL keeps a list's bars shown.
TEST_F(ControlBehaviour, ScrollBarsShowOnlyWhileThereIsSomethingToScroll) {
  const DWORD both = WS_VSCROLL | WS_HSCROLL;
  struct Case {
    const char* what;
    bool edit;
    DWORD style;
    DWORD barsEmpty, barsFull;  // the bars shown empty, then with more rows than fit
  };
  // The first list asks for both bars, yet its short rows leave nothing to scroll sideways, so
  // only the vertical one is expected when it is full. The second keeps both, filled or empty.
  const Case cases[] = {
      {"list box", false, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | both, 0, WS_VSCROLL},
      {"list box kept scrolling", false, LBS_NOINTEGRALHEIGHT | LBS_DISABLENOSCROLL | both, both, both},
      {"multi-line edit", true, ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL | WS_VSCROLL, 0, WS_VSCROLL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CListBox list;
    CEdit edit;
    // Both objects exist in each case but only one gets a window; this reference lets the style
    // checks below serve either kind.
    CWnd& control = c.edit ? static_cast<CWnd&>(edit) : list;
    const CRect place(10, 10, 150, 10 + 16 * 4);
    ASSERT_TRUE(c.edit ? edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | c.style, place, &parent, 7)
                       : list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | c.style, place, &parent, 7));
    EXPECT_EQ(control.GetStyle() & both, c.barsEmpty) << "empty";
    const char* rows[] = {"face", "eye", "ear", "nose", "mouth", "hand", "arm", "leg"};
    CString lines;
    for (const char* row : rows) {
      if (c.edit) lines += CString(row) + "\r\n";
      else list.AddString(row);
    }
    // The edit gets its rows in one call while the list got them one at a time, so the bars are
    // tested after a bulk change as well as after single ones.
    if (c.edit) edit.SetWindowText(lines);
    EXPECT_EQ(control.GetStyle() & both, c.barsFull) << "more rows than fit";
    if (c.edit) edit.SetWindowText("face");
    else list.ResetContent();
    EXPECT_EQ(control.GetStyle() & both, c.barsEmpty) << "emptied again";
    control.DestroyWindow();
  }
}

TEST_F(ControlBehaviour, ComboBoxDropsAUsableListWhateverItsHeight) {
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(10, 10, 150, 400), &parent, 9));
  for (const char* s : {"一", "二", "三", "四", "五", "六", "七"}) combo.AddString(s);
  CRect r;
  combo.GetWindowRect(&r);
  EXPECT_LT(r.Height(), 30) << "the window is the field; the rest was the list's";
  combo.MoveWindow(10, 10, 140, 14);  // a height that leaves no room for a list
  combo.GetWindowRect(&r);
  EXPECT_LT(r.Height(), 30);
  // The height just given has no room for rows, so the number of rows shown cannot come from the
  // window's height alone.
  EXPECT_GE(combo.DroppedRows(), 5);
  combo.ShowDropDown(TRUE);
  ASSERT_TRUE(combo.GetDroppedState());
  CRect dropped;
  combo.GetDroppedControlRect(&dropped);
  EXPECT_GE(dropped.Height() - r.Height(), 5 * 16);
  // A click on the third row of the list chooses it.
  InjectMouseButton(MouseButton::Left, true, r.left + 20, r.bottom + 2 * 16 + 8);
  // The list hangs directly under the field: two rows of 16 pixels and half of a third make 40,
  // the middle of row 2.
  InjectMouseButton(MouseButton::Left, false, r.left + 20, r.bottom + 2 * 16 + 8);
  PumpFor(20);
  EXPECT_FALSE(combo.GetDroppedState());
  EXPECT_EQ(combo.GetCurSel(), 2);
  CString text;
  combo.GetWindowText(text);
  EXPECT_EQ(text, CString("三"));
  EXPECT_EQ(parent.Count(WM_COMMAND, CBN_SELCHANGE), 1);
  EXPECT_EQ(parent.Count(WM_COMMAND, CBN_CLOSEUP), 1);
  // CB_ERR is no failure here: clearing the selection returns it as well, so the selection itself
  // is checked next.
  EXPECT_EQ(combo.SetCurSel(-1), CB_ERR);
  EXPECT_EQ(combo.GetCurSel(), -1);
}

// A click on the face of a drop-down combo box, the editable kind included,
// opens its list, which marks the current entry as a chosen row; a second
// click closes it. The arrows choose at once; typing into an editable one
// closes the list, and an entry chosen again over typed text shows again.
TEST_F(ControlBehaviour, AComboBoxOpensOnAClickOnItsFaceAndItsListMarksTheCurrentEntry) {
  struct Case {
    const char* what;
    DWORD type;
  };
  for (Case c : {Case{"drop-down list", CBS_DROPDOWNLIST}, Case{"editable drop-down", CBS_DROPDOWN}}) {
    SCOPED_TRACE(c.what);
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | c.type, CRect(10, 10, 150, 200), &parent, 9));
    for (const char* s : {"随机", "按书中顺序", "按字母多少"}) combo.AddString(s);
    combo.SetCurSel(1);
    CRect field;
    combo.GetWindowRect(&field);
    // The first point is in the middle of the field. The others are 8 and 24 pixels below its
    // bottom edge, the middles of the list's first two rows.
    const CPoint face(field.left + 20, field.CenterPoint().y), row0(face.x, field.bottom + 8), row1(face.x, row0.y + 16);
    auto click = [](CPoint p) {
      InjectMouseButton(MouseButton::Left, true, p.x, p.y);
      InjectMouseButton(MouseButton::Left, false, p.x, p.y);
      PumpFor(20);
    };
    auto text = [&] {
      CString t;
      combo.GetWindowText(t);
      return t;
    };
    click(face);
    ASSERT_TRUE(combo.GetDroppedState()) << "a click on the face opens the list";
    // The dropped list is a window of its own, so it is found by screen position and its image
    // counts from its own corner: the current entry, row 1, covers y 16 to 31. The samples are
    // taken near the right edge, clear of the text.
    HWND list = ::WindowFromPoint(row1);
    ASSERT_NE(list, combo.m_hWnd);
    Surface image = ComposeWindowImage(list);
    EXPECT_EQ(image.Pixel(image.Width() - 8, 16 + 8), ColorToPixel(RGB(38, 134, 123))) << "the current row";
    EXPECT_EQ(image.Pixel(image.Width() - 8, 8), ColorToPixel(RGB(255, 255, 255))) << "another row";
    click(face);
    EXPECT_FALSE(combo.GetDroppedState()) << "a second click closes it";
    EXPECT_EQ(combo.GetCurSel(), 1);

    click(face);
    ::SendMessage(::GetFocus(), WM_KEYDOWN, VK_UP, 1);
    EXPECT_EQ(text(), CString("随机")) << "the arrow chose at once";
    // The field starts at (110, 110) and is 140 wide, so this is (310, 210): right of the field
    // and its list, but still inside the parent. The entry the arrow chose must survive the
    // closing.
    click(CPoint(field.left + 200, field.top + 100));  // elsewhere in the parent: only closes the list
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(combo.GetCurSel(), 0);
    if (c.type == CBS_DROPDOWN) {
      click(face);
      // The characters go to whichever window has the focus, so the test need not know whether the
      // combo box takes typing itself or through an inner field.
      Chars(*::CWnd::FromHandle(::GetFocus()), "xy");
      EXPECT_FALSE(combo.GetDroppedState()) << "typing closes the list";
      EXPECT_NE(text().Find("xy"), -1) << "the field took the typing";
      click(face);
      ASSERT_TRUE(combo.GetDroppedState());
      click(row0);
      EXPECT_EQ(text(), CString("随机")) << "the entry chosen again over the typed text";
    }
    combo.DestroyWindow();
  }
}

TEST_F(ControlBehaviour, SpinSetsItsBuddysIntegerWithinItsRange) {
  CEdit buddy;
  CSpinButtonCtrl spin;
  ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 70, 30), &parent, 1));
  // UDS_AUTOBUDDY takes the window created just before as the buddy, so the edit has to be created
  // first. The rectangle's position hardly matters, since UDS_ALIGNRIGHT moves the spin to the
  // buddy.
  ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
                          CRect(0, 0, 14, 20), &parent, 2));
  EXPECT_EQ(spin.GetBuddy(), &buddy);
  CRect b, s;
  buddy.GetWindowRect(&b);
  spin.GetWindowRect(&s);
  EXPECT_EQ(s.right, b.right + 12) << "on the buddy's right edge, which gave up the room";
  spin.SetRange(1, 10);
  spin.SetPos(9);
  CString text;
  buddy.GetWindowText(text);
  EXPECT_EQ(text, CString("9"));
  // The keys go to the buddy, and UDS_ARROWKEYS lets the spin act on them. From 9, three steps up
  // would give 12, but the range ends at 10.
  for (int i = 0; i < 3; ++i) buddy.SendMessage(WM_KEYDOWN, VK_UP, 1);
  buddy.GetWindowText(text);
  EXPECT_EQ(text, CString("10")) << "stops at the top of the range";
  // The text is changed behind the spin's back. GetPos must read 3 from it, and the next step down
  // must start from there and not from the 10 it last set.
  buddy.SetWindowText("3");
  EXPECT_EQ(spin.GetPos(), 3) << "read back from the buddy";
  buddy.SendMessage(WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(spin.GetPos(), 2);
}

TEST_F(ControlBehaviour, TrackbarReportsPagesAndThumbDragsToItsParent) {
  CSliderCtrl slider;
  ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS | TBS_TOP, CRect(0, 0, 210, 30), &parent, 111));
  slider.SetRange(0, 100);
  slider.SetPageSize(10);
  slider.SetPos(150);
  EXPECT_EQ(slider.GetPos(), 100);
  slider.SetPos(0);
  CRect thumb, channel;
  slider.GetThumbRect(&thumb);
  slider.GetChannelRect(&channel);
  EXPECT_EQ(thumb.CenterPoint().x, channel.left);
  // A click beside the thumb pages; a drag of the thumb tracks.
  InjectMouseButton(MouseButton::Left, true, 100 + 150, 100 + thumb.CenterPoint().y);
  InjectMouseButton(MouseButton::Left, false, 100 + 150, 100 + thumb.CenterPoint().y);
  PumpFor(20);
  // The click was at x 150, far along the channel, but it moves the thumb by one page of 10
  // towards the mouse, not to the mouse.
  EXPECT_EQ(slider.GetPos(), 10);
  slider.GetThumbRect(&thumb);
  CPoint at(100 + thumb.CenterPoint().x, 100 + thumb.CenterPoint().y);
  InjectMouseButton(MouseButton::Left, true, at.x, at.y);
  // The thumb is held at its centre, so its centre follows the mouse to the middle of the channel,
  // which is 50 in a range of 0 to 100.
  InjectMouseMove(100 + channel.left + channel.Width() / 2, at.y);
  InjectMouseButton(MouseButton::Left, false, 100 + channel.left + channel.Width() / 2, at.y);
  PumpFor(20);
  EXPECT_EQ(slider.GetPos(), 50);
  // The first two codes come from the page click and the last three from the drag. Both end with
  // TB_ENDTRACK, which tells the parent that the user has let go.
  EXPECT_EQ(parent.ScrollCodes(),
            (std::vector<UINT>{TB_PAGEDOWN, TB_ENDTRACK, TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK}));
}

TEST_F(ControlBehaviour, ScrollBarControlReportsEveryCodeAndLeavesItsPositionToTheParent) {
  CScrollBar bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 200, 16), &parent, 5));
  // The range is 0 to 99 with a page of 20, so the last position that still shows a full page is
  // 99 - 20 + 1 = 80.
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 99, 20, 0, 0};
  bar.SetScrollInfo(&info);
  EXPECT_EQ(bar.GetScrollLimit(), 80);
  bar.SetScrollPos(500);
  EXPECT_EQ(bar.GetScrollPos(), 80) << "no further than the last page";
  // Halfway through 0 to 80, so the thumb stands in the middle of the bar and leaves track on both
  // sides for the page clicks.
  bar.SetScrollPos(40);
  auto click = [](int x) {
    InjectMouseButton(MouseButton::Left, true, 100 + x, 108);
    InjectMouseButton(MouseButton::Left, false, 100 + x, 108);
  };
  click(4);    // left arrow
  click(196);  // right arrow
  click(24);   // the track before the thumb
  click(180);  // the track after it
  // The clicks are only queued, while the keys below are sent directly. Without pumping here
  // first, the codes of the keys would be recorded before those of the clicks.
  PumpFor(20);
  bar.SetFocus();
  for (UINT key : {VK_HOME, VK_END}) bar.SendMessage(WM_KEYDOWN, key, 1);
  std::vector<UINT> expected = {SB_LINELEFT, SB_ENDSCROLL, SB_LINERIGHT, SB_ENDSCROLL, SB_PAGELEFT, SB_ENDSCROLL,
                                SB_PAGERIGHT, SB_ENDSCROLL, SB_LEFT, SB_ENDSCROLL, SB_RIGHT, SB_ENDSCROLL};
  EXPECT_EQ(parent.ScrollCodes(), expected);
  // The parent only records the codes and sets no position, so the bar must still be where it was.
  EXPECT_EQ(bar.GetScrollPos(), 40);
}

TEST_F(ControlBehaviour, ToolBarSitsAlongTheBottomAndSendsItsButtonsCommands) {
  // The layout has to be registered before LoadToolBar asks for it by number. The separator counts
  // as an item, so there are four, and index 3 is the button after it, with command 32773.
  RegisterToolBarResource(4137, CSize(16, 15), {32771, 32772, ID_SEPARATOR, 32773});
  CToolBar bar;
  ASSERT_TRUE(bar.Create(&parent, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM));
  EXPECT_TRUE(bar.LoadToolBar(4137));
  EXPECT_EQ(bar.GetCount(), 4);
  CRect r, client;
  bar.GetWindowRect(&r);
  parent.GetClientRect(&client);
  EXPECT_EQ(r.bottom, 100 + client.bottom);
  CRect third;
  bar.GetItemRect(3, &third);
  CPoint at(r.left + third.CenterPoint().x, r.top + third.CenterPoint().y);
  InjectMouseButton(MouseButton::Left, true, at.x, at.y);
  InjectMouseButton(MouseButton::Left, false, at.x, at.y);
  PumpFor(20);
  // A tool bar command has 0 in the high word of wParam, which is also the value of BN_CLICKED, so
  // Count can find it like a button's click.
  ASSERT_EQ(parent.Count(WM_COMMAND, BN_CLICKED), 1);
  EXPECT_EQ(LOWORD(parent.seen.back().wParam), 32773u);
  EXPECT_EQ(bar.CommandToIndex(32772), 1);
}

// A small uncompressed clip: `frames` frames of 8x6 pixels, magenta with a
// green 2x2 square, ten frames a second.
std::string TinyClip(int frames) {
  // Rows are padded to a multiple of four bytes: 8 pixels of 3 bytes make 24, which needs no
  // padding, and six rows make 144 bytes a frame.
  const int w = 8, h = 6, stride = (w * 3 + 3) / 4 * 4, frameBytes = stride * h;
  auto u32 = [](std::string& s, unsigned v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [](std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
  };
  // A RIFF chunk is a four-letter id, the length of its body and the body itself. A body of odd
  // length is followed by one zero byte that the length leaves out.
  auto chunk = [&](const char* id, const std::string& body) {
    std::string c(id, 4);
    u32(c, static_cast<unsigned>(body.size()));
    return c + body + (body.size() % 2 ? std::string(1, '\0') : std::string());
  };
  auto list = [&](const char* type, const std::string& body) { return chunk("LIST", std::string(type, 4) + body); };
  std::string avih;
  // The main header starts with the time of one frame in microseconds: 100000 is a tenth of a
  // second. The stream header below says the same as a rate of 10 over a scale of 1, so both must
  // change together.
  for (unsigned v : {100000u, 0u, 0u, 0x10u, static_cast<unsigned>(frames), 0u, 1u, static_cast<unsigned>(frameBytes),
                     static_cast<unsigned>(w), static_cast<unsigned>(h), 0u, 0u, 0u, 0u})
    u32(avih, v);
  std::string strh = "vidsDIB ";
  for (unsigned v : {0u, 0u, 0u, 1u, 10u, 0u, static_cast<unsigned>(frames), static_cast<unsigned>(frameBytes), 0xFFFFFFFFu, 0u})
    u32(strh, v);
  for (unsigned v : {0u, 0u, static_cast<unsigned>(w), static_cast<unsigned>(h)}) u16(strh, v);
  std::string strf;
  // The stream format is a BITMAPINFOHEADER. Its positive height means that the rows are stored
  // from the bottom up.
  u32(strf, 40);
  u32(strf, w);
  u32(strf, h);
  u16(strf, 1);
  u16(strf, 24);
  for (unsigned v : {0u, static_cast<unsigned>(frameBytes), 0u, 0u, 0u, 0u}) u32(strf, v);
  std::string frame(static_cast<size_t>(frameBytes), '\0');
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool square = x >= 4 && x < 6 && y >= 2 && y < 4;  // rows from the top
      // Turns the row from the top into its place in the bottom-up data: pixel (4, 2) goes to (6 -
      // 1 - 2) * 24 + 4 * 3 = 84. The three bytes there are blue, green and red.
      size_t at = static_cast<size_t>((h - 1 - y) * stride + x * 3);
      frame[at] = static_cast<char>(square ? 0 : 255);
      frame[at + 1] = static_cast<char>(square ? 255 : 0);
      frame[at + 2] = static_cast<char>(square ? 0 : 255);
    }
  }
  std::string movi = "movi", idx;
  for (int i = 0; i < frames; ++i) {
    u32(idx, 0x62643030);  // "00db"
    u32(idx, 0x10);
    // The offset counts from the word "movi", so it is taken before the frame is appended: 4 for
    // the first frame, then 4 + 8 + 144 = 156 for the second.
    u32(idx, static_cast<unsigned>(movi.size()));
    u32(idx, static_cast<unsigned>(frameBytes));
    movi += chunk("00db", frame);
  }
  // `movi` already begins with its list type, so it goes through `chunk`; `list` would put a
  // second type in front.
  std::string body = "AVI " + list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf))) +
                     chunk("LIST", movi) + chunk("idx1", idx);
  return chunk("RIFF", body);
}

TEST_F(ControlBehaviour, AnimationShowsItsClipOverTheBackgroundItLetsThrough) {
  m_temp.Write("clip.avi", TinyClip(3));
  CAnimateCtrl animation;
  ASSERT_TRUE(animation.Create(WS_CHILD | WS_VISIBLE | ACS_TRANSPARENT, CRect(10, 10, 70, 70), &parent, 2));
  ASSERT_TRUE(animation.Open(m_temp.Program("clip.avi")));
  CRect r;
  animation.GetWindowRect(&r);
  EXPECT_EQ(r.Size(), CSize(8, 6)) << "takes the clip's size";
  EXPECT_TRUE(animation.Play(0, 0xFFFF, 1));
  EXPECT_TRUE(animation.IsPlaying());
  // The clip's frames are all alike, so the picture is the same whichever one is showing by the
  // time it is painted.
  PaintNow(animation.m_hWnd);
  Surface image = ComposeWindowImage(animation.m_hWnd);
  EXPECT_EQ(image.Pixel(4, 2), 0x00FF00u) << "the clip";
  EXPECT_EQ(image.Pixel(0, 0), ColorToPixel(RGB(240, 240, 240))) << "its background colour lets the control's show";
  EXPECT_TRUE(animation.Close());
  EXPECT_FALSE(animation.IsOpen());
}

TEST_F(ControlBehaviour, ProgressStepsAndWrapsAndAMissingClipLeavesTheAnimationEmpty) {
  CProgressCtrl progress;
  ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 10), &parent, 1));
  progress.SetRange(0, 30);
  progress.SetStep(10);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    progress.StepIt();
    seen.push_back(progress.GetPos());
  }
  // The fourth step would reach 40, 10 past the end, and goes on from the start of the range
  // instead.
  EXPECT_EQ(seen, (std::vector<int>{10, 20, 30, 10}));

  CAnimateCtrl animation;
  ASSERT_TRUE(animation.Create(WS_CHILD | WS_VISIBLE | ACS_TRANSPARENT, CRect(0, 20, 60, 60), &parent, 2));
  // Has the opening marks of a clip but no header chunks, so a reader that looked at the marks
  // alone would accept it.
  m_temp.Write("notavideo.avi", "RIFF....AVI junk");
  EXPECT_FALSE(animation.Open(m_temp.Program("missing.avi")));
  EXPECT_FALSE(animation.Open(m_temp.Program("notavideo.avi")));
  EXPECT_FALSE(animation.IsOpen());
  EXPECT_FALSE(animation.Play(0, 0xFFFF, 1));
}

TEST_F(ControlBehaviour, FolderBrowserGivesTheChosenFolderOrNothing) {
  m_temp.Write(Utf8(u8"books/四级/x.txt"), "x");
  m_temp.Write(Utf8(u8"books/六级/y.txt"), "y");
  m_temp.Write("books/file.txt", "not a folder");
  SetFolderBrowserStart(m_temp.Host("books"));
  char name[MAX_PATH] = {};
  BROWSEINFO info{};
  info.pszDisplayName = name;
  info.lpszTitle = "请选择mp3文件的存放路径:";
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  int rows = -1;
  CString title;
  // SHBrowseForFolder returns only when its box closes, so the steps that work the box are handed
  // over before the call. The first returns false while there is no active window with the list in
  // it. Captured variables are checked after the call.
  RunSteps({
      [&] {
        HWND box = ::GetActiveWindow();
        CWnd* list = box ? CWnd::FromHandle(box)->GetDlgItem(102) : nullptr;
        if (!list) return false;
        rows = static_cast<int>(list->SendMessage(LB_GETCOUNT));
        CWnd::FromHandle(box)->GetDlgItem(100)->GetWindowText(title);
        list->SetFocus();
        Key(VK_DOWN);  // the first folder
        return true;
      },
      [&] {
        Key(VK_RETURN);
        return true;
      },
  });
  LPITEMIDLIST chosen = SHBrowseForFolder(&info);
  ASSERT_NE(chosen, nullptr);
  char path[MAX_PATH] = {};
  ASSERT_TRUE(SHGetPathFromIDList(chosen, path));
  CoTaskMemFree(chosen);
  EXPECT_EQ(rows, 2) << "folders only";
  EXPECT_EQ(title, CString("请选择mp3文件的存放路径:"));
  CString expected = m_temp.Program("books") + "\\" + name;
  EXPECT_EQ(CString(path), expected);
  // Either folder will do, since the test does not rely on the order in which they are listed.
  EXPECT_TRUE(CString(name) == CString("四级") || CString(name) == CString("六级"));

  RunSteps({[&] {
    if (!::GetActiveWindow() || !CWnd::FromHandle(::GetActiveWindow())->GetDlgItem(102)) return false;
    Key(VK_ESCAPE);
    return true;
  }});
  EXPECT_EQ(SHBrowseForFolder(&info), nullptr);
  // Clears the starting folder, which was set outside the box, so that this test's folder is not
  // left behind.
  SetFolderBrowserStart({});
}

TEST_F(ControlBehaviour, FolderBrowserShowsHostPathsAndItsListTurnsWithTheWheel) {
  // Makes thirty folders, f10 to f39, so that the list has rows to scroll to.
  for (int n = 10; n < 40; ++n) m_temp.Write("many/f" + std::to_string(n) + "/x.txt", "x");
  BROWSEINFO info{};
  info.lpszTitle = "请选择mp3文件的存放路径:";
  struct Case {
    std::string start;
    CString shown;
  };
  const std::string many = m_temp.Host("many");
  // The root folder is there for its path text only: what it contains differs between machines, so
  // the wheel result is checked for the made folders alone.
  for (const Case& c : {Case{many, CString(Utf8ToGbk(many).c_str())}, Case{"/", CString("/")}}) {
    SetFolderBrowserStart(c.start);
    CString shown;
    int topBefore = -1, topAfter = -1;
    RunSteps({
        [&] {
          HWND box = ::GetActiveWindow();
          CWnd* list = box ? CWnd::FromHandle(box)->GetDlgItem(102) : nullptr;
          if (!list) return false;
          CWnd::FromHandle(box)->GetDlgItem(101)->GetWindowText(shown);
          topBefore = static_cast<int>(list->SendMessage(LB_GETTOPINDEX));
          CRect r;
          list->GetWindowRect(&r);
          InjectMouseWheel(r.CenterPoint().x, r.CenterPoint().y, -WHEEL_DELTA);  // one notch towards the learner
          return true;
        },
        [&] {
          // Runs as a separate step so that the injected wheel turn can be handled before the top
          // row is read again. Escape then closes the box, which is why the call below gives null.
          CWnd* list = CWnd::FromHandle(::GetActiveWindow())->GetDlgItem(102);
          topAfter = static_cast<int>(list->SendMessage(LB_GETTOPINDEX));
          Key(VK_ESCAPE);
          return true;
        },
    });
    EXPECT_EQ(SHBrowseForFolder(&info), nullptr);
    EXPECT_EQ(shown, c.shown) << c.start;
    if (c.start == many) {
      EXPECT_EQ(std::make_pair(topBefore, topAfter), std::make_pair(0, 3)) << "three rows a notch";
    }
  }
  SetFolderBrowserStart({});
}

}  // namespace
