// The word and sentence lists: phonetic glyphs, the drawing of a row, a
// click that speaks and reveals, the press held into a drag, sentence clips,
// and a picture of both lists as a learner sees them.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/EngineApp.h"
#include "media/PrivateMessages.h"
#include "platform/base/Clock.h"
#include "platform/gdi/PngWriter.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/WindowSurface.h"
#include "platform/ui/controls/DragDrop.h"
#include "study/Symbol.h"
#include "study/WordList.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"
#include "tests/platform/ui/controls/TextDropWnd.h"
#include "tests/study/TestDatabase.h"

namespace fs = std::filesystem;

namespace {

// Characters are mapped one by one and the result is wrapped in brackets, so an empty input still
// gives "[]". Letters such as k, a, t and n pass through; digits and some marks change. In "1n7/"
// the 1 becomes F, n stays, 7 becomes Z and the slash becomes an apostrophe.
TEST(Symbol, StoredNotationBecomesTheGlyphCodesInBrackets) {
  struct Case {
    const char* stored;
    const char* glyphs;
  } cases[] = {
      {"1n7/", "[FnZ']"}, {"", "[]"}, {"kat", "[kat]"}, {"22", "[BB]"}, {"k;t", "[kAt]"},
      {"6458903", "[QECTNWV]"},
  };
  CSymbol symbol;
  for (const Case& c : cases) EXPECT_EQ(symbol.ToPhoneticFont(c.stored), CString(c.glyphs)) << c.stored;
}

// Overrides playback so that a test can compare the requested paths, and their order, without any
// sound being played.
class RecordingApp : public CEngineApp {
 public:
  void PlayMediaFile(const CString& path) override { played.push_back(path.str()); }
  std::vector<std::string> played;
};

// The view's part: takes the word list's notice and drops.
class CHostWnd : public CWnd {
 public:
  std::vector<WPARAM> selected;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The notice is noted and still handed to the base class, so recording does not change how the
    // window answers it.
    if (message == UM_WORDSELECTED) selected.push_back(wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The tests turn a row number into a y position with this value, so it has to match the image
// height that CreateList hands to the list.
constexpr int kRowHeight = 24;

struct DemoWord {
  const char* word;
  const char* meaning;
  const char* symbol;
};
// Words of the demo books with their meanings and stored transcriptions.
const DemoWord kDemoWords[] = {
    {"ability", "n. 能力；才能", "E/bQlEtQ"},      {"able", "adj. 能够的；有能力的", "/eQbEl"},
    {"abroad", "adv. 在国外；到国外", "E/brC:d"},  {"absent", "adj. 缺席的；不在的", "/;bsEnt"},
    {"accept", "v. 接受；同意", "Ek/sept"},        {"accident", "n. 事故；意外", "/;ksQdEnt"},
    {"achieve", "v. 实现；达到", "E/t1i:v"},       {"across", "prep. 横过；穿过", "E/krCs"},
    {"action", "n. 行动；行为", "/;k1En"},         {"activity", "n. 活动；活跃", ";k/tQvEtQ"},
    {"although", "conj. 虽然；尽管", "C:l/2EW"},  {"among", "prep. 在……之中", "E/mV9"},
};

class WordListTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // With the clock standing still, the time stamped into a clicked row can be compared exactly,
    // to the second.
    SetWallClockForTesting([] { return std::int64_t{1767323045000}; });  // 2026-01-02 03:04:05 UTC
    // The sound library of the word list: "cat" is bytes 0..9 of soundlib.lib.
    fs::create_directories(m_temp.Host("zaz"));
    std::ofstream(m_temp.Host("zaz/soundlib.lib"), std::ios::binary) << "0123456789";
    // The database is named twice, once as the host path and once as the path the program uses.
    // The row inserted for "cat" starts at 0 and is 10 long, which matches the ten bytes just
    // written; change one and the other must follow.
    MakeTestDatabase(m_temp.Host("zaz/wordlib.mdb"), m_temp.Program("zaz\\wordlib.mdb"),
                 {"CREATE TABLE soundindex (word TEXT, libindex INTEGER, bufferlength INTEGER)",
                  "INSERT INTO soundindex VALUES ('cat', 0, 10)"},
                 "4873quivadren");
    app.m_strWorkDir = m_temp.Program();
    // This is called on the class and not on an object, so what it clears could otherwise carry
    // over from an earlier test.
    CWordSound::ForgetRememberedWord();
    // Answers message boxes with OK at once, so that a test cannot hang waiting for a user.
    SetMessageBoxHandler([](HWND, const char*, const char*, UINT) { return IDOK; });
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 520, 300), nullptr, 0));
  }
  void TearDown() override {
    SetWallClockForTesting(nullptr);
    // The click test installs a hook that holds a reference to a local vector. The hook must be
    // gone before anything later sleeps, or it would write to a destroyed object.
    SetSleepHook(nullptr);
    SetMessageBoxHandler(nullptr);
    ControlsTest::TearDown();
  }

  // An eleven-column list as the lessons make it, rows kRowHeight high.
  void CreateList(CWordList& list, const CRect& rect) {
    // Without a column header, row 0 begins at y = 0 of the list, which the row arithmetic in the
    // tests relies on.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL | LVS_NOCOLUMNHEADER,
                            rect, &host, 1));
    // In report view the small image list sets the row height, so a one pixel wide image of the
    // wanted height is enough. It is a fixture member and so outlives the lists, which are locals
    // of the tests.
    images.Create(1, kRowHeight, ILC_COLOR, 1, 1);
    list.SetImageList(&images, LVSIL_SMALL);
    // Column 0 takes 500 pixels and the others none: they hold data, and the whole row is painted
    // across the first. The tests look for the mark left of x = 20, the word from 20, the meaning
    // from 150 and the phonetics from 390 to 500; beyond that there is just the row fill.
    for (int c = 0; c < CLessonWordList::kColumns; ++c) list.InsertColumn(c, "", LVCFMT_LEFT, c == 0 ? 500 : 0);
  }
  // Appends a row. Columns 3, 4 and 5 hold the hide-word, hide-meaning and mark switches as the
  // texts "true" and "false", not as numbers. Column 9 takes the time of the last click and starts
  // as "0".
  static void AddRow(CLessonWordList& rows, const char* word, const char* meaning, const char* symbol,
                     const char* hideWord = "false", const char* hideMeaning = "false", const char* mark = "false") {
    int row = rows.InsertItem(rows.GetItemCount(), word);
    rows.SetItemText(row, 1, meaning);
    rows.SetItemText(row, 2, symbol);
    rows.SetItemText(row, 3, hideWord);
    rows.SetItemText(row, 4, hideMeaning);
    rows.SetItemText(row, 5, mark);
    rows.SetItemText(row, 9, "0");
  }
  Surface Shot(CWnd& wnd) {
    // Tests change switches such as m_bSymbol directly on the list, so the window is invalidated
    // first; otherwise the picture could still show the old state.
    wnd.Invalidate(TRUE);
    PaintNow(wnd.m_hWnd);
    return ComposeWindowImage(wnd.m_hWnd);
  }
  // Whether any pixel of the rectangle has the colour, or nearly (text is
  // smoothed on the screen, so thin glyphs may have no pixel of the pure colour).
  static bool Has(const Surface& s, const CRect& r, COLORREF c, int tolerance = 0) {
    // Right and bottom are exclusive, and an empty rectangle gives false. The rectangle is not
    // clipped here, so callers must keep it inside the picture.
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        COLORREF p = PixelToColor(s.Pixel(x, y));
        // The tolerance holds for each channel by itself: with 40, a wanted 200 accepts 160 to 240
        // in red, and green and blue must pass as well.
        if (std::abs(GetRValue(p) - GetRValue(c)) <= tolerance && std::abs(GetGValue(p) - GetGValue(c)) <= tolerance &&
            std::abs(GetBValue(p) - GetBValue(c)) <= tolerance)
          return true;
      }
    return false;
  }

  RecordingApp app;
  CHostWnd host;
  CImageList images;
  // The store the word lists draw from. Lists get its address, so it must live longer than they
  // do; as a fixture member it does.
  CLessonWordList rows;
};

TEST_F(WordListTest, RowsAreDrawnInTheirColoursWithMarkHiddenTextsAndPhonetics) {
  CWordList list(app, app.m_strWorkDir, &rows);
  AddRow(rows, "cat", "n. 猫", "k;t", "false", "false", "true");
  AddRow(rows, "dog", "n. 狗", "dCg");
  AddRow(rows, "hidden", "n. 藏", "hQdn", "true", "true", "false");
  AddRow(rows, "bird", "n. 鸟", "b4:d");
  CreateList(list, CRect(0, 0, 520, 300));
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  Surface s = Shot(list);
  const int mid = kRowHeight / 2;
  // Rows are counted from 0, so rowBand(1, 20, 60) covers x 20 to 59 and y 24 to 47.
  auto rowBand = [&](int row, int left, int right) { return CRect(left, row * kRowHeight, right, (row + 1) * kRowHeight); };

  struct Case {
    const char* what;
    CRect area;
    COLORREF colour;
    bool present;
    int tolerance = 0;
  } cases[] = {
      {"selected fill", rowBand(0, 140, 148), list.m_crSelBack, true},
      {"mark in its colour on the selected row", rowBand(0, 0, 25), CWordList::kMarkColour, true, 40},
      {"selected texts in the selection text colour", rowBand(0, 20, 150), list.m_crSelText, true},
      {"odd fill", CRect(510, kRowHeight + mid, 515, kRowHeight + mid + 1), list.m_crBackOdd, true},
      {"even colour behind the text of an odd row", rowBand(1, 20, 60), list.m_crBackEven, true},
      {"even fill", CRect(510, 2 * kRowHeight + mid, 515, 2 * kRowHeight + mid + 1), list.m_crBackEven, true},
      {"hidden word: no text", rowBand(2, 20, 150), RGB(0, 0, 0), false},
      {"hidden meaning: no text", rowBand(2, 150, 390), RGB(0, 0, 0), false},
      {"phonetics shown", rowBand(3, 390, 500), RGB(0, 0, 0), true},
      {"no mark on unmarked rows", rowBand(1, 0, 20), CWordList::kMarkColour, false, 40},
  };
  // Odd and even follow the zero-based row: "dog" in row 1 has the odd fill, yet its text sits on
  // the even colour. The fills are sampled at x = 510, right of the column, where no text can
  // disturb them. The mark needs a tolerance because its smoothed edges blend with the background.
  for (const Case& c : cases) EXPECT_EQ(Has(s, c.area, c.colour, c.tolerance), c.present) << c.what;

  list.m_bSymbol = 0;
  s = Shot(list);
  EXPECT_FALSE(Has(s, rowBand(3, 390, 500), RGB(0, 0, 0))) << "no phonetics with the switch off";

  // Upper case is drawn, the stored text stays.
  list.m_bUpcase = 1;
  Surface upper = Shot(list);
  list.m_bUpcase = 0;
  Surface lower = Shot(list);
  bool differs = false;
  // Looks at the word area of row 1, "dog". That row is neither selected nor marked, and between
  // the two pictures just the upper-case switch changed, so a differing pixel comes from the
  // letters.
  for (int x = 20; x < 150 && !differs; ++x)
    for (int y = kRowHeight; y < 2 * kRowHeight && !differs; ++y) differs = upper.Pixel(x, y) != lower.Pixel(x, y);
  EXPECT_TRUE(differs);
  EXPECT_EQ(list.GetItemText(1, 0), CString("dog"));

  // Below the last row: nothing, unless the store asks for the background.
  EXPECT_FALSE(Has(s, CRect(100, 200, 110, 210), list.m_crBackEven));
  // Four rows of 24 pixels end at y = 96, so the sampled area at y = 200 lies well below them.
  rows.m_bFillBack = true;
  s = Shot(list);
  EXPECT_TRUE(Has(s, CRect(100, 200, 110, 210), list.m_crBackEven));
}

// "k;t" is drawn exactly as the glyph codes "kAt" (æ in the phonetic face),
// and not as the plain letters.
TEST_F(WordListTest, PhoneticColumnDrawsTheGlyphsInThePhoneticFace) {
  CWordList list(app, app.m_strWorkDir, &rows);
  // The "x" rows are spacers. They put the three compared symbols in rows 0, 2 and 4, which share
  // the even row colours; in neighbouring rows the fill alone would make the bands differ.
  for (const char* symbol : {"k;t", "x", "kAt", "x", "kat"}) AddRow(rows, "cat", "n. 猫", symbol);
  CreateList(list, CRect(0, 0, 520, 300));
  Surface s = Shot(list);
  auto sameBand = [&](int a, int b) {
    for (int y = 0; y < kRowHeight; ++y)
      for (int x = 390; x < 500; ++x)
        if (s.Pixel(x, a * kRowHeight + y) != s.Pixel(x, b * kRowHeight + y)) return false;
    return true;
  };
  // Makes sure something was drawn at all, since two blank bands would also count as the same.
  EXPECT_TRUE(Has(s, CRect(390, 0, 500, kRowHeight), RGB(0, 0, 0)));
  EXPECT_TRUE(sameBand(0, 2));
  EXPECT_FALSE(sameBand(0, 4));
}

TEST_F(WordListTest, AClickSpeaksRevealsAndStampsTheRow) {
  CWordList list(app, app.m_strWorkDir, &rows);
  AddRow(rows, "dog", "n. 狗", "dCg", "true", "true");
  AddRow(rows, "pig", "n. 猪", "pQg", "true", "true");
  AddRow(rows, "cat", "n. 猫", "k;t", "true", "true");
  CreateList(list, CRect(0, 0, 520, 300));
  std::vector<DWORD> slept;
  // The hook notes the requested time, which lets the test check that the press was held for
  // exactly one wait of kHoldMs.
  SetSleepHook([&](DWORD ms) { slept.push_back(ms); });
  PumpFor(10);
  // Pressed and released at once: the release waits when the hold ends, so it is a click.
  InjectMouseMove(60, 2 * kRowHeight + 5);
  // y = 2 * 24 + 5 = 53 falls in row 2, "cat", the word that has an entry in the sound library.
  InjectMouseButton(MouseButton::Left, true, 60, 2 * kRowHeight + 5);
  InjectMouseButton(MouseButton::Left, false, 60, 2 * kRowHeight + 5);
  PumpFor(30);
  EXPECT_EQ(slept, std::vector<DWORD>{CWordList::kHoldMs});
  EXPECT_EQ(host.selected, std::vector<WPARAM>{2});
  // The whole list is compared, so an extra sound, a missing one or a changed order fails the
  // test.
  EXPECT_EQ(app.played, (std::vector<std::string>{"word2.mp3", app.m_strWorkDir.str() + "\\word1.mp3"}));
  EXPECT_EQ(list.GetItemText(2, 3), CString("false"));
  EXPECT_EQ(list.GetItemText(2, 4), CString("false"));
  EXPECT_EQ(list.GetItemText(2, 9), COleDateTime::GetCurrentTime().Format("%Y-%m-%d %H:%M:%S"));
  EXPECT_EQ(list.GetItemText(1, 3), CString("true")) << "other rows stay hidden";

  // An empty list still tells its parent, with row 0.
  rows.DeleteAllItems();
  // Forgets the first click, so that the exact comparison below sees just the click on the empty
  // list.
  host.selected.clear();
  InjectMouseButton(MouseButton::Left, true, 60, 5);
  InjectMouseButton(MouseButton::Left, false, 60, 5);
  PumpFor(30);
  // A receiver therefore cannot take row 0 as proof that the row exists; it has to check the row
  // count itself.
  EXPECT_EQ(host.selected, std::vector<WPARAM>{0});
}

TEST_F(WordListTest, APressHeldDragsTheRowOrNothing) {
  CWordList list(app, app.m_strWorkDir, &rows);
  for (const char* w : {"dog", "pig", "cat"}) AddRow(rows, w, "", "");
  CreateList(list, CRect(0, 0, 520, 300));
  CTextDropWnd target;
  COleDropTarget dropTarget;
  // The target starts at x = 600, clear of the host, which ends at 520. Both windows have their
  // origin at the top of the screen, so the injected points need no conversion.
  ASSERT_TRUE(target.CreateEx(0, nullptr, "target", WS_POPUP | WS_VISIBLE, CRect(600, 0, 800, 200), nullptr, 0));
  ASSERT_TRUE(dropTarget.Register(&target));
  // The hold passes without real waiting. What makes it a drag is that the button is still down
  // when the hold ends.
  SetSleepHook([](DWORD) {});
  PumpFor(10);
  struct Case {
    CPoint press;
    // The dropped text is "WordDrop" followed by the zero-based row. The second press, at y = 250,
    // is below the three rows, which end at y = 72, and so drags "DoNothing".
    const char* dropped;
  } cases[] = {{CPoint(60, 2 * kRowHeight + 5), "WordDrop2"}, {CPoint(60, 250), "DoNothing"}};
  for (const Case& c : cases) {
    // Cleared so that the wait below ends on this drop and not on the text left by the previous
    // case.
    target.dropped = "";
    // Press, move and release are separate steps. If the release were queued together with the
    // press, as in the click test, the list would take it for a click.
    RunSteps({[&] {
                InjectMouseMove(c.press.x, c.press.y);
                InjectMouseButton(MouseButton::Left, true, c.press.x, c.press.y);
                return true;
              },
              [] {
                InjectMouseMove(650, 50);
                return true;
              },
              [] {
                InjectMouseMove(660, 60);
                InjectMouseButton(MouseButton::Left, false, 660, 60);
                return true;
              }});
    // Waits both for the steps to finish and for the text to arrive, but gives up after 200
    // rounds, so a failed drag ends in a failed comparison and not in a hang.
    for (int i = 0; i < 200 && (!StepsDone() || target.dropped.IsEmpty()); ++i) PumpFor(5);
    EXPECT_EQ(target.dropped, CString(c.dropped));
  }
  EXPECT_TRUE(host.selected.empty()) << "a drag is not a click";
}

TEST_F(WordListTest, ASentenceRowPlaysItsClipWhenTheFileExists) {
  fs::create_directories(m_temp.Host("zaz/sentwav"));
  std::ofstream(m_temp.Host("zaz/sentwav/s1.mp3")) << "clip";
  // Takes no store from outside, unlike the word list; its rows are reached through Rows().
  CSentList list(app, app.m_strWorkDir);
  CreateList(list, CRect(0, 0, 520, 300));
  for (const char* name : {"s1", "missing"}) {
    int row = list.Rows().InsertItem(list.Rows().GetItemCount(), "A sentence.\r\n一个句子。");
    // Column 1 of a sentence row names its clip, without folder or extension: "s1" leads to
    // zaz\sentwav\s1.mp3. No file is made for "missing".
    list.SetItemText(row, 1, name);
  }
  SetSleepHook([](DWORD) {});
  PumpFor(10);
  for (int row : {0, 1}) {
    InjectMouseMove(60, row * kRowHeight + 5);
    InjectMouseButton(MouseButton::Left, true, 60, row * kRowHeight + 5);
    InjectMouseButton(MouseButton::Left, false, 60, row * kRowHeight + 5);
    PumpFor(30);
  }
  // Both rows were clicked, so a single entry shows that the row without a file stays silent.
  EXPECT_EQ(app.played, std::vector<std::string>{app.m_strWorkDir.str() + "\\zaz\\sentwav\\s1.mp3"});
  EXPECT_TRUE(host.selected.empty()) << "sentences do not announce a word";
  // A loose lower bound, so the check does not hang on the exact widths of one font.
  EXPECT_GT(list.GetTextWidth("A sentence."), 40);
}

// Both lists side by side, written to the build folder for a look.
TEST_F(WordListTest, PictureOfAWordListBesideASentenceList) {
  // Twelve demo words at 24 pixels need 288, plus 4 to spare. The list heights below use the same
  // 12, so a longer word table needs them changed too.
  host.MoveWindow(CRect(0, 0, 900, 12 * kRowHeight + 4));
  CWordList words(app, app.m_strWorkDir, &rows);
  for (size_t i = 0; i < std::size(kDemoWords); ++i) {
    const DemoWord& w = kDemoWords[i];
    // Hides the word of "accept" and the meaning of "achieve". Marks go to rows 1, 6 and 11 and to
    // row 3, which is also selected below, so the picture includes a marked row in the selection
    // colours.
    AddRow(rows, w.word, w.meaning, w.symbol, i == 4 ? "true" : "false", i == 6 ? "true" : "false",
           i % 5 == 1 || i == 3 ? "true" : "false");
  }
  CreateList(words, CRect(0, 0, 520, 12 * kRowHeight));
  words.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
  CSentList sentences(app, app.m_strWorkDir);
  ASSERT_TRUE(sentences.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL | LVS_NOCOLUMNHEADER,
                               CRect(530, 0, 900, 12 * kRowHeight), &host, 2));
  CImageList tall;
  // Rows of 54 pixels leave room for the sentence and its translation on separate lines. Three of
  // them end at y = 162, inside the area checked below.
  tall.Create(1, 54, ILC_COLOR, 1, 1);
  sentences.SetImageList(&tall, LVSIL_SMALL);
  sentences.InsertColumn(0, "", LVCFMT_LEFT, 370);
  sentences.InsertColumn(1, "", LVCFMT_LEFT, 0);
  for (const char* s : {"She has the ability to learn languages quickly.\r\n她有快速学习语言的能力。",
                        "Will you be able to come tomorrow?\r\n你明天能来吗？",
                        "My cousin is going to study abroad next year.\r\n我表哥明年要出国留学。"}) {
    sentences.Rows().InsertItem(sentences.Rows().GetItemCount(), s);
  }
  sentences.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  Surface s = Shot(host);
  EXPECT_TRUE(Has(s, CRect(530, 0, 900, 200), RGB(254, 207, 161)));
  // The picture is written when the variable is set; without it the test still runs its check and
  // leaves no file.
  if (const char* dir = std::getenv("QM_BINARY_DIR")) WriteSurfacePng(s, std::string(dir) + "/wordlists.png");
}

}  // namespace
