// Input routing: typed text as GBK bytes, keys with their flags, mouse to the
// window under the pointer, capture, hover and leave, focus, cursors.

#include "platform/ui/Input.h"
#include "platform/ui/MessageBox.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using InputTest = HeadlessUi;

std::vector<RecordingWnd::Received> Drain(RecordingWnd& wnd, UINT message) {
  PumpFor(10);
  return wnd.Of(message);
}

TEST_F(InputTest, TypedChineseArrivesAsGbkBytesLeadByteFirst) {
  RecordingWnd wnd;
  ASSERT_TRUE(CreatePopup(wnd, CRect(0, 0, 100, 100)));
  wnd.SetFocus();
  InjectText(reinterpret_cast<const char*>(u8"张三"));
  auto chars = Drain(wnd, WM_CHAR);
  const std::string expected = "张三";  // compiled to GBK
  ASSERT_EQ(chars.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(chars[i].wParam, static_cast<unsigned char>(expected[i])) << i;
    EXPECT_EQ(LOWORD(chars[i].lParam), 1) << "repeat count";
  }
  EXPECT_GE(chars[0].wParam, 0x81u);  // a lead byte first
}

TEST_F(InputTest, KeysCarryVirtualKeyScanCodeAndTranslateControlCharacters) {
  RecordingWnd wnd;
  ASSERT_TRUE(CreatePopup(wnd, CRect(0, 0, 100, 100)));
  wnd.SetFocus();
  InjectKey(VK_TAB, true);
  InjectKey(VK_TAB, false);
  InjectKey(VK_RETURN, true);
  InjectKey(VK_RETURN, true, true);
  InjectKey(VK_LEFT, true);
  EXPECT_LT(GetKeyState(VK_LEFT), 0) << "down";
  EXPECT_EQ(GetKeyState(VK_TAB), 0) << "released";
  PumpFor(10);
  auto downs = wnd.Of(WM_KEYDOWN);
  ASSERT_EQ(downs.size(), 4u);
  EXPECT_EQ(downs[0].wParam, VK_TAB);
  EXPECT_EQ((downs[0].lParam >> 16) & 0xFF, 15) << "Tab's scan code";
  EXPECT_EQ(LOWORD(downs[0].lParam), 1);
  EXPECT_EQ((downs[1].lParam >> 30) & 1, 0) << "first press";
  EXPECT_EQ((downs[2].lParam >> 30) & 1, 1) << "repeat: was down";
  EXPECT_EQ((downs[3].lParam >> 24) & 1, 1) << "arrow keys are extended";
  auto ups = wnd.Of(WM_KEYUP);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(static_cast<DWORD>(ups[0].lParam) >> 30, 3u);
  auto chars = wnd.Of(WM_CHAR);
  std::vector<WPARAM> typed;
  for (auto& c : chars) typed.push_back(c.wParam);
  EXPECT_EQ(typed, (std::vector<WPARAM>{9, 13, 13}));
  EXPECT_EQ(VirtualKeyFromName("RETURN"), VK_RETURN);
  EXPECT_EQ(VirtualKeyFromName("F1"), VK_F1);
  EXPECT_EQ(VirtualKeyFromName("A"), static_cast<UINT>('A'));
  EXPECT_EQ(VirtualKeyFromName("27"), VK_ESCAPE);
  EXPECT_EQ(VirtualKeyFromName("NOPE"), 0u);
}

TEST_F(InputTest, MouseGoesToTheTopmostChildInClientCoordinates) {
  RecordingWnd top, below, above;
  ASSERT_TRUE(CreatePopup(top, CRect(100, 50, 300, 250), WS_POPUP | WS_VISIBLE | WS_BORDER));
  ASSERT_TRUE(CreateChild(below, top, CRect(10, 10, 110, 110), 1));
  ASSERT_TRUE(CreateChild(above, top, CRect(60, 60, 160, 160), 2));
  // (100 + 1 + 70, 50 + 1 + 70) is inside both children: the later one is on top.
  InjectMouseButton(MouseButton::Left, true, 171, 121);
  InjectMouseButton(MouseButton::Left, false, 171, 121);
  InjectMouseButton(MouseButton::Left, true, 171, 121, 2);
  InjectMouseButton(MouseButton::Right, true, 121, 71);
  PumpFor(10);
  auto downs = above.Of(WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(CPoint(downs[0].lParam), CPoint(10, 10));
  EXPECT_EQ(downs[0].wParam, MK_LBUTTON);
  EXPECT_EQ(above.Of(WM_LBUTTONUP).size(), 1u);
  EXPECT_EQ(above.Of(WM_LBUTTONDBLCLK).size(), 1u);
  EXPECT_TRUE(below.Of(WM_LBUTTONDOWN).empty());
  auto right = below.Of(WM_RBUTTONDOWN);
  ASSERT_EQ(right.size(), 1u);
  EXPECT_EQ(CPoint(right[0].lParam), CPoint(10, 10));

  // A class without double-clicks gets a second press.
  RecordingWnd single;
  ASSERT_TRUE(single.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(150, 150, 190, 190), &top, 3));
  InjectMouseButton(MouseButton::Left, true, 100 + 1 + 160, 50 + 1 + 160);
  InjectMouseButton(MouseButton::Left, false, 100 + 1 + 160, 50 + 1 + 160);
  InjectMouseButton(MouseButton::Left, true, 100 + 1 + 160, 50 + 1 + 160, 2);
  InjectMouseButton(MouseButton::Left, false, 100 + 1 + 160, 50 + 1 + 160);
  PumpFor(10);
  EXPECT_EQ(single.Of(WM_LBUTTONDOWN).size(), 2u);
  EXPECT_TRUE(single.Of(WM_LBUTTONDBLCLK).empty());

  // With the capture, the mouse goes to the capturing window wherever it is.
  below.SetCapture();
  InjectMouseMove(5, 5);
  PumpFor(10);
  auto moves = below.Of(WM_MOUSEMOVE);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(CPoint(moves.back().lParam), CPoint(5 - 111, 5 - 61));
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, DisabledWindowsTakeNoMouseInput) {
  RecordingWnd owner, child;
  ASSERT_TRUE(CreatePopup(owner, CRect(0, 0, 100, 100)));
  ASSERT_TRUE(CreateChild(child, owner, CRect(0, 0, 50, 50), 1));
  child.EnableWindow(FALSE);
  InjectMouseButton(MouseButton::Left, true, 10, 10);
  InjectMouseButton(MouseButton::Left, false, 10, 10);
  PumpFor(10);
  EXPECT_TRUE(child.Of(WM_LBUTTONDOWN).empty());
  EXPECT_EQ(owner.Of(WM_LBUTTONDOWN).size(), 1u) << "a disabled child lets the click through";
  owner.EnableWindow(FALSE);
  InjectMouseButton(MouseButton::Left, true, 80, 80);
  InjectMouseButton(MouseButton::Left, false, 80, 80);
  PumpFor(10);
  EXPECT_EQ(owner.Of(WM_LBUTTONDOWN).size(), 1u) << "a disabled owner takes nothing";
}

TEST_F(InputTest, OwnedPopupStaysAboveItsOwner) {
  RecordingWnd owner, popup;
  ASSERT_TRUE(CreatePopup(owner, CRect(0, 0, 100, 100)));
  ASSERT_TRUE(CreatePopup(popup, CRect(10, 10, 50, 50), WS_POPUP | WS_VISIBLE, &owner));
  InjectMouseButton(MouseButton::Left, true, 80, 80);  // activates the owner
  InjectMouseButton(MouseButton::Left, false, 80, 80);
  PumpFor(10);
  EXPECT_EQ(GetActiveWindow(), owner.m_hWnd);
  EXPECT_EQ(WindowFromPoint(POINT{20, 20}), popup.m_hWnd);
}

TEST_F(InputTest, TitleBarDragMovesOnlyACaptionedWindow) {
  RecordingWnd dialog, plain;
  ASSERT_TRUE(CreatePopup(plain, CRect(600, 100, 800, 200)));
  ASSERT_TRUE(CreatePopup(dialog, CRect(100, 100, 300, 200), WS_POPUP | WS_CAPTION | WS_VISIBLE));
  auto drag = [](CPoint from, CPoint to) {
    InjectMouseButton(MouseButton::Left, true, from.x, from.y);
    InjectMouseMove((from.x + to.x) / 2, (from.y + to.y) / 2);
    InjectMouseMove(to.x, to.y);
    InjectMouseButton(MouseButton::Left, false, to.x, to.y);
    PumpFor(10);
  };
  auto rectOf = [](CWnd& wnd) {
    CRect rect;
    wnd.GetWindowRect(&rect);
    return rect;
  };

  drag(CPoint(150, 110), CPoint(250, 210));  // on the title bar
  EXPECT_EQ(rectOf(dialog), CRect(200, 200, 400, 300));
  ASSERT_FALSE(dialog.Of(WM_MOVE).empty());
  EXPECT_EQ(CPoint(dialog.Of(WM_MOVE).back().lParam), CPoint(200, 200));
  EXPECT_TRUE(dialog.Of(WM_LBUTTONDOWN).empty() && dialog.Of(WM_LBUTTONUP).empty()) << "a move is no click";
  EXPECT_EQ(WindowFromPoint(POINT{210, 250}), dialog.m_hWnd);

  drag(CPoint(250, 260), CPoint(50, 50));  // in the client area
  EXPECT_EQ(rectOf(dialog), CRect(200, 200, 400, 300));
  EXPECT_EQ(dialog.Of(WM_LBUTTONDOWN).size(), 1u);

  drag(CPoint(650, 101), CPoint(650, 300));  // the top row of a window without a caption
  EXPECT_EQ(rectOf(plain), CRect(600, 100, 800, 200));
}

TEST_F(InputTest, TrackMouseEventReportsHoverAndLeave) {
  RecordingWnd top;
  ASSERT_TRUE(CreatePopup(top, CRect(0, 0, 100, 100)));
  InjectMouseMove(20, 20);
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, top, 1};
  EXPECT_TRUE(TrackMouseEvent(&track));
  ASSERT_TRUE(PumpUntil([&] { return !top.Of(WM_MOUSEHOVER).empty(); }));
  EXPECT_EQ(CPoint(top.Of(WM_MOUSEHOVER)[0].lParam), CPoint(20, 20));
  EXPECT_TRUE(top.Of(WM_MOUSELEAVE).empty());
  InjectMouseMove(500, 500);
  PumpFor(10);
  EXPECT_EQ(top.Of(WM_MOUSELEAVE).size(), 1u);
  InjectMouseMove(20, 20);
  InjectMouseMove(500, 500);
  PumpFor(10);
  EXPECT_EQ(top.Of(WM_MOUSELEAVE).size(), 1u) << "leave is reported once per tracking";
  EXPECT_EQ(top.Of(WM_MOUSEHOVER).size(), 1u);
}

// After a window above it goes away, the window under the pointer hears where
// the pointer is. When the pointer had been elsewhere meanwhile, that window
// and the one of its top-level window that heard the pointer last first hear
// a move far outside them, so that nothing they lit stays lit; with the
// pointer off every window, only the one that heard it last hears that.
TEST_F(InputTest, AWindowThePointerComesBackToHearsFirstThatItWasElsewhere) {
  const CPoint elsewhere(-32768, -32768), onOwner(120, 20), onChild(10, 10), offAll(500, 500);
  struct Case {
    const char* what;
    std::vector<CPoint> whileOpen;  // pointer moves while the dialog is up; the last one is where it stays
    std::vector<CPoint> ownerHeard, childHeard;  // moves after the dialog closed
  };
  const Case cases[] = {
      {"into the dialog and back", {{150, 150}, onOwner}, {elsewhere, onOwner}, {}},
      {"over the owner held by the dialog", {{60, 60}, onOwner}, {elsewhere, onOwner}, {}},
      {"never away from the owner", {}, {onOwner}, {}},
      {"into the dialog and back onto the owner's child", {{150, 150}, onChild}, {elsewhere}, {elsewhere, onChild}},
      // Off every window when the dialog closes: nothing the owner lit stays lit.
      {"into the dialog and off every window", {{150, 150}, offAll}, {elsewhere}, {}},
      {"over the owner held by the dialog and off every window", {{60, 60}, offAll}, {elsewhere}, {}},
  };
  auto moves = [](RecordingWnd& w) {
    std::vector<CPoint> heard;
    for (auto& m : w.Of(WM_MOUSEMOVE)) heard.push_back(CPoint(m.lParam));
    return heard;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingWnd owner, child, dialog;
    ASSERT_TRUE(CreatePopup(owner, CRect(0, 0, 300, 300)));
    ASSERT_TRUE(CreateChild(child, owner, CRect(0, 0, 40, 40), 1));
    InjectMouseMove(onChild.x, onChild.y);  // from the owner's child to the owner: one top-level window
    InjectMouseMove(onOwner.x, onOwner.y);
    ASSERT_TRUE(CreatePopup(dialog, CRect(100, 100, 200, 200), WS_POPUP | WS_VISIBLE, &owner));
    owner.EnableWindow(FALSE);
    for (CPoint p : c.whileOpen) InjectMouseMove(p.x, p.y);
    PumpFor(10);
    owner.received.clear();
    child.received.clear();
    owner.EnableWindow(TRUE);
    dialog.DestroyWindow();
    PumpFor(10);
    EXPECT_EQ(moves(owner), c.ownerHeard);
    EXPECT_EQ(moves(child), c.childHeard);
    owner.DestroyWindow();
  }
  // Between the windows of one top-level window the pointer was never elsewhere.
  RecordingWnd top, child;
  ASSERT_TRUE(CreatePopup(top, CRect(0, 0, 300, 300)));
  ASSERT_TRUE(CreateChild(child, top, CRect(0, 0, 40, 40), 1));
  InjectMouseMove(100, 100);
  InjectMouseMove(10, 10);
  PumpFor(10);
  top.received.clear();
  InjectMouseMove(100, 100);
  PumpFor(10);
  EXPECT_EQ(moves(top), std::vector<CPoint>{CPoint(100, 100)});
}

TEST_F(InputTest, FocusMovesWithKillAndSetFocusMessages) {
  RecordingWnd top, a, b;
  ASSERT_TRUE(CreatePopup(top, CRect(0, 0, 100, 100)));
  ASSERT_TRUE(CreateChild(a, top, CRect(0, 0, 10, 10), 1));
  ASSERT_TRUE(CreateChild(b, top, CRect(20, 0, 30, 10), 2));
  a.SetFocus();
  EXPECT_EQ(b.SetFocus(), &a);
  EXPECT_EQ(CWnd::GetFocus(), &b);
  ASSERT_EQ(a.Of(WM_KILLFOCUS).size(), 1u);
  EXPECT_EQ(reinterpret_cast<HWND>(a.Of(WM_KILLFOCUS)[0].wParam), b.m_hWnd);
  ASSERT_FALSE(b.Of(WM_SETFOCUS).empty());
  EXPECT_EQ(reinterpret_cast<HWND>(b.Of(WM_SETFOCUS).back().wParam), a.m_hWnd);
  InjectText("x");
  PumpFor(10);
  EXPECT_EQ(b.Of(WM_CHAR).size(), 1u);
  // A box takes the focus and gives it back to the control that had it.
  UiTaskId answering = AddUiTask([] { AnswerOpenMessageBox(IDOK); }, 5);
  EXPECT_EQ(top.MessageBox("ok?", "box", MB_OK), IDOK);
  RemoveUiTask(answering);
  EXPECT_EQ(GetFocus(), b.m_hWnd);
  b.DestroyWindow();
  EXPECT_EQ(GetFocus(), nullptr);
}

// Sets the hand cursor over its client area, as the system's buttons do.
class CHandWnd : public RecordingWnd {
 protected:
  BOOL OnSetCursor(CWnd*, UINT hitTest, UINT) override {
    if (hitTest != HTCLIENT) return FALSE;
    ::SetCursor(::LoadCursor(nullptr, MAKEINTRESOURCE(133)));
    return TRUE;
  }
};

TEST_F(InputTest, SetCursorFollowsTheWindowUnderThePointer) {
  RegisterCursorResource(133, IDC_HAND);
  CHandWnd hand;
  RecordingWnd plain;
  ASSERT_TRUE(CreatePopup(plain, CRect(0, 0, 100, 100)));
  ASSERT_TRUE(CreateChild(hand, plain, CRect(0, 0, 50, 50), 1));
  InjectMouseMove(10, 10);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
  InjectMouseMove(80, 80);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  ASSERT_FALSE(hand.Of(WM_SETCURSOR).empty());
  EXPECT_EQ(LOWORD(hand.Of(WM_SETCURSOR)[0].lParam), HTCLIENT);
  EXPECT_EQ(HIWORD(hand.Of(WM_SETCURSOR)[0].lParam), WM_MOUSEMOVE);
}

TEST_F(InputTest, ScrollBarClicksSendScrollMessages) {
  RecordingWnd top;
  ASSERT_TRUE(CreatePopup(top, CRect(0, 0, 100, 100), WS_POPUP | WS_VISIBLE | WS_VSCROLL));
  top.SetScrollRange(SB_VERT, 0, 10);
  top.SetScrollPos(SB_VERT, 0);
  CRect client;
  top.GetClientRect(&client);
  EXPECT_EQ(client.Width(), 100 - GetSystemMetrics(SM_CXVSCROLL));
  InjectMouseButton(MouseButton::Left, true, 92, 95);  // the lower arrow
  InjectMouseButton(MouseButton::Left, false, 92, 95);
  InjectMouseButton(MouseButton::Left, true, 92, 60);  // below the thumb
  PumpFor(10);
  auto scrolls = top.Of(WM_VSCROLL);
  ASSERT_EQ(scrolls.size(), 4u);
  EXPECT_EQ(LOWORD(scrolls[0].wParam), SB_LINEDOWN);
  EXPECT_EQ(LOWORD(scrolls[1].wParam), SB_ENDSCROLL);
  EXPECT_EQ(LOWORD(scrolls[2].wParam), SB_PAGEDOWN);
  // Dragging the thumb reports positions, then the final one.
  top.received.clear();
  top.SetScrollPos(SB_VERT, 0);
  InjectMouseButton(MouseButton::Left, false, 92, 60);
  InjectMouseButton(MouseButton::Left, true, 92, 20);  // the thumb at the top of the track
  InjectMouseMove(92, 20 + 26);                        // half of the 52-pixel track
  InjectMouseButton(MouseButton::Left, false, 92, 20 + 26);
  PumpFor(10);
  scrolls = top.Of(WM_VSCROLL);
  ASSERT_EQ(scrolls.size(), 3u);
  EXPECT_EQ(LOWORD(scrolls[0].wParam), SB_THUMBTRACK);
  EXPECT_EQ(HIWORD(scrolls[0].wParam), 5);
  EXPECT_EQ(LOWORD(scrolls[1].wParam), SB_THUMBPOSITION);
  EXPECT_EQ(HIWORD(scrolls[1].wParam), 5);
  EXPECT_EQ(LOWORD(scrolls[2].wParam), SB_ENDSCROLL);

  // An empty range hides a window's scroll bar.
  top.SetScrollRange(SB_VERT, 0, 0);
  top.GetClientRect(&client);
  EXPECT_EQ(client.Width(), 100);
}

}  // namespace
