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

// CQMButton is tried first, and an object that is neither a button nor a CQMObj comes back as "?".
// The recorder looks up its answers and hooks under this string, so objects sharing a name also
// share those entries.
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
  // The call is recorded before the hook runs, so calls made from inside the hook are listed after
  // the one that caused them. The name is copied at the top because a hook may clear the page's
  // stores, and the object must not be touched after that. The answer is looked up after the hook,
  // so a hook can still change it; a name without an entry answers 0.
  int Apply(PageOp op, CPageObject& object, BYTE, CDC*, HWND) override {
    const std::string name = NameOf(object);
    calls.push_back({op, name});
    if (auto it = during.find(name); it != during.end()) it->second();
    auto it = answers.find(name);
    return it == answers.end() ? 0 : it->second;
  }
  // Only calls with the given operation are listed, in call order. An empty result for the default
  // Draw does not mean that nothing happened: choices are recorded under Play and answer boxes
  // under CreateEditBox.
  std::vector<std::string> Started(PageOp op = PageOp::Draw) const {
    std::vector<std::string> names;
    for (const Call& c : calls)
      if (c.op == op) names.push_back(c.name);
    return names;
  }
  // The list grows until a test clears it. Tests that check a second seek or repaint clear it
  // first, otherwise the names of the earlier pass would still be in it.
  std::vector<Call> calls;
  std::map<std::string, int> answers;
  std::map<std::string, std::function<void()>> during;
};

// A popup window that counts itself.
class CountedPopup : public CPopupWindow {
 public:
  // The count goes up here and down in the destructor, which lets a test tell a window that was
  // deleted from one that was merely hidden.
  explicit CountedPopup(int& alive) : m_alive(alive) { ++m_alive; }
  ~CountedPopup() override { --m_alive; }
  int& m_alive;
};

class Sequence : public ::testing::Test {
 protected:
  // The document reaches the performer through m_pSequence and the objects through m_pOps, so both
  // must be set before the walk. The three callbacks turn side effects into data: variable names
  // passed on, message texts and live popup windows.
  void SetUp() override {
    doc.m_pOps = &ops;
    doc.m_bPagePresent = 1;
    doc.m_pSequence = &performer;
    doc.m_defineVariable = [this](CQMvar& v) { defined.push_back(v.m_strVarName.str()); };
    performer.m_showMessage = [this](const CString& text) { boxes.push_back(text.str()); };
    doc.m_makePopup = [this](CQMPopwnd&, DWORD, DWORD, CDC*) -> CPopupWindow* { return new CountedPopup(popups); };
  }
  // The store takes ownership, but the object stays at its heap address, so the returned reference
  // holds until the layer is cleared. Objects go to layer 0 in the order of the calls, and the
  // indices the tests expect are counted from that order.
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

  // The order of these members matters: the document is built from the application and the
  // performer from the document, so each must be declared after the one it needs.
  CEngineApp app;
  CPageDocument doc{&app};
  COprTS performer{doc};
  RecordingOps ops;
  std::vector<std::string> defined, boxes;
  int popups = 0;
};

// Digits are read from index 3 whatever the first three characters are, so "pic2500_a" gives 2500.
// They stop at the first other character, but an underscore must still follow somewhere:
// "xyz12abc_" gives 12, while "ts_1500" gives 0. A short name, or one with no digit at index 3,
// also gives 0. The largest case, 4294967295, fills a DWORD and would not fit a signed int.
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

// The indices run from 0 for the sequence to 6 for the end marker and 7 for "after". Both objects
// at 150 start in the tick from 100 to 200, in store order. The one labelled "//off" is left out
// although its time comes.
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
    // Each tick first brings the shown flags to the new position and then starts what has become
    // due since the last tick.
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
  CQMFiller& hover = Add<CQMFiller>("ts_500_hover", QMK_FILLER);
  CQMBmp2& picture = Add<CQMBmp2>("ts_500_pic", QMK_BMP2);
  CQMvar& var = Add<CQMvar>("ts_500_var", QMK_VAR);
  var.m_strVarName = "score";
  CQMAVI& video = Add<CQMAVI>("ts_500_film", QMK_AVI);
  CQMGif& gif = Add<CQMGif>("ts_500_gif", QMK_GIF);
  Add<CQMTSEnd>("end", QMK_TSEND);
  // Only these two are made plain fill-ins. The box named hover keeps its default flag and is the
  // one the seek is expected to leave alone.
  for (CQMFiller* f : {&filler, &done}) f->m_bHover = 0;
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
  for (CQMFiller* f : {&filler, static_cast<CQMFiller*>(&formula), &done, &hover}) f->m_bEditCreated = 1;
  // A state of -1 stands for a finished fill-in, while 1 is a box with tries made but not
  // finished. Only the unfinished plain box loses its edit box and its tries on the way back.
  done.m_nState = -1;
  filler.m_nState = hover.m_nState = 1;
  picture.m_bReady = picture.m_bRunning = 1;

  // Back to 200: everything from 500 on goes.
  performer.ShowAt(200);
  // Its start, 100, is not after the new position 200, so the seek back leaves it shown.
  EXPECT_TRUE(early.m_bShown);
  EXPECT_FALSE(popup.m_bShown);
  EXPECT_EQ(popups, 0) << "the popup window is deleted";
  EXPECT_EQ(doc.m_pPopup, nullptr) << "and the document forgets it";
  EXPECT_EQ(filler.m_bEditCreated, 0);
  EXPECT_EQ(filler.m_nState, 0);
  EXPECT_EQ(formula.m_bEditCreated, 1) << "a formula box is no plain fill-in";
  EXPECT_EQ(done.m_bEditCreated, 1) << "a finished fill-in keeps its answer";
  EXPECT_EQ(hover.m_bEditCreated, 1) << "a hover box";
  EXPECT_EQ(hover.m_nState, 1) << "keeps its tries";
  EXPECT_EQ(picture.m_bReady, 0);
  EXPECT_EQ(picture.m_bRunning, 0);
  EXPECT_FALSE(video.m_pPlayer) << "the video's window is closed";
  EXPECT_EQ(video.m_bWindowShown, 0);
  EXPECT_FALSE(gif.m_pControl) << "the GIF's control is released";

  // Playing across them again starts them again; the variable is defined
  // again (the table refuses the duplicate and keeps its value).
  performer.RestartFrom(199);
  // Clearing here makes the check below cover the second pass alone. The restart at 199 puts the
  // objects at 500 back in front of the performer, between 199 and 600.
  ops.calls.clear();
  performer.ShowAt(600);
  performer.PlayTo(600, nullptr);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(defined, (std::vector<std::string>{"score", "score"}));
  // The other three boxes still have m_bEditCreated set, so just the one the seek reset asks for a
  // new edit box.
  EXPECT_EQ(ops.Started(PageOp::CreateEditBox), (std::vector<std::string>{"ts_500_fill"}));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Sequence, ObjectsAfterAWaitingChoiceStartOnTheNextTickAndTheChoiceIsAskedOnce) {
  Begin();
  Add<CQMSelect>("ts_200_choice", QMK_SELECT);
  Add<CQMText>("ts_200_same", QMK_TEXT);
  Add<CQMText>("ts_250_later", QMK_TEXT);
  Add<CQMTSEnd>("end", QMK_TSEND);
  Walk();
  // The answer 1 makes PlayTo return 0 instead of the end marker's index, which is how its caller
  // learns that the sequence is waiting.
  ops.answers["ts_200_choice"] = 1;  // waits for the learner
  // While its screen is up the clock ticks on, into the same performer.
  int nested = 0;
  ops.during["ts_200_choice"] = [&] {
    // The counter lets just the first call tick on. Without it, a performer that wrongly asked the
    // choice again from the nested tick would recurse without end instead of failing the check.
    if (nested++ == 0) performer.PlayTo(300, nullptr);
  };
  performer.ShowAt(260);
  EXPECT_EQ(performer.PlayTo(260, nullptr), 0);
  EXPECT_EQ(ops.Started(PageOp::Play), (std::vector<std::string>{"ts_200_choice"}));
  performer.ShowAt(300);
  performer.PlayTo(300, nullptr);
  EXPECT_EQ(ops.Started(PageOp::Play), (std::vector<std::string>{"ts_200_choice"})) << "asked once";
  // Both objects were already due at 260. By the end of the tick at 300 each has started exactly
  // once, so neither the nested tick nor the wait has lost or doubled them.
  EXPECT_EQ(ops.Started(), (std::vector<std::string>{"ts_200_same", "ts_250_later"}));
}

TEST_F(Sequence, AForwardSeekStartsOnlyWhatFallsDueAtTheNewPosition) {
  Begin();
  Add<CQMSelect>("ts_0_first", QMK_SELECT);
  Add<CQMText>("ts_100_a", QMK_TEXT);
  Add<CQMSelect>("ts_200_choice", QMK_SELECT);
  Add<CQMText>("ts_300_b", QMK_TEXT);
  CQMIFELSE& passed = Add<CQMIFELSE>("ts_350_if", QMK_IFELSE);
  // A pause inside a sequence's conditional brings up a message box, as the repaint test shows for
  // the other branch. With this text set, an empty list of boxes is evidence that the conditional
  // was not run.
  passed.m_strElse = "暂停";
  Add<CQMText>("ts_400_c", QMK_TEXT);
  Add<CQMSelect>("ts_400_there", QMK_SELECT);
  Add<CQMSelect>("ts_400_off", QMK_SELECT, "//off");
  Add<CQMText>("ts_450_d", QMK_TEXT);
  Add<CQMTSEnd>("end", QMK_TSEND);
  Walk();
  // The view's seek: show, catch up, then start what falls due in (T-1, T].
  auto seek = [&](DWORD t) {
    ops.calls.clear();
    performer.ShowAt(t);
    performer.CatchUpEffects(t, nullptr, true);
    // The position is unsigned, so at 0 the subtraction would wrap to 4294967295 and nothing would
    // ever be due after it.
    performer.RestartFrom(t == 0 ? 0 : t - 1);
    performer.PlayTo(t, nullptr);
  };
  performer.ShowAt(100);
  performer.PlayTo(100, nullptr);
  // The restart at 399 leaves the span from just after 399 up to 400. The text and the choice at
  // 400 fall in it, the "//off" choice is skipped for its label, and the text at 450 is still to
  // come.
  seek(400);
  EXPECT_EQ(ops.Started(), (std::vector<std::string>{"ts_400_c"}));
  EXPECT_EQ(ops.Started(PageOp::Play), (std::vector<std::string>{"ts_400_there"})) << "the choice at 200 is passed over";
  EXPECT_EQ(boxes.size(), 0u) << "and so is the conditional at 350";
  EXPECT_NE(doc.m_pEventRecord, &passed);
  // Nothing starts between 429 and 430, so the choice at 400 is not asked a second time although
  // it is shown.
  seek(430);
  EXPECT_EQ(ops.Started(PageOp::Play), std::vector<std::string>{});
  seek(200);
  EXPECT_EQ(ops.Started(PageOp::Play), (std::vector<std::string>{"ts_200_choice"})) << "landing on it asks it";
}

TEST_F(Sequence, AForwardSeekPastAGifAndFillInsGivesThemTheirControlsOnce) {
  Begin();
  CQMGif& gif = Add<CQMGif>("ts_100_gif", QMK_GIF);
  CQMFiller& filler = Add<CQMFiller>("ts_200_fill", QMK_FILLER);
  Add<CQMMFiller>("ts_200_sum", QMK_MFILLER);
  Add<CQMGif>("ts_900_later", QMK_GIF);
  Add<CQMTSEnd>("end", QMK_TSEND);
  Walk();
  // PlayTo is not called in this test, so the controls must come from the catch-up alone. The GIF
  // at 900 lies after both positions and must get none.
  performer.ShowAt(500);
  performer.CatchUpEffects(500, nullptr, true);
  EXPECT_EQ(ops.Started(), (std::vector<std::string>{"ts_100_gif"}));
  EXPECT_EQ(ops.Started(PageOp::CreateEditBox), (std::vector<std::string>{"ts_200_fill", "ts_200_sum"}));
  // As the stand-in's operations would leave them.
  gif.m_pControl = std::make_unique<CGif89a>();
  // The formula box is deliberately left without its flag, so the second catch-up has one box to
  // create and one to leave alone.
  filler.m_bEditCreated = 1;
  ops.calls.clear();
  performer.ShowAt(600);
  performer.CatchUpEffects(600, nullptr, true);
  EXPECT_EQ(ops.Started(), std::vector<std::string>{}) << "a running GIF is left alone";
  EXPECT_EQ(ops.Started(PageOp::CreateEditBox), (std::vector<std::string>{"ts_200_sum"}))
      << "only the box that is still missing";
}

TEST_F(Sequence, AnswerBoxesStartedOrCaughtUpNameTheirObjectForEnter) {
  Begin();
  CQMFiller& filler = Add<CQMFiller>("ts_100_fill", QMK_FILLER);
  CQMMFiller& formula = Add<CQMMFiller>("ts_100_sum", QMK_MFILLER);
  CQMFiller& late = Add<CQMFiller>("ts_300_late", QMK_FILLER);
  Add<CQMTSEnd>("end", QMK_TSEND);
  Walk();
  // The value 9 is a marker: layer 0 is also what an untouched field might hold, so the check for
  // 0 proves something only if the field held another value before.
  for (CQMFiller* f : {&filler, static_cast<CQMFiller*>(&formula), &late}) f->m_pEdit->m_wParam = 9;
  performer.ShowAt(200);
  performer.PlayTo(200, nullptr);
  // The third box, due at 300, goes through the catch-up instead of a start, so both ways of
  // creating a box are checked for the same numbering.
  performer.ShowAt(400);
  performer.CatchUpEffects(400, nullptr, true);
  struct Case {
    CQMFiller* filler;
    LPARAM index;
  } cases[] = {{&filler, 1}, {&formula, 2}, {&late, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filler->m_strName.str());
    EXPECT_EQ(c.filler->m_pEdit->m_wParam, 0u) << "layer 0";
    EXPECT_EQ(c.filler->m_pEdit->m_lParam, c.index) << "the object's index";
  }
}

TEST_F(Sequence, APageLeftWhileAQuestionIsUpEndsThePlayWithoutTouchingItsObjects) {
  Begin();
  Add<CQMSelect>("ts_200_choice", QMK_SELECT);
  Add<CQMText>("ts_200_after", QMK_TEXT);
  Add<CQMTSEnd>("end", QMK_TSEND);
  Walk();
  // The stores are emptied while PlayTo is still inside the operation. On return it must notice
  // that the sequence is gone before it goes on to the next object, since its references into the
  // store no longer hold.
  ops.during["ts_200_choice"] = [&] { doc.ClearStores(); };  // the learner left the page
  performer.ShowAt(300);
  EXPECT_EQ(performer.PlayTo(300, nullptr), 0);
  EXPECT_EQ(performer.Sequence(), nullptr);
  EXPECT_EQ(ops.Started(), std::vector<std::string>{});
  performer.ShowAt(400);  // a tick that still comes does nothing
  EXPECT_EQ(performer.PlayTo(400, nullptr), 0);
}

// Here the sequence sits at index 1, the choice at 6, the conditional at 8, the end marker at 11
// and "after" at 12. These are the numbers behind the positions and results checked below.
TEST_F(Sequence, TheRepaintAsksAShownChoiceAgainMakesAConditionalThePagesScriptAndGoesOnAfterTheEndMarker) {
  Add<CQMText>("before", QMK_TEXT);
  Begin();
  Add<CQMText>("ts_100_text", QMK_TEXT);
  CQMWav& sound = Add<CQMWav>("ts_100_voice", QMK_WAV);
  CQMAVI& video = Add<CQMAVI>("ts_100_film", QMK_AVI);
  video.m_nDisplayMode = 1;
  Add<CQMAni>("ts_100_bird", QMK_ANI);
  CQMSelect& choice = Add<CQMSelect>("ts_100_choice", QMK_SELECT);
  Add<CQMText>("ts_150_next", QMK_TEXT);
  CQMIFELSE& script = Add<CQMIFELSE>("ts_200_if", QMK_IFELSE);
  Add<CQMText>("ts_300_late", QMK_TEXT);
  Add<CQMText>("ts_900_later", QMK_TEXT);
  Add<CQMTSEnd>("end", QMK_TSEND);
  Add<CQMText>("after", QMK_TEXT);
  Walk();
  performer.ShowAt(500);
  performer.PlayTo(500, nullptr);
  ASSERT_EQ(doc.m_site.m_nCurObject, 12) << "past the end marker";
  doc.PlayPage(nullptr);  // the walk went on after the sequence (its conditional's run ended)
  // The layer holds 13 objects, so 13 means the walk has passed the last one and the repaint has
  // the whole page to draw.
  ASSERT_EQ(doc.m_site.m_nCurObject, 13);
  // These four values are set to the opposite of what the repaint should leave, so the checks
  // after the loop show that it really wrote them.
  sound.m_bSuppress = 1;
  video.m_bWindowShown = 1;
  choice.m_bAnswered = 1;
  doc.m_pEventRecord = nullptr;

  struct Case {
    int choiceAnswer;  // 1: the question waits again
    int result;
    std::vector<std::string> drawn;  // by the document's repaint
  } cases[] = {
      // The objects after the conditional are drawn; nothing is asked after it.
      {0, 11, {"before", "ts_100_text", "ts_150_next", "ts_300_late", "after"}},
      // A question that waits ends the sequence's repaint, not the page's.
      {1, 0, {"before", "ts_100_text", "after"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choiceAnswer);
    ops.answers["ts_100_choice"] = c.choiceAnswer;
    ops.calls.clear();
    // The document's repaint returns 0 in both cases, so a waiting question inside the sequence
    // does not show in its result. That is why RedrawTo is also called directly below. The text at
    // 900 is missing from both lists because the position is 500.
    EXPECT_EQ(doc.RedrawPage(nullptr), 0);
    EXPECT_EQ(ops.Started(PageOp::Play), (std::vector<std::string>{"ts_100_choice"})) << "asked again";
    EXPECT_EQ(ops.Started(), c.drawn);
    EXPECT_EQ(ops.Started(PageOp::Redraw), std::vector<std::string>{}) << "an animation is not repainted";
    ops.calls.clear();
    EXPECT_EQ(performer.RedrawTo(500, nullptr), c.result);
  }
  EXPECT_EQ(choice.m_bAnswered, 0) << "the stand-in leaves it as the repaint made it";
  EXPECT_EQ(sound.m_bSuppress, 0);
  EXPECT_EQ(video.m_bWindowShown, 0);
  EXPECT_EQ(doc.m_pEventRecord, &script) << "the conditional is the page's script again";
  EXPECT_TRUE(boxes.empty());
  script.m_strThen = "暂停";
  // Without this the choice would still answer 1 from the last case, and the repaint would stop
  // there, before it reached the conditional.
  ops.answers.clear();
  EXPECT_EQ(performer.RedrawTo(500, nullptr), 11);
  EXPECT_EQ(boxes, (std::vector<std::string>{kNoPauseInSequence}));
  // Without a conditional or a waiting choice the end marker's index.
  script.m_strLabel = "//off";
  // With its label set to "//off" the conditional is skipped, and the result is the same index 11
  // as with it.
  EXPECT_EQ(performer.RedrawTo(500, nullptr), 11);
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
    // All cases share one document and performer. The layer is emptied and the walk's position set
    // back to 0, so that the new sequence is again at index 0 and the walk reaches it.
    doc.m_site.ClearLayer(0);
    doc.m_site.m_nCurLayer = doc.m_site.m_nCurObject = 0;
    Begin();
    CQMBmp2& picture = Add<CQMBmp2>("ts_1000_pic", QMK_BMP2);
    picture.m_nDuration = c.seconds;
    CQMAni& bird = Add<CQMAni>("ts_1000_ani", QMK_ANI);
    bird.m_nFps = 0;  // counts as one frame a second
    // At one frame a second, four frames last 4 s.
    bird.m_nFrameCount = 4;
    Add<CQMTSEnd>("end", QMK_TSEND);
    Walk();
    // The stand-in's draw does not start the effect: the picture is marked
    // as its draw would mark it.
    ops.during["ts_1000_pic"] = [&] {
      // The recorder runs this hook for each operation on the picture, not just the draw. The test
      // of m_bReady keeps a later operation from setting m_bRunning again after the catch-up has
      // finished the effect.
      if (!picture.m_bReady) picture.m_bReady = picture.m_bRunning = 1;
    };
    ops.calls.clear();
    // Both effects start at 1000, so the position is that plus the elapsed time. For 3 s the first
    // third is 1000 ms: 900 ms is inside it and 1100 ms past it. With 0 s there is no first third,
    // and 10 ms is already past the end.
    performer.ShowAt(1000 + c.elapsed);
    performer.CatchUpEffects(1000 + c.elapsed, nullptr, c.playing);
    EXPECT_EQ(picture.m_bRunning != 0, c.running);
    EXPECT_EQ(ops.Started(PageOp::Redraw).size(), c.running ? 0u : 1u);
    // The hook refers to this round's picture, which the next round destroys when it clears the
    // layer, so it must go first.
    ops.during.clear();
  }
}

}  // namespace
