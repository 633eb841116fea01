// The timed-sequence performer over page stores built by the tests, with
// per-kind operations that record the calls instead of drawing: start times
// from names, ticks that start each object once, seeks that hide and catch
// up, a waiting choice, variables passed again, and a repaint that starts
// and asks nothing.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ActionObjects.h"
#include "engine/AnimObjects.h"
#include "engine/FillerObjects.h"
#include "engine/MediaObjects.h"
#include "engine/PageDocument.h"
#include "engine/PictureObjects.h"
#include "engine/QMButton.h"
#include "engine/TextObjects.h"
#include "media/video/Aviwindow.h"
#include "platform/media/AnimatedGif.h"
#include "runtime/OprTS.h"

namespace {

std::string NameOf(CPageObject& o) {
  if (auto* b = dynamic_cast<CQMButton*>(&o)) return b->m_strName.str();
  if (auto* q = dynamic_cast<CQMObj*>(&o)) return q->m_strName.str();
  return "?";
}

struct Call {
  PageOp op;
  std::string name;
  bool operator==(const Call&) const = default;
};

class RecordingOps : public CPageObjectOps {
 public:
  int Apply(PageOp op, CPageObject& object, BYTE, CDC*, HWND) override {
    const std::string name = NameOf(object);
    calls.push_back({op, name});
    if (auto it = during.find(name); it != during.end()) it->second();
    auto it = answers.find(name);
    return it == answers.end() ? 0 : it->second;
  }
  std::vector<std::string> Started(PageOp op = PageOp::Draw) const {
    std::vector<std::string> names;
    for (const Call& c : calls)
      if (c.op == op) names.push_back(c.name);
    return names;
  }
  std::vector<Call> calls;
  std::map<std::string, int> answers;
  std::map<std::string, std::function<void()>> during;
};

// A popup window that counts itself.
class CountedPopup : public CPopupWindow {
 public:
  explicit CountedPopup(int& alive) : m_alive(alive) { ++m_alive; }
  ~CountedPopup() override { --m_alive; }
  int& m_alive;
};

class Sequence : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.m_pOps = &ops;
    doc.m_bPagePresent = 1;
    doc.m_pSequence = &performer;
    doc.m_defineVariable = [this](CQMvar& v) { defined.push_back(v.m_strVarName.str()); };
    performer.m_resetVariable = [this](CQMvar& v) { reset.push_back(v.m_strVarName.str()); };
    performer.m_showMessage = [this](const CString& text) { boxes.push_back(text.str()); };
    doc.m_makePopup = [this](CQMPopwnd&, DWORD, DWORD, CDC*) -> CPopupWindow* { return new CountedPopup(popups); };
  }
  template <class T>
  T& Add(const char* name, BYTE kind, const char* label = "") {
    auto object = std::make_unique<T>(&app);
    T& ref = *object;
    ref.m_strName = name;
    ref.m_strLabel = label;
    doc.m_site.AddObject(0, std::move(object), kind);
    return ref;
  }
  CQMTS& Begin() {
    CQMTS& ts = Add<CQMTS>("seq", QMK_TS);
    ts.m_nKept = 1000;
    return ts;
  }
  // The walk reaches the sequence.
  void Walk() { doc.PlayPage(nullptr); }

  CEngineApp app;
  CPageDocument doc{&app};
  COprTS performer{doc};
  RecordingOps ops;
  std::vector<std::string> defined, reset, boxes;
  int popups = 0;
};

TEST(SequenceStartTime, IsReadFromTheFourthCharacterOfTheName) {
  struct Case {
    const char* name;
    DWORD start;
  } cases[] = {
      {"ts_1500_a", 1500}, {"ts_1500", 0},      {"ab", 0},         {"NoName", 0},
      {"xyz12abc_", 12},   {"abc4294967295_x", 4294967295u}, {"pic2500_a", 2500}, {"ts__x", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(SequenceStartTime(c.name), c.start) << c.name;
}

TEST_F(Sequence, TicksStartEachDueObjectOnceInOrderAndReachTheEnd) {
  Begin();
  Add<CQMText>("ts_0_title", QMK_TEXT);
  Add<CQMText>("ts_150_a", QMK_TEXT);
  Add<CQMText>("ts_150_b", QMK_TEXT);
  Add<CQMText>("ts_300_off", QMK_TEXT, "//off");
  CQMButton& button = Add<CQMButton>("bt_400_go", QMK_BUTTON);
  Add<CQMTSEnd>("end", QMK_TSEND);
  Add<CQMText>("after", QMK_TEXT);
  Walk();
  EXPECT_TRUE(ops.calls.empty()) << "the walk starts nothing of the sequence";
  EXPECT_EQ(doc.m_site.m_nCurObject, 7) << "past the end marker";

  std::vector<int> results;
  for (DWORD t : {0u, 100u, 200u, 300u, 400u, 500u}) {
    performer.ShowAt(t);
    results.push_back(performer.PlayTo(t, nullptr));
  }
  EXPECT_EQ(ops.Started(), (std::vector<std::string>{"ts_150_a", "ts_150_b", "bt_400_go"}));
  EXPECT_EQ(results, (std::vector<int>{6, 6, 6, 6, 6, 6})) << "the end marker's index";
  EXPECT_TRUE(button.m_bShown);
  EXPECT_TRUE(dynamic_cast<CQMText*>(doc.m_site.m_arrObjects[0][1].get())->m_bShown)
      << "start 0 is shown, never started";
}

TEST_F(Sequence, ASeekBackHidesWhatIsNotDueAndTakesItsWindowsAndBoxes) {
  Begin();
  CQMText& early = Add<CQMText>("ts_100_early", QMK_TEXT);
  CQMPopwnd& popup = Add<CQMPopwnd>("ts_500_pop", QMK_POPWND);
  CQMFiller& filler = Add<CQMFiller>("ts_500_fill", QMK_FILLER);
  CQMMFiller& formula = Add<CQMMFiller>("ts_500_sum", QMK_MFILLER);
  CQMFiller& done = Add<CQMFiller>("ts_500_done", QMK_FILLER);
  CQMBmp2& picture = Add<CQMBmp2>("ts_500_pic", QMK_BMP2);
  CQMvar& var = Add<CQMvar>("ts_500_var", QMK_VAR);
  var.m_strVarName = "score";
  CQMAVI& video = Add<CQMAVI>("ts_500_film", QMK_AVI);
  CQMGif& gif = Add<CQMGif>("ts_500_gif", QMK_GIF);
  Add<CQMTSEnd>("end", QMK_TSEND);
  Walk();
  performer.ShowAt(600);
  performer.PlayTo(600, nullptr);
  // As their start left them: the video's player up, the GIF's control made.
  video.m_pPlayer = std::make_unique<CAviwindow>();
  video.m_bWindowShown = 1;
  gif.m_pControl = std::make_unique<CGif89a>();
  ASSERT_EQ(popups, 1);
  EXPECT_EQ(doc.m_pPopup, popup.m_pPopup.get());
  EXPECT_EQ(defined, (std::vector<std::string>{"score"}));
  // What the stand-in operations did not do, the objects are told here.
  for (CQMFiller* f : {&filler, static_cast<CQMFiller*>(&formula), &done}) f->m_bEditCreated = 1;
  done.m_nState = -1;
  filler.m_nState = 1;
  picture.m_bReady = picture.m_bRunning = 1;

  // Back to 200: everything from 500 on goes.
  performer.ShowAt(200);
  EXPECT_TRUE(early.m_bShown);
  EXPECT_FALSE(popup.m_bShown);
  EXPECT_EQ(popups, 0) << "the popup window is deleted";
  EXPECT_EQ(doc.m_pPopup, nullptr) << "and the document forgets it";
  EXPECT_EQ(filler.m_bEditCreated, 0);
  EXPECT_EQ(filler.m_nState, 0);
  EXPECT_EQ(formula.m_bEditCreated, 0) << "the arithmetic kind too";
  EXPECT_EQ(done.m_bEditCreated, 1) << "a finished fill-in keeps its answer";
  EXPECT_EQ(picture.m_bReady, 0);
  EXPECT_EQ(picture.m_bRunning, 0);
  EXPECT_FALSE(video.m_pPlayer) << "the video's window is closed";
  EXPECT_EQ(video.m_bWindowShown, 0);
  EXPECT_FALSE(gif.m_pControl) << "the GIF's control is released";

  // Playing across them again starts them again; the variable is put back
  // to its initial value instead of being defined twice.
  performer.RestartFrom(199);
  ops.calls.clear();
  performer.ShowAt(600);
  performer.PlayTo(600, nullptr);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(defined.size(), 1u);
  EXPECT_EQ(reset, (std::vector<std::string>{"score"}));
  EXPECT_EQ(ops.Started(PageOp::CreateEditBox), (std::vector<std::string>{"ts_500_fill", "ts_500_sum"}));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Sequence, ObjectsAfterAWaitingChoiceStartOnTheNextTickAndTheChoiceIsAskedOnce) {
  Begin();
  Add<CQMSelect>("ts_200_choice", QMK_SELECT);
  Add<CQMText>("ts_200_same", QMK_TEXT);
  Add<CQMText>("ts_250_later", QMK_TEXT);
  Add<CQMTSEnd>("end", QMK_TSEND);
  Walk();
  ops.answers["ts_200_choice"] = 1;  // waits for the learner
  // While its screen is up the clock ticks on, into the same performer.
  int nested = 0;
  ops.during["ts_200_choice"] = [&] {
    if (nested++ == 0) performer.PlayTo(300, nullptr);
  };
  performer.ShowAt(260);
  EXPECT_EQ(performer.PlayTo(260, nullptr), 0);
  EXPECT_EQ(ops.Started(PageOp::Play), (std::vector<std::string>{"ts_200_choice"}));
  performer.ShowAt(300);
  performer.PlayTo(300, nullptr);
  EXPECT_EQ(ops.Started(PageOp::Play), (std::vector<std::string>{"ts_200_choice"})) << "asked once";
  EXPECT_EQ(ops.Started(), (std::vector<std::string>{"ts_200_same", "ts_250_later"}));
}

TEST_F(Sequence, AForwardSeekStartsWhatBeginsThereAndAsksTheQuestionsItPassedOnce) {
  Begin();
  Add<CQMSelect>("ts_0_first", QMK_SELECT);
  Add<CQMText>("ts_100_a", QMK_TEXT);
  Add<CQMSelect>("ts_200_choice", QMK_SELECT);
  Add<CQMSelect>("ts_250_off", QMK_SELECT, "//off");
  Add<CQMText>("ts_300_b", QMK_TEXT);
  Add<CQMIFELSE>("ts_350_if", QMK_IFELSE).m_strElse = "暂停";
  Add<CQMText>("ts_400_c", QMK_TEXT);
  Add<CQMSelect>("ts_400_there", QMK_SELECT);
  Add<CQMText>("ts_450_d", QMK_TEXT);
  Add<CQMTSEnd>("end", QMK_TSEND);
  Walk();
  // The view's seek: show, catch up, ask what was passed over, then start
  // only what begins at the new position.
  auto seek = [&](DWORD t) {
    ops.calls.clear();
    performer.ShowAt(t);
    performer.CatchUpEffects(t, nullptr, true);
    performer.AskPassedOver(t, nullptr);
    performer.RestartFrom(t == 0 ? 0 : t - 1);
    performer.PlayTo(t, nullptr);
  };
  performer.ShowAt(100);
  performer.PlayTo(100, nullptr);
  seek(400);
  EXPECT_EQ(ops.Started(), (std::vector<std::string>{"ts_400_c"})) << "only what begins at 400";
  EXPECT_EQ(ops.Started(PageOp::Play), (std::vector<std::string>{"ts_200_choice", "ts_400_there"}));
  EXPECT_EQ(boxes.size(), 1u) << "the conditional passed over is run (here: refused)";
  seek(430);
  EXPECT_EQ(ops.Started(PageOp::Play), std::vector<std::string>{}) << "each is asked once";
  EXPECT_EQ(boxes.size(), 1u);
  // Back before them and forward past them again: they fell due again.
  seek(150);
  seek(420);
  EXPECT_EQ(ops.Started(PageOp::Play), (std::vector<std::string>{"ts_200_choice", "ts_400_there"}));
  EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(Sequence, AForwardSeekPastAGifAndFillInsGivesThemTheirControlsOnce) {
  Begin();
  CQMGif& gif = Add<CQMGif>("ts_100_gif", QMK_GIF);
  CQMFiller& filler = Add<CQMFiller>("ts_200_fill", QMK_FILLER);
  Add<CQMMFiller>("ts_200_sum", QMK_MFILLER);
  Add<CQMGif>("ts_900_later", QMK_GIF);
  Add<CQMTSEnd>("end", QMK_TSEND);
  Walk();
  performer.ShowAt(500);
  performer.CatchUpEffects(500, nullptr, true);
  EXPECT_EQ(ops.Started(), (std::vector<std::string>{"ts_100_gif"}));
  EXPECT_EQ(ops.Started(PageOp::CreateEditBox), (std::vector<std::string>{"ts_200_fill", "ts_200_sum"}));
  // As the stand-in's operations would leave them.
  gif.m_pControl = std::make_unique<CGif89a>();
  filler.m_bEditCreated = 1;
  ops.calls.clear();
  performer.ShowAt(600);
  performer.CatchUpEffects(600, nullptr, true);
  EXPECT_EQ(ops.Started(), std::vector<std::string>{}) << "a running GIF is left alone";
  EXPECT_EQ(ops.Started(PageOp::CreateEditBox), (std::vector<std::string>{"ts_200_sum"}))
      << "only the box that is still missing";
}

TEST_F(Sequence, APageLeftWhileAQuestionIsUpEndsThePlayWithoutTouchingItsObjects) {
  Begin();
  Add<CQMSelect>("ts_200_choice", QMK_SELECT);
  Add<CQMText>("ts_200_after", QMK_TEXT);
  Add<CQMTSEnd>("end", QMK_TSEND);
  Walk();
  ops.during["ts_200_choice"] = [&] { doc.ClearStores(); };  // the learner left the page
  performer.ShowAt(300);
  EXPECT_EQ(performer.PlayTo(300, nullptr), 0);
  EXPECT_EQ(performer.Sequence(), nullptr);
  EXPECT_EQ(ops.Started(), std::vector<std::string>{});
  performer.ShowAt(400);  // a tick that still comes does nothing
  EXPECT_EQ(performer.PlayTo(400, nullptr), 0);
}

TEST_F(Sequence, TheRepaintStartsAndAsksNothingAndTheDocumentsRepaintGoesOnAfterIt) {
  Add<CQMText>("before", QMK_TEXT);
  Add<CQMText>("before2", QMK_TEXT);
  Begin();
  Add<CQMText>("ts_100_text", QMK_TEXT);
  Add<CQMSelect>("ts_100_choice", QMK_SELECT);
  CQMIFELSE& script = Add<CQMIFELSE>("ts_100_if", QMK_IFELSE);
  script.m_strElse = "暂停";
  Add<CQMText>("ts_900_late", QMK_TEXT);
  Add<CQMTSEnd>("end", QMK_TSEND);
  Add<CQMText>("after", QMK_TEXT);
  Walk();
  performer.ShowAt(500);
  EXPECT_EQ(boxes, std::vector<std::string>{});
  performer.PlayTo(500, nullptr);
  EXPECT_EQ(boxes, (std::vector<std::string>{kNoPauseInSequence})) << "refused once; the sequence goes on";
  ops.answers["ts_100_choice"] = 1;
  for (int paint = 0; paint < 3; ++paint) {
    ops.calls.clear();
    doc.m_site.m_nCurObject = 9;  // the walk went on after the sequence
    EXPECT_EQ(doc.RedrawPage(nullptr), 0);
    EXPECT_EQ(ops.Started(PageOp::Play), std::vector<std::string>{});
    EXPECT_EQ(ops.Started(), (std::vector<std::string>{"before", "before2", "ts_100_text", "after"}));
  }
  EXPECT_EQ(boxes.size(), 1u) << "a paint shows no box";
  EXPECT_EQ(performer.RedrawTo(500, nullptr), 7);
}

TEST_F(Sequence, AForwardSeekFinishesOrLeavesRunningTheEffectsBeforeIt) {
  struct Case {
    int seconds;
    DWORD elapsed;
    bool playing;
    bool running;  // left running afterwards
  } cases[] = {
      {3, 900, true, true},     // within its first third while the clock runs
      {3, 900, false, false},   // paused: shown finished
      {3, 1100, true, false},   // past its first third
      {0, 10, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s, " << c.elapsed << " ms, playing " << c.playing);
    doc.m_site.ClearLayer(0);
    doc.m_site.m_nCurLayer = doc.m_site.m_nCurObject = 0;
    Begin();
    CQMBmp2& picture = Add<CQMBmp2>("ts_1000_pic", QMK_BMP2);
    picture.m_nDuration = c.seconds;
    CQMAni& bird = Add<CQMAni>("ts_1000_ani", QMK_ANI);
    bird.m_nFps = 0;  // counts as one frame a second
    bird.m_nFrameCount = 4;
    Add<CQMTSEnd>("end", QMK_TSEND);
    Walk();
    // The stand-in's draw does not start the effect: the picture is marked
    // as its draw would mark it.
    ops.during["ts_1000_pic"] = [&] {
      if (!picture.m_bReady) picture.m_bReady = picture.m_bRunning = 1;
    };
    ops.calls.clear();
    performer.ShowAt(1000 + c.elapsed);
    performer.CatchUpEffects(1000 + c.elapsed, nullptr, c.playing);
    EXPECT_EQ(picture.m_bRunning != 0, c.running);
    EXPECT_EQ(ops.Started(PageOp::Redraw).size(), c.running ? 0u : 1u);
    ops.during.clear();
  }
}

}  // namespace
