// The list control: owner-drawn rows, missing rows, and a word dragged from
// a list to a drop target in another window of the program.

#include <cstring>

#include "platform/ui/WindowSystem.h"
#include "platform/ui/controls/DragDrop.h"
#include "platform/ui/controls/ListCtrl.h"
#include "platform/ui/WindowDC.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"
#include "tests/platform/ui/controls/TextDropWnd.h"

namespace {

constexpr COLORREF kEven = RGB(255, 195, 126);
constexpr COLORREF kOdd = RGB(255, 217, 174);
constexpr COLORREF kSelected = RGB(220, 124, 10);

// Rows painted as the word list paints them: even, odd and selected fills.
class COwnerList : public CListCtrl {
 public:
  // Row rectangles in the order they were painted; a repaint appends to them again.
  std::vector<CRect> drawn;

  void DrawItem(LPDRAWITEMSTRUCT item) override {
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect r(item->rcItem);
    drawn.push_back(r);
    // A row highlighted as a drop target is painted like a selected one.
    bool selected = (GetItemState(static_cast<int>(item->itemID), LVIS_SELECTED | LVIS_DROPHILITED)) != 0;
    // Selection wins over the even and odd fills, so row 2 in the test is kSelected and not kEven.
    dc->FillSolidRect(&r, selected ? kSelected : (item->itemID % 2 ? kOdd : kEven));
  }
};

// Starts a drag of "WordDrop<row>" (or "DoNothing" off the rows) on a press.
class CDragList : public CListCtrl {
 public:
  // A marker that is no valid drop effect. It is overwritten when DoDragDrop returns, which is how
  // the test knows that the drag is over.
  DROPEFFECT effect = 12345;

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override {
    // The base class handles the press first, so the row is already selected when the drag starts.
    // DoDragDrop below does not return until the drag has ended.
    CListCtrl::OnLButtonDown(flags, point);
    LVHITTESTINFO hit{};
    hit.pt = point;
    SubItemHitTest(&hit);
    CString text;
    if (hit.flags & LVHT_ONITEMLABEL) {
      text.Format("WordDrop%d", hit.iItem);
    } else {
      text = "DoNothing";
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, static_cast<size_t>(text.GetLength()));
    // A moveable block has no fixed address until it is locked, so the copy is made between
    // GlobalLock and GlobalUnlock, before the block is handed to the data source.
    std::memcpy(GlobalLock(block), text.GetString(), static_cast<size_t>(text.GetLength()));
    GlobalUnlock(block);
    auto* source = new COleDataSource;
    source->CacheGlobalData(CF_TEXT, block);
    effect = source->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    // The data source is reference counted, so its creator gives up its reference here and does
    // not delete it.
    source->InternalRelease();
  }
};

// Takes its own clicks back through a reflected map entry.
class CClickList : public CListCtrl {
 public:
  int clicks = 0;
  // Starts at -2 so that it differs from both a row and the -1 that means no row.
  int rowAtClick = -2;

 protected:
  afx_msg void OnClick(NMHDR*, LRESULT* result) {
    ++clicks;
    // Read inside the handler, to show that the selection has already moved when the click
    // notification arrives.
    rowAtClick = GetSelectionMark();
    *result = 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CClickList, CListCtrl)
  ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
END_MESSAGE_MAP()

class CNotifiedWnd : public CWnd {
 public:
  int notifications = 0;

 protected:
  // Counts notifications as they reach the parent, then passes them on so that the normal handling
  // still takes place.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NOTIFY) ++notifications;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

using ListCtrlTest = ControlsTest;

TEST_F(ListCtrlTest, AClickComesBackToTheListThroughItsReflectedEntry) {
  CNotifiedWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  CClickList list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 300, 200), &frame, 1));
  list.InsertColumn(0, "词", LVCFMT_LEFT, 200);
  for (int i = 0; i < 4; ++i) list.InsertItem(i, "word");
  // Lets the loop settle the new windows before any input is aimed at them.
  PumpFor(10);
  // With a header of 20 pixels and rows of 16, y is 60, the middle of row 2, which spans 52 to 68.
  InjectMouseButton(MouseButton::Left, true, 40, 20 + 2 * 16 + 8);  // below the header, row 2
  InjectMouseButton(MouseButton::Left, false, 40, 20 + 2 * 16 + 8);
  PumpFor(20);
  EXPECT_EQ(list.clicks, 1);
  EXPECT_EQ(list.rowAtClick, 2);
  EXPECT_EQ(frame.notifications, 1) << "the selection change only; the click stayed with the list";
}

TEST_F(ListCtrlTest, OwnerDrawnRowsAreDrawnByTheControlsDrawItem) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  COwnerList list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL | LVS_NOCOLUMNHEADER,
                          CRect(0, 0, 300, 200), &frame, 1));
  // Two columns of 100 pixels and one of zero width, so the columns end at 200 in a list 300 wide.
  for (int c = 0; c < 3; ++c) list.InsertColumn(c, "", LVCFMT_LEFT, c == 2 ? 0 : 100);
  for (int i = 0; i < 4; ++i) {
    list.InsertItem(i, "word");
    list.SetItemText(i, 1, "meaning");
  }
  list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  PumpFor(20);
  Surface image = ComposeWindowImage(list.m_hWnd);
  struct Row {
    int row;
    COLORREF fill;
  };
  for (Row r : {Row{0, kEven}, Row{1, kOdd}, Row{2, kSelected}, Row{3, kOdd}}) {
    // Samples the middle of each row, for example y = 40 for row 2, at an x inside the second
    // column.
    EXPECT_EQ(image.Pixel(150, r.row * 16 + 8), ColorToPixel(r.fill)) << "row " << r.row;
  }
  EXPECT_EQ(image.Pixel(150, 4 * 16 + 8), ColorToPixel(RGB(255, 255, 255))) << "below the rows: the background";
  ASSERT_FALSE(list.drawn.empty());
  // The rectangle covers the full 300 pixels of the list, not just the 200 taken up by columns.
  EXPECT_EQ(list.drawn[0], CRect(0, 0, 300, 16));

  // Rows that do not exist read "" and take no writes.
  EXPECT_EQ(list.GetItemText(9, 0), CString(""));
  EXPECT_EQ(list.GetItemText(-1, 1), CString(""));
  EXPECT_EQ(list.GetItemText(1, 7), CString(""));
  EXPECT_FALSE(list.SetItemText(9, 0, "x"));
  EXPECT_EQ(list.GetItemCount(), 4);
  // Index 4 is one past the last of the four rows.
  EXPECT_FALSE(list.EnsureVisible(4, FALSE));
  EXPECT_EQ(list.GetItemText(1, 1), CString("meaning"));
}

class ListDragTest : public ControlsTest {
 protected:
  // The source window covers x from 0 to 300 and the target 400 to 600, with a gap between them,
  // so a drag has to leave one window to reach the other. The drop target is registered last, as
  // it needs the target's window to exist.
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(source.CreateEx(0, nullptr, "source", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER,
                            CRect(0, 0, 300, 200), &source, 1));
    list.InsertColumn(0, "", LVCFMT_LEFT, 200);
    for (int i = 0; i < 8; ++i) list.InsertItem(i, "word");
    ASSERT_TRUE(target.CreateEx(0, nullptr, "target", WS_POPUP | WS_VISIBLE, CRect(400, 0, 600, 200), nullptr, 0));
    ASSERT_TRUE(dropTarget.Register(&target));
    PumpFor(10);
  }
  // Turns a drag into steps: a press, then one move per point, with the release sent along with
  // the last move. The steps go on running while DoDragDrop is busy in the list's press handler.
  // The path must hold at least one point, or the button is never released.
  void Drag(CPoint from, std::vector<CPoint> path) {
    std::vector<std::function<bool()>> steps;
    steps.push_back([=] {
      InjectMouseMove(from.x, from.y);
      InjectMouseButton(MouseButton::Left, true, from.x, from.y);
      return true;
    });
    for (size_t i = 0; i < path.size(); ++i) {
      CPoint p = path[i];
      bool last = i + 1 == path.size();
      // Captures by value, because p and last are gone by the time the loop runs the step.
      steps.push_back([=] {
        InjectMouseMove(p.x, p.y);
        if (last) InjectMouseButton(MouseButton::Left, false, p.x, p.y);
        return true;
      });
    }
    RunSteps(steps);
    // Both conditions are needed: the steps are done as soon as the release is queued, but the
    // effect is set only once DoDragDrop has returned.
    ASSERT_TRUE(PumpUntil([&] { return StepsDone() && list.effect != 12345; }));
  }
  static bool PumpUntil(const std::function<bool()>& done) {
    // Gives up after 400 rounds, so a drag that never ends fails the test and does not hang it.
    for (int i = 0; i < 400 && !done(); ++i) PumpFor(5);
    return done();
  }

  CWnd source;
  CDragList list;
  CTextDropWnd target;
  COleDropTarget dropTarget;
};

TEST_F(ListDragTest, DraggingARowOntoATargetInAnotherWindowDeliversItsTextAndTheEffect) {
  // The list has no header, so y = 56 lies in row 3. Both points of the path are inside the
  // target, which is why only one enter is expected.
  Drag(CPoint(50, 3 * 16 + 8), {CPoint(420, 40), CPoint(450, 60)});
  EXPECT_EQ(target.dropped, CString("WordDrop3"));
  EXPECT_EQ(target.dropEffect, DROPEFFECT_COPY);
  EXPECT_EQ(list.effect, DROPEFFECT_COPY);
  EXPECT_EQ(target.enters, 1);
  // The release at x = 450 is 50 pixels from the target's left edge at 400.
  EXPECT_EQ(target.dropPoint, CPoint(50, 60)) << "in the target's client coordinates";
  EXPECT_EQ(list.GetSelectionMark(), 3);
}

TEST_F(ListDragTest, ReleasingOutsideEveryTargetDropsNothing) {
  // Passes through the target and releases beyond both windows, so one enter is matched by one
  // leave and the effect is none.
  Drag(CPoint(250, 8), {CPoint(450, 60), CPoint(700, 500)});
  EXPECT_EQ(list.effect, DROPEFFECT_NONE);
  EXPECT_EQ(target.dropped, CString(""));
  EXPECT_EQ(target.enters, 1);
  EXPECT_EQ(target.leaves, 1);
}

TEST_F(ListDragTest, PressOffTheRowsDragsDoNothing) {
  // x = 250 is inside the list but right of its only column, which is 200 wide, so the hit test
  // finds no label.
  Drag(CPoint(250, 8), {CPoint(450, 60)});
  EXPECT_EQ(target.dropped, CString("DoNothing"));
}

}  // namespace
