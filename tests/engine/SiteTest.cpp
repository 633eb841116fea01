// The page store: kinds in document order, clamping, the full layer, the
// filler ring and moving the focus along it.

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "engine/FillerObjects.h"
#include "engine/KindTable.h"
#include "engine/Loaders.h"
#include "engine/TextObjects.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TestText.h"

namespace {

// Checks how a page's objects are stored by layer, found again and freed. Most tests load a short
// document through PageFixture, which turns known tags into objects on layer 0, and then read the
// store's counts, pairs of object and kind, and ring directly. Fillers also join one ring that
// sits beside the layers and points at the objects the layers hold, so clearing or resetting the
// store has to deal with both. The ownership test skips loading and adds counted objects to a bare
// CSite.
TEST(PageStore, KindsInDocumentOrderAndUnknownTagsBuildNothing) {
  PageFixture page;
  page.Load("<QMText,a>t</QMText><qmtext,b>t</qmtext><QMText2,c>u</QMText2><Nothing,x><QMvar,v><QMCoor,k>");
  // Of the seven records, qmtext, /qmtext and Nothing match no tag, since case counts, which
  // leaves four objects. The count is asserted before the lookups because an index past the end
  // reads object 0 rather than failing.
  ASSERT_EQ(page.site.m_nCount[0], 4);
  const BYTE expected[] = {QMK_TEXT, QMK_TEXT2, QMK_VAR, QMK_COOR};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(page.site.GetObjectAt(0, static_cast<SHORT>(i)).second, expected[i]) << i;
  EXPECT_EQ(page.reader.m_nRecords, 7);  // every element took a record, "</qmtext>" too
}

// Every row of the kind table: its tag builds an object of its kind, and the
// dispatcher hands that object back as the class the loader made.
TEST(PageStore, EveryTagBuildsItsKindAndVisitsAsItsClass) {
  for (int kind = 0; kind < kQMKindCount; ++kind) {
    const std::string tag = QMKindTag(kind);
    SCOPED_TRACE(tag);
    PageFixture page;
    page.Load("<" + tag + ",a>x</" + tag + ">");
    ASSERT_EQ(page.site.m_nCount[0], 1);
    auto [object, stored] = page.site.GetObjectAt(0, 0);
    EXPECT_EQ(stored, kind);
    const std::type_info* visited = nullptr;
    // T is the static type the dispatcher cast to, while typeid(*object) below is the type really
    // built; a wrong cast in one branch shows up as a mismatch of the two.
    EXPECT_TRUE(VisitObject(object, stored, [&]<class T>(T&) { visited = &typeid(T); }));
    ASSERT_NE(visited, nullptr);
    EXPECT_EQ(*visited, typeid(*object));
  }
  EXPECT_STREQ(QMKindTag(kQMKindCount), "");
  // A null object is refused even with a valid kind, and the visitor must not run, because it
  // would receive a reference made from null.
  EXPECT_FALSE(VisitObject(nullptr, QMK_TEXT, [](auto&) { FAIL(); }));
}

// Where a jump to a step resumes: step - 1, also past the layer's last object
// (the walk then ends the page); a step below 1 names no place to resume.
TEST(PageStore, JumpIndexIsTheStepBeforeAndRefusesStepsBelowOne) {
  PageFixture page;
  page.Load("<QMBmp,a><QMvar,b><QMGif,c>");
  // The smallest int is here because step - 1 would overflow on it: the lower bound has to be
  // tested before the subtraction.
  const std::pair<int, std::optional<int>> rows[] = {
      {1, 0}, {3, 2}, {4, 3}, {40, 39}, {std::numeric_limits<int>::max(), std::numeric_limits<int>::max() - 1},
      {0, std::nullopt}, {-2, std::nullopt}, {std::numeric_limits<int>::min(), std::nullopt},
  };
  for (const auto& [step, index] : rows) EXPECT_EQ(page.site.JumpIndex(step), index) << step;
}

TEST(PageStore, GetObjectAtClampsLayerAndIndex) {
  PageFixture page;
  // With nothing loaded there is no object 0 to fall back on, so the lookup gives null and kind 0.
  EXPECT_EQ(page.site.GetObjectAt(0, 0), (std::pair<CPageObject*, BYTE>{nullptr, 0}));
  page.Load("<QMBmp,a><QMvar,b><QMGif,c>");
  // These are borrowed pointers; the store keeps ownership, so they hold only while the layer is
  // neither cleared nor reset.
  CPageObject* first = page.site.GetObjectAt(0, 0).first;
  CPageObject* second = page.site.GetObjectAt(0, 1).first;
  struct Row {
    SHORT layer, index;
    CPageObject* object;
    BYTE kind;
  };
  // Lookup is more lenient than adding: layer 16 reads layer 0 here, while AddObject refuses the
  // same layer with -1.
  const Row rows[] = {
      {0, 1, second, QMK_VAR},  {3, 1, second, QMK_VAR},  // layer 3 of a one-layer store reads layer 0
      {-1, 1, second, QMK_VAR}, {0, 3, first, QMK_BMP},   // index equal to the count reads object 0
      {0, 300, first, QMK_BMP}, {0, -1, first, QMK_BMP},  // so do negative indexes
      {16, 0, first, QMK_BMP},
  };
  for (const Row& row : rows) {
    auto [object, kind] = page.site.GetObjectAt(row.layer, row.index);
    EXPECT_EQ(object, row.object) << row.layer << "," << row.index;
    EXPECT_EQ(kind, row.kind) << row.layer << "," << row.index;
  }
  EXPECT_EQ(page.site.GetFillerAt(0, 0), nullptr);  // a picture is no filler
}

// Keeps a count of living instances in an int owned by the test, which makes deletions inside the
// store visible. The int has to outlive the objects, as the destructor writes to it.
struct CountingObject : CPageObject {
  explicit CountingObject(int* alive) : m_alive(alive) { ++*m_alive; }
  ~CountingObject() override { --*m_alive; }
  int* m_alive;
};

TEST(PageStore, TheTwoHundredFiftySixthObjectIsRefusedAndDeleted) {
  int alive = 0;
  {
    CEngineApp app;
    CSite site(&app);
    // AddObject returns the new object's index, so the 255 accepted calls give 0 to 254.
    for (int i = 0; i < 255; ++i) ASSERT_EQ(site.AddObject(0, std::make_unique<CountingObject>(&alive), 30), i);
    EXPECT_EQ(site.AddObject(0, std::make_unique<CountingObject>(&alive), 30), -1);
    EXPECT_EQ(site.AddObject(16, std::make_unique<CountingObject>(&alive), 30), -1);
    EXPECT_EQ(site.AddObject(-1, std::make_unique<CountingObject>(&alive), 30), -1);
    // 258 objects were made by now; the three refused ones were handed over by unique_ptr and are
    // already gone, so a refusal does not give the object back to the caller.
    EXPECT_EQ(alive, 255);
    EXPECT_EQ(site.m_nCount[0], 255);
    site.ClearLayer(0);
    EXPECT_EQ(alive, 0);
    // Leaves three objects in the store on purpose, so that the end of this block tests the
    // destructor rather than ClearLayer.
    for (int i = 0; i < 3; ++i) site.AddObject(0, std::make_unique<CountingObject>(&alive), 30);
  }
  EXPECT_EQ(alive, 0);  // the store deletes what it holds
}

// The 255 pictures use up the layer, so the filler arrives as object 256 and is refused. Had it
// joined the ring before the refusal, its node would point at a deleted object.
TEST(PageStore, RefusedFillerDoesNotJoinTheRing) {
  PageFixture page;
  std::string doc;
  for (int i = 0; i < 255; ++i) doc += "<QMBmp>";
  doc += "<QMFiller,late,1,2,3,4>";
  page.Load(doc);
  EXPECT_EQ(page.site.m_nCount[0], 255);
  EXPECT_TRUE(page.site.m_fillerRing.empty());
}

// Writes a filler whose rectangle is left, 0, 0, bottom: the ring order tests vary only the two
// edges that decide the place.
std::string Filler(const std::string& name, int left, int bottom) {
  return "<QMFiller," + name + "," + std::to_string(left) + ",0,0," + std::to_string(bottom) + ">";
}

// Copies the names from the front of the ring; each node is followed to its filler, so the page
// must still hold its objects.
std::vector<std::string> RingNames(const CSite& site) {
  std::vector<std::string> names;
  for (const FillerRingNode& node : site.m_fillerRing) names.push_back(node.m_pFiller->m_strName.str());
  return names;
}

TEST(PageStore, FillerRingIsInReadingOrder) {
  struct Row {
    const char* what;
    std::string doc;
    std::vector<std::string> order;
  };
  // Documents and the ring expected from them. In the two-row case the bottoms 100, 98 and 101
  // form one row, sorted by the lefts 10, 300 and 500, and 200 and 202 form the next. In the last
  // case 2147483647 - (-30) does not fit in an int, so bottoms must be compared without an int
  // subtraction that wraps.
  const Row rows[] = {
      {"one filler", Filler("a", 10, 100), {"a"}},
      {"bottoms 4 apart are one row, ordered by left",
       Filler("right", 200, 100) + Filler("left", 10, 104), {"left", "right"}},
      {"6 lower is the next row", Filler("low", 10, 106) + Filler("high", 200, 100), {"high", "low"}},
      {"lefts 5 or less apart: the later comes first", Filler("a", 10, 100) + Filler("b", 15, 100), {"b", "a"}},
      {"lefts 6 apart keep their order", Filler("a", 10, 100) + Filler("b", 16, 100), {"a", "b"}},
      // Exactly 5 lower is neither a lower row nor the same row: it goes before.
      {"bottom 5 lower", Filler("a", 10, 100) + Filler("b", 200, 105), {"b", "a"}},
      {"two rows of two, read out of order",
       Filler("r2b", 300, 200) + Filler("r1b", 300, 100) + Filler("r2a", 10, 202) + Filler("r1a", 10, 98) +
           "<QMMFiller,m,500,0,0,101>x,y,z</QMMFiller>",
       {"r1a", "r1b", "m", "r2a", "r2b"}},
      {"rectangles at the ends of the int range",
       Filler("low", -30, 2147483647) + Filler("high", 2147483647, -30) + Filler("far", -2147483647, -2147483647),
       {"far", "high", "low"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    PageFixture page;
    page.Load(row.doc);
    EXPECT_EQ(RingNames(page.site), row.order);
  }
}

// The ring is shared by all layers, so clearing layer 1, which holds nothing here, still drops the
// nodes of fillers on layer 0. No node can then be left pointing at an object its layer has
// deleted.
TEST(PageStore, ClearingAnyLayerEmptiesTheRing) {
  PageFixture page;
  page.Load(Filler("a", 0, 10) + Filler("b", 0, 50));
  ASSERT_EQ(page.site.m_fillerRing.size(), 2u);
  page.site.ClearLayer(1);
  EXPECT_TRUE(page.site.m_fillerRing.empty());
  EXPECT_EQ(page.site.m_nCount[0], 2);  // the fillers themselves stay with their layer
}

TEST(PageStore, FocusNextFillerMovesTheMarkToTheNextLiveBox) {
  PageFixture page;
  page.Load(Filler("a", 0, 10) + Filler("dead", 0, 30) + Filler("c", 0, 50));
  std::vector<std::string> focused;
  // The hooks take the place of real edit windows: one says which filler could take the focus, the
  // other records who got it.
  page.site.m_focusHook.hasLiveEditBox = [](CQMFiller& f) { return f.m_strName != "dead"; };
  page.site.m_focusHook.setFocus = [&](CQMFiller& f) { focused.push_back(f.m_strName.str()); };
  auto& ring = page.site.m_fillerRing;

  page.site.FocusNextFiller();  // no mark: nothing happens
  EXPECT_TRUE(focused.empty());

  // The search starts from the marked node, so a mark is set by hand first. Bottoms 10, 30 and 50
  // make the ring a, dead, c, and the two calls go from 0 to 2 and back to 0.
  ring[0].m_bFocus = 1;
  page.site.FocusNextFiller();  // skips the box without a window
  page.site.FocusNextFiller();  // wraps round to the first
  EXPECT_EQ(focused, (std::vector<std::string>{"c", "a"}));
  EXPECT_EQ(ring[0].m_bFocus, 1);
  EXPECT_EQ(ring[2].m_bFocus, 0);

  PageFixture single;
  single.Load(Filler("only", 0, 10));
  // The copied hook still writes to the same focused list, which is why the list is cleared before
  // the call. The only filler counts as live, so the empty result comes from having no other
  // filler to go to.
  single.site.m_focusHook = page.site.m_focusHook;
  single.site.m_fillerRing[0].m_bFocus = 1;
  focused.clear();
  single.site.FocusNextFiller();
  EXPECT_TRUE(focused.empty());
  EXPECT_EQ(single.site.m_fillerRing[0].m_bFocus, 1);
}

TEST(PageStore, ResetForgetsWithoutLeaking) {
  PageFixture page;
  page.Load("<QMBmp,a><QMBmp,b>" + Filler("f", 0, 0));
  // A position other than 0, so that the check after Reset can tell it was put back.
  page.site.m_nCurObject = 2;
  page.site.Reset();
  EXPECT_EQ(page.site.m_nCount[0], 0);
  EXPECT_EQ(page.site.m_nCurObject, 0);
  EXPECT_TRUE(page.site.m_fillerRing.empty());
  // The store must be usable again after Reset: the new object lands at index 0, where a picture
  // was before.
  page.Load("<QMvar,v>");
  EXPECT_EQ(page.site.GetObjectAt(0, 0).second, QMK_VAR);
}

}  // namespace
