// The popup page window on small pages of its own, headless: a press held on
// a word row drags it while a short one is a click, a scroll with a clip
// rectangle repaints that rectangle only, Enter is taken once in 200 ms, a
// screen raised by the popup's page keeps the pages it stands on until it
// closes, a popup that is gone takes nothing more, and its narration clip.

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/EngineApp.h"
#include "engine/EngineMessages.h"
#include "engine/PageDocument.h"
#include "engine/PageTasks.h"
#include "engine/QMButton.h"
#include "engine/TextObjects.h"
#include "platform/base/Clock.h"
#include "platform/media/Mci.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/controls/DragDrop.h"
#include "runtime/Popwnd.h"
#include "tests/engine/FakeVariables.h"
#include "tests/engine/ObjectTestSupport.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"
#include "tests/platform/ui/controls/TextDropWnd.h"

namespace {

// Open puts this before each page body it writes, so the tests pass records alone.
constexpr char kHead[] = "<mavlen_data>\r\n<Version>Ver=1.0</Version>\r\n</mavlen_data>\r\n";

// One text record as a page file holds it. The buffer takes 511 characters; a longer record would
// be cut and lose its closing tag.
std::string Text(const char* name, CRect r, const char* text, int layer) {
  char line[512];
  std::snprintf(line, sizeof line,
                "<QMText,%s,%d,%d,%d,%d,0,16777215,1,16,1,-18,0,0,0,400,0,0,0,134,0,0,0,2,Arial,%d,>%s</QMText>\r\n",
                name, r.left, r.top, r.right, r.bottom, layer, text);
  return line;
}

// A popup object: its page, frame style, scroll maxima, clip rectangle,
// speed, line steps, page steps, scroll style and no-picture flag.
struct Popup {
  // Tests fill these fields by position, so their order matters to each initializer. It is not the
  // record's order: Record writes the frame before the maxima and the style after the steps.
  const char* name;
  CRect rect;
  const char* page;
  int style = 0;
  CSize max{0, 0};
  CRect clip{0, 0, 0, 0};
  int frame = 1;
  int noPicture = 0;

  // Speed 5, line steps 6 and 10 and page steps 0 and 60 are fixed here, so tests that time or
  // count steps share them.
  std::string Record(int layer) const {
    char line[512];
    std::snprintf(line, sizeof line, "<QMPopwnd,%s,%d,%d,%d,%d,$%s,%d,%d,%d,%d,%d,%d,%d,5,6,10,0,60,%d,%d,%d,>\r\n",
                  name, rect.left, rect.top, rect.right, rect.bottom, page, frame, max.cx, max.cy, clip.left,
                  clip.top, clip.right, clip.bottom, style, noPicture, layer);
    return line;
  }
};

// A script that shows the right-answer screen when run; one that waits
// says "暂停" in its other branch.
std::string ScreenScript(const char* name, int layer, bool waits = true) {
  return std::string("<QMIFELSE,") + name + ",0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,,标准正确对话框," +
         (waits ? "暂停," : ",") + std::to_string(layer) + ",></QMIFELSE>\r\n";
}

// Lines of text, one every 30 pixels, so that rows differ.
std::string Lines(int count) {
  // Line i covers y from 4 + 30i to 28 + 30i. Twelve lines end at 358, enough to fill a popup 150
  // high that is scrolled by 200.
  std::string page;
  for (int i = 0; i < count; ++i) {
    const std::string name = "l" + std::to_string(i);
    page += Text(name.c_str(), CRect(4, 4 + i * 30, 180, 28 + i * 30), ("line " + std::to_string(i)).c_str(), i + 1);
  }
  return page;
}

// The view the popups lie on: a page load posted to it runs `onLoadPage`.
class StandInView : public CWnd {
 public:
  // Runs inside the handling of the message, so a test can clear the page's stores from here, as a
  // real page load would.
  std::function<void()> onLoadPage;
  int loads = 0;
  std::vector<UINT> mouse;  // the mouse messages it was given

 protected:
  // Mouse messages are noted and still go to CWnd. UM_LOADPAGE ends here, and its count goes up
  // before the callback runs, so code that pumps messages can tell from `loads` whether the load
  // has arrived.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) mouse.push_back(message);
    if (message == UM_LOADPAGE) {
      ++loads;
      if (onLoadPage) onLoadPage();
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The client area's pixels of a window, row by row, the first `width` of each.
std::vector<std::vector<DWORD>> ClientRows(CWnd& window, int width) {
  // The pixels come from the composed screen, not from the window's own surface, so the client
  // rectangle has to be in screen coordinates. `width` is not checked against the client width; a
  // larger value would read pixels beside the window.
  const Surface screen = ComposeScreenImage();
  CRect client;
  window.GetClientRect(&client);
  window.ClientToScreen(&client);
  std::vector<std::vector<DWORD>> rows;
  for (int y = client.top; y < client.bottom; ++y) {
    rows.emplace_back();
    for (int x = client.left; x < client.left + width; ++x) rows.back().push_back(screen.Pixel(x, y));
  }
  return rows;
}

// A silent mono 16-bit wave of `ms` milliseconds.
std::string SilentWave(int ms) {
  // Two bytes a sample: 2000 ms gives 8000 * 2000 / 1000 = 16000 samples, 32000 bytes. The product
  // is an int, so `ms` has to stay below about 268000.
  const int rate = 8000;
  const auto data = static_cast<uint32_t>(rate * ms / 1000 * 2);
  std::string wave("RIFF", 4);
  // RIFF numbers are little-endian, so the lowest byte goes first whatever the host's byte order.
  auto put = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) wave.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  // The RIFF size leaves out its own 8-byte chunk header: the 44 header bytes less 8 are 36, plus
  // the samples.
  put(36 + data, 4);
  wave += "WAVEfmt ";
  // The format chunk in order: its size 16, PCM, one channel, samples a second, bytes a second,
  // bytes a sample frame, bits a sample.
  put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
  wave += "data";
  put(data, 4);
  wave.append(data, '\0');
  return wave;
}

// `ok` tells a failed query from a true value of 0, which a clip at its start also reports.
// MCI_WAIT makes the value ready when the call returns.
long ClipStatus(UINT device, DWORD item, bool* ok = nullptr) {
  MCI_STATUS_PARMS status{};
  status.dwItem = item;
  const bool done =
      mciSendCommand(device, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&status)) == 0;
  if (ok) *ok = done;
  return static_cast<long>(status.dwReturn);
}

// The tests share one engine, one main page and one view, and reach popups through the page's
// store, which owns them. A popup pointer is therefore good only until the stores are cleared or
// the popup's object goes.
class Popups : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    app.m_strWorkDir = m_temp.Program();
    app.m_sizeStage = CSize(800, 600);
    app.m_bAnimObjects = 1;
    // The view comes before the document's handles are set, since both take its m_hWnd. A failure
    // here ends the setup, and the test body does not run.
    ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
    doc.m_hView = view.m_hWnd;
    doc.m_script.m_hWnd = view.m_hWnd;
    // The two null arguments leave the maker's callbacks out; the test about variables puts in a
    // maker with a real one.
    doc.m_makePopup = CPopwnd::Maker(&app, nullptr, nullptr);
  }
  void TearDown() override {
    // Clearing the stores takes the popups down while the view they lie on still exists; the base
    // class's teardown comes last.
    doc.ClearStores();
    view.DestroyWindow();
    ControlsTest::TearDown();
  }

  // Writes the pages, reads the main one and walks it as the view does: its
  // popups open and draw their pages. The popup opened last.
  CPopwnd* Open(const std::string& main, const std::map<std::string, std::string>& pages) {
    // The popups' pages have to be on disk before PlayPage, because the walk opens the popups and
    // they read their files then.
    for (const auto& [name, body] : pages) m_temp.Write(name, kHead + body);
    m_temp.Write("main.qmd", kHead + main);
    // Null comes back when the main page cannot be read, and also at the end when no popup is
    // left, so tests that go on to use the result assert it first.
    if (doc.ReplaceStore(doc.m_site, m_temp.Program("main.qmd")) != 0) return nullptr;
    doc.m_bPagePresent = 1;
    {
      // The block gives the device context back before messages are pumped, so that none of the
      // painting that follows runs while it is still held.
      CClientDC dc(&view);
      doc.PlayPage(&dc);
    }
    // Opening leaves posted messages and paints behind; this pump lets them run before the test
    // looks at the popup.
    PumpFor(60);
    return dynamic_cast<CPopwnd*>(doc.m_pPopup);
  }
  // A step that is done once `ms` have passed since the step before it ended.
  std::function<bool()> Wait(int ms) {
    // The clock starts at the step's first call, not when the list is built, so waits later in a
    // list do not run out early. The start time sits behind a shared pointer because std::function
    // copies its lambda and calls it as const. The unsigned difference stays right when the tick
    // count wraps.
    return [this, ms, since = std::make_shared<DWORD>(0)] {
      if (!*since) *since = GetTickCount();
      return GetTickCount() - *since >= static_cast<DWORD>(ms);
    };
  }
  static std::function<bool()> Mouse(CPoint at, int button) {  // button: 1 down, -1 up, 0 a move
    return [at, button] {
      // The move goes first, so that the press or release happens with the pointer already in
      // place.
      InjectMouseMove(at.x, at.y);
      if (button) InjectMouseButton(MouseButton::Left, button > 0, at.x, at.y);
      return true;
    };
  }
  bool RunAll(std::vector<std::function<bool()>> steps) {
    RunSteps(std::move(steps));
    // Up to 600 turns of 5 ms, about three seconds, so a step that never finishes makes the result
    // false instead of hanging the run. The 50 ms after it deliver what the last step queued.
    for (int i = 0; i < 600 && !StepsDone(); ++i) PumpFor(5);
    PumpFor(50);
    return StepsDone();
  }

  // `app` stands before `doc`, which keeps its address: members are built in this order and
  // destroyed in reverse.
  CEngineApp app;
  CPageDocument doc{&app};
  StandInView view;
};

TEST_F(Popups, APressHeldOnAWordRowDragsItToADropTargetAndAShortPressIsAClick) {
  CPopwnd* popup = Open(Popup{"words", CRect(20, 20, 220, 120), "words.qmd"}.Record(1),
                        {{"words.qmd", Text("w", CRect(4, 4, 180, 28), "apple", 1)}});
  ASSERT_NE(popup, nullptr);
  // The row's number ends up in the dragged word: row 3 gives the "WordDrop3" expected below.
  popup->m_nDragRow = 3;
  // The row is a button: a release on it is a click for the popup's script.
  auto row = std::make_unique<CQMButton>(&app);
  // This button was not read from a page and walked, so the test itself sets the shown and drawn
  // state that the walk would have left.
  row->m_nLayout = 1;
  row->m_rcButton = CRect(0, 0, 200, 100);
  row->m_bShown = row->m_bDrawn = 1;
  popup->m_page.m_site.AddObject(0, std::move(row), QMK_BUTTON);
  CTextDropWnd target;
  // The target starts at x 820, to the right of the 800-pixel view, so a drop on it has really
  // left the popup and the view.
  ASSERT_TRUE(target.CreateEx(0, nullptr, "target", WS_POPUP | WS_VISIBLE, CRect(820, 300, 1000, 500), nullptr, 0));
  COleDropTarget drop;
  ASSERT_TRUE(drop.Register(&target));
  CQMIFELSE* record = popup->m_page.m_pEventRecord;
  ASSERT_NE(record, nullptr);

  // Released at once: a click for the popup's page, nothing dragged.
  ASSERT_TRUE(RunAll({Mouse({70, 60}, 1), Mouse({70, 60}, -1), Wait(400), Mouse({850, 350}, 0), Wait(50)}));
  EXPECT_EQ(target.dropped, CString(""));
  EXPECT_EQ(record->m_bLeftUp, 1) << "the release reached the popup as a click";

  // Held past 250 ms: the row's word goes where the button is released.
  record->m_bLeftUp = 0;
  // The wait of 400 ms is well past the 250 ms limit, so the move that follows it starts a drag.
  ASSERT_TRUE(RunAll({Mouse({70, 60}, 1), Wait(400), Mouse({850, 350}, 0), Wait(30), Mouse({860, 360}, -1)}));
  EXPECT_EQ(target.dropped, CString("WordDrop3"));
  EXPECT_EQ(record->m_bLeftUp, 0) << "the drag took the release";
  // The registration ends before the window it belongs to is destroyed.
  drop.Revoke();
  target.DestroyWindow();
}

TEST_F(Popups, APopupStandsOnThePartOfTheMenusPictureUnderItOrWithTheNoPictureFlagOnItsFrameColour) {
  // Green on the stage's left half, blue on its right half.
  m_temp.Write("back.bmp", BmpBytes(800, 600, [](int x, int) { return x < 400 ? 0x008000u : 0x0000C0u; }));
  app.m_strDefaultBackBmp = m_temp.Program("BACK.BMP");  // any case
  Popup plain{"plain", CRect(450, 20, 650, 120), "p.qmd", 0, CSize(0, 0), CRect(), 2};
  plain.noPicture = 1;
  CPopwnd* right = Open(Popup{"picture", CRect(20, 20, 220, 170), "p.qmd", 1, CSize(0, 200)}.Record(1) +
                              plain.Record(2) + Popup{"right", CRect(450, 300, 650, 400), "p.qmd"}.Record(3),
                          {{"p.qmd", Text("t", CRect(4, 4, 100, 28), "x", 1)}});
  ASSERT_NE(right, nullptr);
  CPopwnd* framed = nullptr;
  CPopwnd* scrolled = nullptr;
  // The document's m_pPopup is the popup opened last, "right" here, so the other two are found by
  // name in the store.
  for (const auto& object : doc.m_site.m_arrObjects[0]) {
    auto* p = dynamic_cast<CQMPopwnd*>(object.get());
    if (p && p->m_strName == "plain") framed = dynamic_cast<CPopwnd*>(p->m_pPopup.get());
    if (p && p->m_strName == "picture") scrolled = dynamic_cast<CPopwnd*>(p->m_pPopup.get());
  }
  ASSERT_TRUE(framed && scrolled);
  // The scroll code goes in the low word and the thumb position in the high word, so this asks for
  // position 120 of 200.
  scrolled->SendMessage(WM_VSCROLL, static_cast<WPARAM>(MAKELPARAM(SB_THUMBTRACK, 120)), 0);
  PumpFor(50);
  auto at = [](CWnd& w, CPoint p) {
    w.ClientToScreen(&p);
    return ComposeScreenImage().Pixel(p.x, p.y);
  };
  // The points checked lie clear of the text, which ends at x 100, so the background alone is
  // compared.
  EXPECT_EQ(at(*right, CPoint(150, 80)), ColorToPixel(RGB(0, 0, 0xC0)));
  EXPECT_EQ(at(*scrolled, CPoint(150, 100)), ColorToPixel(RGB(0, 128, 0))) << "scrolled, on the same ground";
  EXPECT_EQ(at(*framed, CPoint(150, 80)), ColorToPixel(CQMPopwnd::FrameColor(2)));
}

TEST_F(Popups, AScrollWithAClipRectangleRepaintsThatRectangleOnly) {
  const CRect clip(0, 40, 150, 100);
  CPopwnd* popup = Open(Popup{"long", CRect(20, 20, 220, 170), "long.qmd", 1, CSize(0, 200), clip}.Record(1),
                        {{"long.qmd", Lines(12)}});
  ASSERT_NE(popup, nullptr);
  PumpFor(50);
  // Rows are cut at the clip's right edge, 150, so a row inside the clip has no columns that
  // should have stayed still.
  const auto before = ClientRows(*popup, clip.right);
  popup->SendMessage(WM_VSCROLL, static_cast<WPARAM>(MAKELPARAM(SB_THUMBTRACK, 40)), 0);
  PumpFor(50);
  EXPECT_EQ(popup->ScrollPosition(), CPoint(0, 40));
  const auto after = ClientRows(*popup, clip.right);
  ASSERT_EQ(before.size(), after.size());
  // The last row compared inside the clip is 99, and it is matched with row 99 + 40 = 139 of the
  // earlier image, so at least 140 rows are needed; this asks for more.
  ASSERT_GT(before.size(), 140u);
  int moved = 0, kept = 0, changedInside = 0;
  for (int y = 0; y < static_cast<int>(after.size()); ++y) {
    if (y >= clip.top && y < clip.bottom) {
      // A scroll by 40 brings old row y + 40 to row y. Blank rows could match by chance, so
      // changedInside shows that the content really moved, which a page of one colour would not.
      moved += after[y] == before[y + 40];
      changedInside += after[y] != before[y];
    } else {
      kept += after[y] == before[y];
    }
  }
  EXPECT_EQ(moved, clip.Height()) << "inside, the page moved up by 40";
  EXPECT_GT(changedInside, 0);
  EXPECT_EQ(kept, static_cast<int>(after.size()) - clip.Height()) << "outside, nothing was repainted";
}

// Two rounds with the same messages: style 6 scrolls by itself and hands the pointer messages on
// to the view, style 0 keeps them. The view's list has no entry for right clicks, so it says
// nothing about them; the popup's own record does.
TEST_F(Popups, APointerMoveAndAClickThatActsReachThePopupsScriptARightClickNotAndAnAutoScrollingPopupPassesMovesOn) {
  struct Case {
    int style;
    std::vector<UINT> passed;
  } cases[] = {{6, {WM_MOUSEMOVE, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}}, {0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    // The second round opens a new main page in the same document, so the walk has to begin at the
    // first object again.
    doc.m_site.m_nCurLayer = doc.m_site.m_nCurObject = 0;
    CPopwnd* popup = Open(Popup{"p", CRect(20, 20, 220, 120), "p.qmd", c.style}.Record(1),
                          {{"p.qmd", Text("t", CRect(4, 4, 180, 28), "text", 1)}});
    ASSERT_NE(popup, nullptr);
    auto button = std::make_unique<CQMButton>(&app);
    button->m_nLayout = 1;
    // (10, 50) is inside this button and (100, 10) outside it, which makes the one release a click
    // and the other not.
    button->m_rcButton = CRect(0, 40, 50, 80);
    button->m_bShown = button->m_bDrawn = 1;
    popup->m_page.m_site.AddObject(0, std::move(button), QMK_BUTTON);
    CQMIFELSE& record = *popup->m_page.m_pEventRecord;
    // Opening the popup may already have set event flags; they are cleared so that each flag read
    // below comes from a message sent here.
    ClearScriptEvents(record);
    PumpFor(30);
    view.mouse.clear();
    popup->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(100, 10));
    EXPECT_EQ(std::make_pair(record.m_bRightDown, record.m_bAnyMouse), std::make_pair(BYTE{0}, BYTE{0}))
        << "a script waiting for a right click stays";
    popup->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(100, 10));
    EXPECT_EQ(record.m_bMoved, 1) << "a script waiting for a move goes on";
    popup->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 10));
    EXPECT_EQ(record.m_bLeftUp, 0) << "a release over nothing is no click";
    popup->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(10, 50));
    popup->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 50));
    EXPECT_EQ(record.m_bLeftUp, 1) << "a release on a pressed button is";
    PumpFor(30);
    EXPECT_EQ(view.mouse, c.passed);
    doc.ClearStores();
  }
}

// The popup loads its own page again twice. Its variable "page" has to go before each load, or
// declaring it again would be refused as a duplicate, while "shared" belongs to the main page and
// has to survive.
TEST_F(Popups, APopupThatLoadsAPageDropsOnlyTheVariablesItsOwnPageDefined) {
  FakeVariables variables;
  app.m_pVariables = &variables;
  std::vector<std::string> refused;
  // The callback defines the variables that the popup's page declares and notes each name the
  // store turns down.
  doc.m_makePopup = CPopwnd::Maker(
      &app, [&](CQMvar& var) { if (!variables.DefineVariable(var)) refused.push_back(var.m_strVarName.str()); }, nullptr);
  // The main page's own variables, one of them declared again by the popup's page.
  variables.DefineVariable("kept", "1", 0, 1);
  variables.DefineVariable("main", "1", 0, 0);
  variables.DefineVariable("shared", "main's", 0, 0);
  const std::string page = "<QMvar,v,page,a,0,0,0,0,0,0,1,>\r\n<QMvar,s,shared,popup's,0,0,0,0,0,0,2,>\r\n" +
                           Text("t", CRect(4, 4, 180, 28), "again", 3);
  CPopwnd* popup = Open(Popup{"self", CRect(20, 20, 220, 120), "self.qmd"}.Record(1), {{"self.qmd", page}});
  ASSERT_NE(popup, nullptr);
  // UM_LOADPAGE carries no file name; the popup loads the document named here.
  app.m_strCurrentDocument = m_temp.Program("self.qmd");
  for (int load = 0; load < 2; ++load) {
    EXPECT_EQ(popup->SendMessage(UM_LOADPAGE, 0, 0), 0);
    PumpFor(60);
  }
  // One refusal at the opening and one for each of the two loads makes three. A fourth entry, or
  // the name "page", would mean that the popup's own variable was not dropped.
  EXPECT_EQ(refused, std::vector<std::string>(3, "shared")) << "the popup's own variable is no duplicate";
  CString value;
  int kind = 0;
  EXPECT_TRUE(variables.GetVariable("page", value, kind));
  EXPECT_TRUE(variables.GetVariable("kept", value, kind)) << "another scope stays";
  EXPECT_TRUE(variables.GetVariable("main", value, kind)) << "the main page's variable stays";
  ASSERT_TRUE(variables.GetVariable("shared", value, kind));
  EXPECT_EQ(value.str(), "main's") << "a name the popup's page could not take stays the main page's";
  // The variables are local to this test and `app` is not, so the pointer is cleared before they
  // go.
  app.m_pVariables = nullptr;
}

TEST_F(Popups, EnterIsTakenOnceIn200MsByEveryPopup) {
  CPopwnd* popup = Open(Popup{"a", CRect(20, 20, 220, 120), "a.qmd"}.Record(1) +
                            Popup{"b", CRect(300, 20, 500, 120), "a.qmd"}.Record(2),
                        {{"a.qmd", Text("t", CRect(4, 4, 180, 28), "press", 1)}});
  ASSERT_NE(popup, nullptr);
  // Open returns "b", the later popup; "a" has to be looked up in the store.
  CPopwnd* other = nullptr;
  for (const auto& object : doc.m_site.m_arrObjects[0])
    if (auto* p = dynamic_cast<CQMPopwnd*>(object.get()); p && p->m_strName == "a")
      other = dynamic_cast<CPopwnd*>(p->m_pPopup.get());
  ASSERT_TRUE(other && other != popup);
  // The guard outlasts a single popup, so an Enter from shortly before could swallow the first one
  // here; 250 ms is past its 200.
  PumpFor(250);  // no Enter of an earlier test counts
  CQMIFELSE& first = *popup->m_page.m_pEventRecord;
  CQMIFELSE& second = *other->m_page.m_pEventRecord;
  popup->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(first.m_bEnter, 1);
  EXPECT_EQ(first.m_bAnyKey, 1);
  // The flag is still 1 from the Enter that was taken; cleared, it can show whether the next one
  // gets through.
  ClearScriptEvents(first);
  popup->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  other->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(first.m_bEnter, 0) << "the second Enter within 200 ms";
  EXPECT_EQ(second.m_bEnter, 0) << "the guard is one for all popups";
  popup->SendMessage(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(first.m_bSpace, 1) << "other keys are not guarded";
  PumpFor(220);
  // The first Enter went to the other popup, so this also shows that the shared guard opens again
  // for a popup that was refused.
  other->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(second.m_bEnter, 1);
}

TEST_F(Popups, AChoiceInAPopupsFirstDrawIsAskedOnceAndAPageLoadWaitsForItsScreen) {
  CPopwnd* popup = nullptr;
  int asked = 0;
  bool loadWaited = false;
  // This stands in for the question's screen and pumps messages as a modal one would, so the
  // posted load and the repaint arrive while the popup is still inside its draw. A second question
  // from that repaint would raise `asked` to 2.
  app.m_askPromptScreen = [&](const CString&, int, int) {
    ++asked;
    // The learner's screen is up: the main page is told to leave, and the
    // popup is repainted.
    view.PostMessage(UM_LOADPAGE, 0, 0);
    // The question can come up while Open is still running, before `popup` has its value.
    if (popup) popup->Invalidate(FALSE);
    PumpFor(100);
    loadWaited = view.loads == 0;
    app.m_strAnswer = "B";
    return PromptScreenRun{1, 7};
  };
  view.onLoadPage = [&] { doc.ClearStores(); };
  const std::string choice = "<QMSelect,q,B,0,1,,,10,10,200,100,1,>\r\n";
  // The result is not asserted: the load may take the popup before Open returns, and then it is
  // null.
  popup = Open(Popup{"quiz", CRect(20, 20, 220, 120), "quiz.qmd"}.Record(1),
               {{"quiz.qmd", choice + Text("after", CRect(4, 40, 180, 60), "after", 2)}});
  // Gives the postponed load time to run now that the screen has closed.
  PumpFor(100);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(loadWaited) << "the main page stayed while the popup's question was up";
  EXPECT_EQ(view.loads, 1);
  EXPECT_EQ(doc.m_pPopup, nullptr) << "the load took the popup afterwards";
}

TEST_F(Popups, APopupTakenWhileItsScriptShowsAScreenGoesAfterItAndIgnoresWhatWasQueued) {
  CQMIFELSE mainRecord(&app);
  mainRecord.m_strName = "mainwait";
  // A record of the test's own takes the place of the document's, so a change made by the popup's
  // script would show. It is a local, and the pointer goes back to doc.m_script at the end of the
  // test.
  doc.m_pEventRecord = &mainRecord;
  int screens = 0;
  bool keptWhileUp = false;
  HWND hwnd = nullptr;
  app.m_runPromptScreen = [&](const CString&, int, int) {
    auto* popup = dynamic_cast<CPopwnd*>(doc.m_pPopup);
    // Later screens are counted and do nothing more, so a script that ran twice fails the count
    // without posting a second load.
    if (++screens > 1 || !popup) return;
    // Mid-run, the main page is told to leave.
    hwnd = popup->m_hWnd;
    view.PostMessage(UM_LOADPAGE, 0, 0);
    PumpFor(100);
    keptWhileUp = doc.m_pPopup == popup && ::IsWindow(hwnd);
  };
  // The page leaves with messages still queued for its popup.
  view.onLoadPage = [&] {
    // These are posted just before the popup is destroyed, so they are in the queue when its
    // window goes. Handling one afterwards would mean using a popup that no longer exists.
    for (UINT message : {UM_STEPDONE, UM_RESUMESCRIPT, UM_VIDEOPLAY}) ::PostMessage(hwnd, message, 0, 0);
    doc.ClearStores();
  };
  Open(Popup{"script", CRect(20, 20, 220, 120), "script.qmd"}.Record(1),
       {{"script.qmd", ScreenScript("show", 1) + Text("after", CRect(4, 40, 180, 60), "after", 2)}});
  // Waits up to about a second for the script's screen, in case Open's own pumping did not reach
  // it.
  for (int i = 0; i < 200 && screens == 0; ++i) PumpFor(5);
  PumpFor(300);
  EXPECT_EQ(screens, 1);
  EXPECT_TRUE(keptWhileUp) << "the popup stayed while its script's screen was up";
  EXPECT_EQ(doc.m_pPopup, nullptr) << "the load took it afterwards";
  EXPECT_TRUE(hwnd && !::IsWindow(hwnd));
  EXPECT_EQ(doc.m_pEventRecord, &mainRecord) << "the popup's script never touches the main page's record";
  doc.m_pEventRecord = &doc.m_script;
}

TEST_F(Popups, AScriptThatDoesNotWaitRunsOnceAndThePopupsWalkStaysWhereItStopped) {
  int screens = 0;
  app.m_runPromptScreen = [&](const CString&, int, int) { ++screens; };
  CPopwnd* popup = Open(Popup{"once", CRect(20, 20, 220, 120), "once.qmd"}.Record(1),
                        {{"once.qmd", ScreenScript("once", 1, false) + Text("after", CRect(4, 40, 180, 60), "after", 2)}});
  ASSERT_NE(popup, nullptr);
  // Long enough for repeated paints and queued steps, so a script started again by a repaint would
  // be counted.
  PumpFor(400);
  EXPECT_EQ(screens, 1);
  // Index 0 is the script and index 1 the text after it, so the walk stands at the text without
  // going past it.
  EXPECT_EQ(popup->m_page.m_site.m_nCurObject, 1) << "the text after the script is never reached";
}

TEST_F(Popups, ANestedPopupOpensAtItsPlaceInAScrolledOneAndGoneTakesNoClipRequest) {
  // Style 15 starts at the bottom: the outer page is scrolled by 100 when
  // its nested popup opens.
  CPopwnd* outer = Open(Popup{"outer", CRect(20, 20, 320, 220), "outer.qmd", 15, CSize(0, 100)}.Record(1),
                        {{"outer.qmd", Popup{"inner", CRect(10, 160, 200, 220), "inner.qmd"}.Record(1)},
                         {"inner.qmd", Text("t", CRect(4, 4, 180, 28), "inner", 1)},
                         {"still.qmd", Text("s", CRect(4, 4, 180, 28), "still", 1)}});
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(outer->Nested(), nullptr);
  EXPECT_EQ(outer->ScrollPosition(), CPoint(0, 100));
  // The nested popup's top is at 160 on the page; less the scroll of 100, that is 60 in the outer
  // popup's client area.
  CPoint place(10, 60);
  outer->ClientToScreen(&place);
  CRect nested;
  outer->Nested()->GetWindowRect(&nested);
  EXPECT_EQ(nested.TopLeft(), place);
  auto* inner = dynamic_cast<CQMPopwnd*>(outer->m_page.m_site.m_arrObjects[0][0].get());
  ASSERT_NE(inner, nullptr);
  // The object on the outer page owns the nested popup, so this destroys it while the outer one
  // lives on. The outer popup's own pointer has to be cleared by that, or the clip messages below
  // would go to a destroyed window.
  inner->m_pPopup.reset();
  EXPECT_EQ(outer->Nested(), nullptr) << "the popup forgot its nested popup";
  for (UINT message : {UM_VIDEOPLAY, UM_VIDEOPAUSE, UM_VIDEOCLOSE}) outer->SendMessage(message, 0, 0);
}

TEST_F(Popups, APageWithoutMovingObjectsLoadedIntoAPopupLeavesTheMainPagesTransitionStepping) {
  // The main page's text comes in through a one-second transition.
  const std::string art =
      "<QMText2,art,300,300,700,360,0,16777215,1,32,0,-40,0,0,0,700,0,0,0,134,0,0,0,2,Arial,0,0,0,0,0,0,,5,1,0,1,>"
      "Hello</QMText2>\r\n";
  CPopwnd* popup = Open(art + Popup{"box", CRect(20, 20, 220, 120), "box.qmd"}.Record(2),
                        {{"box.qmd", Text("t", CRect(4, 4, 180, 28), "box", 1)},
                         {"still.qmd", Text("s", CRect(4, 4, 180, 28), "still", 1)}});
  ASSERT_NE(popup, nullptr);
  auto* text = dynamic_cast<CQMText2*>(doc.m_site.m_arrObjects[0][0].get());
  ASSERT_NE(text, nullptr);
  // Without a transition under way at this point, the check at the end would pass with nothing
  // tested.
  ASSERT_TRUE(text->m_bEffectRunning);
  CUiTask animation;
  // The run flag goes up before the task starts and comes down again before the test looks whether
  // the task is alive.
  doc.m_bAnimRun = 1;
  StartAnimationTask(animation, doc);

  app.m_strCurrentDocument = m_temp.Program("still.qmd");
  EXPECT_EQ(popup->SendMessage(UM_LOADPAGE, 0, 0), 0);
  // No test file has this name, so the load fails; a failed load has to leave the main page's
  // animation alone as well.
  app.m_strCurrentDocument = m_temp.Program("none.qmd");
  EXPECT_EQ(popup->SendMessage(UM_LOADPAGE, 0, 0), -1) << "a page that cannot be read";
  // Allows about four seconds for a transition of one second. If either load had stopped the
  // animation, the flag would still be set when the loop gives up.
  for (int i = 0; i < 800 && text->m_bEffectRunning; ++i) PumpFor(5);
  EXPECT_FALSE(text->m_bEffectRunning) << "the main page's transition went on to its end";
  doc.m_bAnimRun = 0;
  EXPECT_FALSE(animation.IsAlive());
}

// Timer 1 looks for changed buttons, 2 scrolls, 3 steps the animations: a
// popup keeps one only while it is shown and something moves on it.
std::vector<UINT> PopupTimers(const CPopwnd& popup) {
  // A period of 0 stands for a timer that is not running, so kNoTimer compares all three at once.
  return {TimerPeriod(popup.m_hWnd, 1), TimerPeriod(popup.m_hWnd, 2), TimerPeriod(popup.m_hWnd, 3)};
}
const std::vector<UINT> kNoTimer{0, 0, 0};

TEST_F(Popups, AStillPopupRunsNoTimerShownOrHidden) {
  CPopwnd* popup = Open(Popup{"still", CRect(20, 20, 220, 120), "s.qmd"}.Record(1),
                        {{"s.qmd", Text("t", CRect(4, 4, 180, 28), "apple", 1)}});
  ASSERT_NE(popup, nullptr);
  // Time for timers started during the opening to find nothing to do and stop.
  PumpFor(400);
  EXPECT_EQ(PopupTimers(*popup), kNoTimer) << "shown";
  popup->ShowWindow(SW_HIDE);
  PumpFor(50);
  EXPECT_EQ(PopupTimers(*popup), kNoTimer) << "hidden";
}

TEST_F(Popups, AHiddenTickerRunsNoTimerAndScrollsAgainWhenShown) {
  CPopwnd* popup = Open(Popup{"ticker", CRect(20, 20, 220, 120), "t.qmd", 6, CSize(0, 200)}.Record(1),
                        {{"t.qmd", Lines(8)}});
  ASSERT_NE(popup, nullptr);
  EXPECT_NE(TimerPeriod(popup->m_hWnd, 2), 0u) << "shown, it scrolls";
  popup->ShowWindow(SW_HIDE);
  PumpFor(50);
  EXPECT_EQ(PopupTimers(*popup), kNoTimer) << "hidden";
  // Taken after the hide has settled; the same position 200 ms later shows that nothing else moves
  // the page while the timer is off.
  const CPoint at = popup->ScrollPosition();
  PumpFor(200);
  EXPECT_EQ(popup->ScrollPosition(), at);
  popup->ShowWindow(SW_SHOW);
  // At speed 5 the period is 62 ms, so about three steps fit in this wait.
  PumpFor(200);
  EXPECT_NE(TimerPeriod(popup->m_hWnd, 2), 0u) << "shown again";
  EXPECT_NE(popup->ScrollPosition(), at);
  // The popup itself is not hidden here, only the view it lies on, so its own visible flag is not
  // enough to decide whether the timer runs.
  view.ShowWindow(SW_HIDE);
  PumpFor(200);
  EXPECT_EQ(PopupTimers(*popup), kNoTimer) << "the view it lies on hidden";
}

TEST_F(Popups, TheClipOfAPopupClosesTheOneBeforeAndAPausedClipHoldsTheScrollUntilTheBarSeeksIt) {
  m_temp.Write("one.wav", SilentWave(2000));
  m_temp.Write("two.wav", SilentWave(2000));
  CPopwnd* popup = Open(Popup{"across", CRect(20, 20, 320, 120), "p.qmd", 12, CSize(200, 0)}.Record(1),
                        {{"p.qmd", Text("t", CRect(4, 4, 480, 28), "a line to read along", 1)}});
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->OpenClip(m_temp.Program("one.wav")));
  const UINT first = popup->ClipDevice();
  // Played and then paused, the first clip is open but not playing, the state in which a check for
  // playing clips alone would leave it open.
  popup->PlayClip();
  popup->PauseClip();
  ASSERT_TRUE(popup->OpenClip(m_temp.Program("two.wav")));
  bool firstOpen = true;
  ClipStatus(first, MCI_STATUS_LENGTH, &firstOpen);
  // The second clip may be given the first one's device number. The query then succeeds for the
  // new clip, so an answer counts as a leak only when the numbers differ.
  EXPECT_FALSE(firstOpen && first != popup->ClipDevice()) << "the paused clip was closed";

  popup->PlayClip();
  popup->PauseClip();
  const CPoint at = popup->ScrollPosition();
  // The ticks are sent by hand, so the check does not depend on whether the real timer runs while
  // the clip is paused.
  for (int i = 0; i < 5; ++i) popup->SendMessage(WM_TIMER, 2, 0);
  EXPECT_EQ(popup->ScrollPosition(), at) << "paused, the text stands";
  // Thumb position 100 of 200 on a clip of 2000 ms is 100 * 2000 / 200 = 1000 ms. The seek has to
  // leave the clip paused, which the last check confirms.
  popup->SendMessage(WM_HSCROLL, static_cast<WPARAM>(MAKELPARAM(SB_THUMBTRACK, 100)), 0);
  EXPECT_EQ(popup->ScrollPosition().x, 100);
  EXPECT_NEAR(ClipStatus(popup->ClipDevice(), MCI_STATUS_POSITION), 1000, 20) << "half the bar, half the clip";
  EXPECT_FALSE(popup->ClipPlaying());
}

}  // namespace
