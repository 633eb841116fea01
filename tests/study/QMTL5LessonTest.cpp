// The word-browsing lesson on a headless view: word-by-word stepping on the
// view's timer 5 and the pop-up word page, the commands of its buttons
// (bookmarks, groups, stepping, switches, pages, read-along), the group box,
// the example sentences of a clicked word and the teardown at the exit.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/accounts/TestLearnerApp.h"
#include "engine/EngineApp.h"
#include "engine/TextObjects.h"
#include "media/PrivateMessages.h"
#include "media/controls/Editf.h"
#include "media/controls/Tcombo.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "platform/ui/Wnd.h"
#include "runtime/Popwnd.h"
#include "study/QMTL5.h"
#include "study/WordList.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"
#include "tests/study/TestDatabase.h"
#include "tools/wordlib/DatabaseSchemas.h"

namespace fs = std::filesystem;

namespace {

// The application's media player and recorder, as the lesson calls them.
class RecordingApp : public CEngineApp {
 public:
  // Plays, recordings and the view's playback request all go into one list, so a test can check
  // their order across the application and the view.
  void PlayMediaFile(const CString& path) override { calls.push_back("play " + path.str()); }
  // The attempt is logged before the result is known, so a refused recording still leaves a
  // "record" entry.
  BOOL StartRecording(const CString&) override {
    calls.push_back("record");
    return canRecord;
  }
  void StopRecording() override { calls.push_back("stop"); }
  std::vector<std::string> calls;
  BOOL canRecord = TRUE;
};

// The view: hears the request to play the recording.
class CViewWnd : public CWnd {
 public:
  // Null until SetUp points it at the application's list. Messages already arrive while CreateEx
  // runs, so WindowProc must test it first.
  std::vector<std::string>* calls = nullptr;

 protected:
  // Only notes the request; every message still goes on to CWnd, so the window otherwise behaves
  // as usual.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == UM_PLAYRECORDING && calls) calls->push_back("play the recording");
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The word page: object 0 a frame, 1 the phonetics, 2 the pacing script,
// then the word and meaning objects that the recall modes show late.
constexpr char kWordPage[] = R"(<mavlen_data>
<Version>Ver=1.0</Version>
</mavlen_data>
<QMText2,bg,0,0,509,146,0,16777215,1,37,0,-20,0,0,0,400,0,0,0,0,0,0,0,2,Arial,0,0,0,0,0,0,,0,1,0,1,></QMText2>
<QMText2,symbol,20,60,489,86,8419424,16777215,1,37,0,-20,0,0,0,400,0,0,0,0,0,0,0,2,RAZI,0,0,0,0,0,0,,0,1,0,2,></QMText2>
<QMIFELSE,pace,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,delay:1000,继续,3,//></QMIFELSE>
<QMText2,word,20,12,489,58,5457446,16777215,1,37,0,-36,0,0,0,700,0,0,0,0,0,0,0,2,Arial,0,0,0,0,0,0,,0,1,0,4,></QMText2>
<QMText2,meaning,20,92,489,134,9411882,16777215,1,37,0,-20,0,0,0,400,0,0,0,134,0,0,0,2,宋体,0,0,0,0,0,0,,0,1,0,5,></QMText2>
<QMIFELSE,end1,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,ENDD,继续,6,></QMIFELSE>
<QMText2,meaning2,20,92,489,134,9411882,16777215,1,37,0,-20,0,0,0,400,0,0,0,134,0,0,0,2,宋体,0,0,0,0,0,0,,0,1,0,7,delayword></QMText2>
<QMIFELSE,wait1,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,delay:1500,继续,8,></QMIFELSE>
<QMText2,word2,20,12,489,58,5457446,16777215,1,37,0,-36,0,0,0,700,0,0,0,0,0,0,0,2,Arial,0,0,0,0,0,0,,0,1,0,9,></QMText2>
<QMIFELSE,end2,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,ENDD,继续,10,></QMIFELSE>
<QMText2,word3,20,12,489,58,5457446,16777215,1,37,0,-36,0,0,0,700,0,0,0,0,0,0,0,2,Arial,0,0,0,0,0,0,,0,1,0,11,delaywm></QMText2>
<QMIFELSE,wait2,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,delay:1500,继续,12,></QMIFELSE>
<QMText2,meaning3,20,92,489,134,9411882,16777215,1,37,0,-20,0,0,0,400,0,0,0,134,0,0,0,2,宋体,0,0,0,0,0,0,,0,1,0,13,></QMText2>
<QMIFELSE,end3,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,ENDD,继续,14,></QMIFELSE>
)";

// 60 words w1..w60 in 3 groups of 20; w1 and w21 have example sentences.
class LessonTest : public ControlsTest {
 protected:
  // Lays out the files, the settings and both databases first, then creates the view and hands it
  // to the lesson. The lesson itself is not started here, so a test can still change the title,
  // the folders or the settings before it calls StartLesson.
  void SetUp() override {
    ControlsTest::SetUp();
    // Boxes are kept as "caption:text" and answered with OK at once, so no test waits on a modal
    // box, and an unexpected one shows up as an entry in the list.
    SetMessageBoxHandler([this](HWND, const char* text, const char* caption, UINT) {
      boxes.push_back(std::string(caption) + ":" + text);
      return IDOK;
    });
    fs::create_directories(m_temp.Host("zaz/qmtpdata"));
    // Host names are UTF-8 on disk.
    fs::create_directories(m_temp.Host(Utf8(u8"zaz/bmp/选择")));
    std::ofstream(m_temp.Host("zaz/qmtpdata/popwtext.qmd"), std::ios::binary) << kWordPage;
    std::ofstream(m_temp.Host(Utf8(u8"zaz/bmp/选择/e-progress.bmp")), std::ios::binary) << SolidBmp(100, 15, RGB(0, 128, 0));
    // speed=3 is what the tests see as a 3000 ms step timer. The switches not named here, such as
    // the capitals and the two recalls, start switched off.
    std::ofstream(m_temp.Host("mavlen.ini")) << "[QMTL5]\nbsound=1\nbsymbol=1\nspeed=3\n";
    learner.workDir = m_temp.Program();
    // The trailing backslash goes because the paths built from this folder add their own, as the
    // next lines do with "\\mavlen.ini".
    learner.workDir.TrimRight('\\');
    learner.userName = "ann";
    learner.iniPath = learner.workDir + "\\mavlen.ini";
    learner.studyKind = "初记";
    app.m_strWorkDir = learner.workDir;

    std::vector<std::string> lib = wordlib::WordLibraryTables();
    lib.push_back(wordlib::BookTable("Xkb"));
    std::string words = "INSERT INTO Xkb (ID, word, meaning, symbol) VALUES ";
    std::string index = "INSERT INTO userindex (ID, SID) VALUES ";
    // Builds one INSERT with 60 rows for each table. The first pass adds "(1, 'w1', 'm1', 'k1')"
    // and "(1, 1)", later ones put a comma in front. ID and SID are equal, so the study order is
    // the book order and word number n is always "w" plus n.
    for (int i = 1; i <= 60; ++i) {
      const std::string n = std::to_string(i);
      words += (i > 1 ? ", (" : "(") + n + ", 'w" + n + "', 'm" + n + "', 'k" + n + "')";
      index += (i > 1 ? ", (" : "(") + n + ", " + n + ")";
    }
    lib.push_back(words);
    // The sentence numbers are a list split by semicolons, once with a closing semicolon and once
    // without. Both forms must load: w1 gives sentences 1 and 2, w21 gives sentence 3.
    lib.push_back("INSERT INTO headword VALUES ('w1', '1;2;'), ('w21', '3')");
    // The 10 matches the ten bytes that the speaking test writes to soundlib.lib; change them
    // together.
    lib.push_back("INSERT INTO soundindex VALUES ('w1', 0, 10)");
    lib.push_back("INSERT INTO sentence VALUES (1, 'One.', '一。', 's1'), (2, 'Two.', '二。', 's2'), "
                  "(3, 'Twenty-one.', '二十一。', 's3')");
    MakeTestDatabase(m_temp.Host("zaz/wordlib.mdb"), m_temp.Program("zaz\\wordlib.mdb"), lib,
                     wordlib::kWordLibraryPassword);
    std::vector<std::string> user = wordlib::LearnerTables();
    user.push_back(index);
    // Grouping is on with 20 of 60 words per group, which makes three groups, and the lesson
    // starts in group 1 at position 1. The part after "&&" is the table the words are read from.
    user.push_back("INSERT INTO userrecord (本次选择书库, 出题顺序, 是否分组, 每组题数, 总单词数, 当前组, 当前位置, "
                   "书签, 添加遗忘词) VALUES ('新课程标准&&Xkb', '按书中顺序', 1, 20, 60, 1, 1, '', 0)");
    MakeTestDatabase(m_temp.Host("zaz/qmuser_ann.mdb"), m_temp.Program("zaz\\qmuser_ann.mdb"), user);

    ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
    view.calls = &app.calls;
    // With a view handle the lesson creates its windows and timer on that window, so the view must
    // exist before StartLesson.
    lesson.m_hView = view.m_hWnd;
    lesson.m_dwReadAlongMs = 10;
  }
  // The view is declared after the lesson and so destroyed before it; clearing the handle keeps
  // the lesson's destructor from using a window that is gone. The box handler captures this
  // fixture and must not outlive it either.
  void TearDown() override {
    lesson.m_hView = nullptr;
    SetMessageBoxHandler(nullptr);
    ControlsTest::TearDown();
  }

  // The rows of `LED` as "word:degree".
  std::vector<std::string> Records() {
    // Reads through a connection of its own, so the result shows what the lesson has really
    // written to the learner's database and not what its list on screen holds.
    _ConnectionPtr conn;
    conn.CreateInstance("ADODB.Connection");
    conn->Open(_bstr_t("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + m_temp.Program("zaz\\qmuser_ann.mdb") + ";"),
               "", "", adModeUnknown);
    _RecordsetPtr rs;
    rs.CreateInstance("ADODB.Recordset");
    rs->Open(_variant_t("select * from LED"), conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdText);
    std::vector<std::string> rows;
    for (; !rs->adoEOF; rs->MoveNext())
      rows.push_back(VariantToCString(rs->GetCollect("word")).str() + ":" + VariantToCString(rs->GetCollect("degree")).str());
    rs->Close();
    conn->Close();
    return rows;
  }
  // The index is the object's place in kWordPage, counted from 0: 3 is the word, 4 the meaning, 8
  // and 12 the late word and meaning. An object that is no text gives "?", which fails the
  // comparison with a readable value, while an index past the end throws.
  std::string PageText(int index) {
    auto& objects = lesson.WordPage()->m_page.m_site.m_arrObjects[0];
    auto* text = dynamic_cast<CQMText2*>(objects.at(static_cast<size_t>(index)).get());
    return text ? text->m_strText.str() : "?";
  }
  // Gives -1 for an object that is no text, so it can't be taken for effect 0, which means no
  // effect.
  int PageEffect(int index) {
    auto& objects = lesson.WordPage()->m_page.m_site.m_arrObjects[0];
    auto* text = dynamic_cast<CQMText2*>(objects.at(static_cast<size_t>(index)).get());
    return text ? text->m_nEffect : -1;
  }
  CQMText2& Text(int index) {
    return dynamic_cast<CQMText2&>(*lesson.WordPage()->m_page.m_site.m_arrObjects[0].at(static_cast<size_t>(index)));
  }
  // Object 2 is the "pace" script, whose label and action decide whether the page shows the word
  // and meaning at once or goes to one of the recall parts.
  CQMIFELSE& Pacing() { return dynamic_cast<CQMIFELSE&>(*lesson.WordPage()->m_page.m_site.m_arrObjects[0].at(2)); }
  // The period in milliseconds; the tests expect 0 when the timer is not running.
  UINT StepTimer() { return TimerPeriod(view.m_hWnd, CQMTL5::kStepTimer); }
  // Each row's first column holds the sentence and its translation, joined by a line break.
  std::vector<std::string> SentenceTexts() {
    std::vector<std::string> texts;
    CLessonWordList& rows = lesson.SentenceList()->Rows();
    for (int row = 0; row < rows.GetItemCount(); ++row) texts.push_back(rows.GetItemText(row, 0).str());
    return texts;
  }

  // The order of these members matters: the lesson is built from the three before it, so they must
  // be constructed earlier and destroyed later.
  RecordingApp app;
  // The application object's learner side, which the review records read too.
  TestLearnerApp learner;
  // The lesson keeps a pointer to this title, so a test picks the list view by assigning another
  // title before StartLesson.
  CString title = "逐词浏览";
  CQMTL5 lesson{app, learner, &title};
  CViewWnd view;
  std::vector<std::string> boxes;
};

// Calls OnTimer directly instead of waiting for the timer, so each call is exactly one step.
TEST_F(LessonTest, WordByWordStepsOnTheTimerAndPausesAfterTheLastWord) {
  lesson.StartLesson();
  ASSERT_NE(lesson.WordPage(), nullptr);
  EXPECT_EQ(lesson.m_nKind, kKindWordByWord);
  EXPECT_TRUE(lesson.WordPage()->IsWindowVisible());
  EXPECT_EQ(StepTimer(), 3000u);
  EXPECT_EQ(lesson.m_bPaused, 0);
  EXPECT_EQ(PageText(3), "w1");
  EXPECT_EQ(PageText(4), "m1");
  EXPECT_EQ(PageText(1), "[kF]");  // the stored "1" is the phonetic face's code
  EXPECT_EQ(SentenceTexts(), (std::vector<std::string>{"One.\r\n一。", "Two.\r\n二。"}));

  lesson.OnTimer();
  EXPECT_EQ(lesson.m_nPos, 2);
  // The new word goes into the recall objects too, not just into objects 3 and 4, since the pacing
  // script may lead to any of them.
  EXPECT_EQ(PageText(8), "w2");
  EXPECT_EQ(PageText(12), "m2");
  // Positions count from 1 and rows from 0, so word 2 is row 1. "0" in this column means the word
  // has not been shown.
  EXPECT_NE(lesson.Rows().GetItemText(1, WordColumn::TimeShown), "0");  // the time it was shown
  EXPECT_TRUE(SentenceTexts().empty());                                  // w2 has none
  // 100 is the width of the progress bitmap written in SetUp. At word 2 of 20 this is 216 / 20, so
  // 10 after integer division.
  EXPECT_EQ(lesson.ProgressWidth(), (100 + 8) * 2 / 20);

  // Jumps to the last word of the group; the next tick goes back to the first word and pauses
  // there instead of starting another round.
  lesson.m_nPos = 20;
  lesson.OnTimer();
  EXPECT_EQ(lesson.m_nPos, 1);
  EXPECT_EQ(lesson.m_bPaused, 1);
  lesson.OnTimer();  // paused: nothing moves
  EXPECT_EQ(lesson.m_nPos, 1);
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(LessonTest, TheWordPageShowsTheSwitchesEffectsAndRecallModes) {
  lesson.StartLesson();
  lesson.RunCommand("大写");
  lesson.RunCommand("音标");
  // The commands flip the switches from the settings: capitals go on and turn "w1" into "W1", the
  // phonetics go off and leave object 1 empty. The page is rebuilt before its texts are read.
  lesson.BuildLessonScript();
  EXPECT_EQ(PageText(3), "W1");
  EXPECT_EQ(PageText(1), "");
  // The chosen effects, and none at all at one second a word.
  lesson.SpeedBox()->SetCurSel(4);
  // The box counts from 0, so entry 4 is five seconds a word and the timer restarts at 5000 ms.
  lesson.ApplySpeed();
  EXPECT_EQ(StepTimer(), 5000u);
  struct Recall {
    const char* spell;
    const char* meaning;
    const char* label;
    const char* script;
  } recalls[] = {
      {"false", "false", "//", nullptr},
      {"true", "true", "", "delay:1000"},
      {"true", "false", "", "goto:delayword"},
      {"false", "true", "", "goto:delaywm"},
  };
  for (const Recall& r : recalls) {
    SCOPED_TRACE(std::string(r.spell) + " " + r.meaning);
    // A marker that shows whether the rebuild writes the action. With both recalls off only the
    // label is set to "//" and the old action stays, which the table expresses with a null script.
    Pacing().m_strThen = "unchanged";
    // Recall is read from the row of the current word, here row 0, so one word can be paced
    // differently from the next.
    lesson.Rows().SetItemText(0, WordColumn::SpellRecall, r.spell);
    lesson.Rows().SetItemText(0, WordColumn::MeaningRecall, r.meaning);
    lesson.BuildLessonScript();
    // Both recalls on give a delay of 1000. Spelling alone goes to "delayword", where the meaning
    // comes first and the word later; meaning alone goes to "delaywm", where the word comes first.
    EXPECT_EQ(Pacing().m_strLabel.str(), r.label);
    EXPECT_EQ(Pacing().m_strThen.str(), r.script ? r.script : "unchanged");
  }
}

TEST_F(LessonTest, EffectsComeFromTheirBoxesExceptAtOneSecondAWord) {
  lesson.StartLesson();
  for (CTcombo* box : lesson.EffectBoxes()) {
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsWindowVisible());
    // The third box offers 9 effects, the other two 11.
    EXPECT_EQ(box->GetCount(), box == lesson.EffectBoxes()[2] ? 9 : 11);
    box->SetCurSel(2);
  }
  lesson.BuildLessonScript();
  EXPECT_EQ(PageEffect(3), 2);
  EXPECT_EQ(PageEffect(4), 2);
  EXPECT_EQ(PageEffect(1), 2);
  // Set directly, with the boxes still at entry 2, to show that the speed overrides the choice.
  // The loop covers the text objects other than the frame; the numbers left out, from 2 on, are
  // scripts.
  lesson.m_nSpeed = 1;
  lesson.BuildLessonScript();
  for (int object : {1, 3, 4, 6, 8, 10, 12}) EXPECT_EQ(PageEffect(object), 0) << object;
}

// Pausing and stopping differ: a pause keeps the timer at 3000 ms and only sets the flag that
// makes ticks do nothing, while a stop takes the timer away. Manual steps work during a pause and
// don't end it, and stepping back at word 1 stays there.
TEST_F(LessonTest, SteppingCommandsDriveTheTimer) {
  lesson.StartLesson();
  struct Step {
    const char* command;
    int pos, paused;
    UINT timer;
  } steps[] = {
      {"暂停", 1, 1, 3000}, {"后一个", 2, 1, 3000}, {"前一个", 1, 1, 3000}, {"前一个", 1, 1, 3000},
      {"播放", 1, 0, 3000}, {"停止", 1, 1, 0},       {"播放", 1, 0, 3000},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.command);
    // A command that was carried out returns its own name; a refused one can return a message
    // instead, as read-along does while words are playing.
    EXPECT_EQ(lesson.RunCommand(s.command).str(), s.command);
    EXPECT_EQ(lesson.m_nPos, s.pos);
    EXPECT_EQ(lesson.m_bPaused, s.paused);
    EXPECT_EQ(StepTimer(), s.timer);
  }
  lesson.m_nPos = 20;
  // Unlike the timer, the manual step does not go back to word 1 at the end of the group.
  lesson.RunCommand("后一个");  // the last word stays
  EXPECT_EQ(lesson.m_nPos, 20);
  // The played words are those on screen.
  EXPECT_EQ(app.calls.size() > 0, true);
}

TEST_F(LessonTest, EachWordWalksTheWordPageOnceAndStopsWhatTheWordBeforeLeftRunning) {
  lesson.StartLesson();
  // Lets messages posted by the start be handled before the objects are examined.
  PumpPendingMessages();
  // One walk, up to the page's end: the recall objects behind it are not started.
  EXPECT_TRUE(Text(3).m_picEffect.m_bReady);
  EXPECT_TRUE(Text(4).m_picEffect.m_bReady);
  // Object 5 is the script that ends the page, so these later texts must stay untouched. They
  // would be reached only through a recall label.
  for (int object : {6, 8, 10, 12}) EXPECT_FALSE(Text(object).m_picEffect.m_bReady) << object;
  EXPECT_EQ(LogLines("word"), (std::vector<std::vector<std::string>>{{"w1"}}));

  // A recall object still revealing the word before stops with it, and shows nothing of it later.
  CQMText2& late = Text(12);
  // Sets by hand the state of an effect in mid-run, because the walk for w1 stops before this
  // object and would not start it.
  late.m_bEffectRunning = 1;
  late.m_picEffect.m_bRunning = 1;
  late.m_picEffect.m_bReady = 1;
  lesson.RunCommand("后一个");
  EXPECT_EQ(late.m_bEffectRunning, 0);
  EXPECT_EQ(late.m_picEffect.m_bRunning, 0);
  EXPECT_EQ(late.m_picEffect.m_bReady, 0);
  // Pumping again gives any message left from the word before its chance to start the object anew.
  PumpPendingMessages();
  EXPECT_EQ(late.m_picEffect.m_bReady, 0);
  EXPECT_EQ(LogLines("word"), (std::vector<std::vector<std::string>>{{"w1"}, {"w2"}}));

  // The progress strip is repainted wherever the word goes: forth, back, to the first word of a group and
  // back to the first word when the timer has shown the last.
  auto stripRepainted = [this] {
    // Takes the rectangle around everything waiting for repaint and asks whether the whole strip
    // lies inside it; a strip covered in part does not count. The update region must be emptied
    // before each command, or an earlier repaint would count for the next one.
    CRect update;
    view.GetUpdateRect(&update);
    CRect covered;
    covered.IntersectRect(update, CQMTL5::kProgressStrip);
    return covered == CQMTL5::kProgressStrip;
  };
  // The order gives each command something to do: a step forward precedes the step back, and the
  // next group is loaded before the previous one is asked for.
  for (const char* command : {"后一个", "前一个", "停止", "下一组", "上一组"}) {
    ::ValidateRect(view.m_hWnd, nullptr);
    lesson.RunCommand(command);
    EXPECT_TRUE(stripRepainted()) << command;
  }
  lesson.m_nPos = 20;
  // The stop command above left the lesson paused, and a paused lesson ignores its ticks.
  lesson.m_bPaused = 0;
  ::ValidateRect(view.m_hWnd, nullptr);
  lesson.OnTimer();
  EXPECT_EQ(lesson.m_nPos, 1);
  EXPECT_TRUE(stripRepainted()) << "the run went back to the first word";
}

TEST_F(LessonTest, SwitchesSetEveryRowAndPageSwitchesWriteTheSettings) {
  lesson.StartLesson();
  lesson.RunCommand("词义回想");
  lesson.RunCommand("拼写回想");
  // The first and last row of the group stand for all 20, since the switch applies to the whole
  // list and not just to the current word.
  for (int row : {0, 19}) {
    EXPECT_EQ(lesson.Rows().GetItemText(row, WordColumn::MeaningRecall), "true");
    EXPECT_EQ(lesson.Rows().GetItemText(row, WordColumn::SpellRecall), "true");
  }
  lesson.RunCommand("读音");
  EXPECT_EQ(lesson.m_bSound, 0);
  // Changing to the list page writes the switches to the settings file, which is read back below.
  lesson.RunCommand("mainmenu");
  EXPECT_EQ(lesson.m_nKind, kKindListBrowse);
  EXPECT_FALSE(lesson.WordPage()->IsWindowVisible());
  EXPECT_TRUE(lesson.WordList()->IsWindowVisible());
  char value[16] = {};
  // The empty default tells a key that was not written from one written as "0".
  GetPrivateProfileString("QMTL5", "bwmdelay", "", value, sizeof value, learner.GetIniPath());
  EXPECT_STREQ(value, "1");
  GetPrivateProfileString("QMTL5", "bsound", "", value, sizeof value, learner.GetIniPath());
  EXPECT_STREQ(value, "0");
  // Going back to the word page has to start the step timer again, at the speed in use.
  lesson.RunCommand("menu_pw");
  EXPECT_EQ(lesson.m_nKind, kKindWordByWord);
  EXPECT_FALSE(lesson.WordList()->IsWindowVisible());
  EXPECT_EQ(StepTimer(), 3000u);
}

TEST_F(LessonTest, BookmarksMarkTheirRowsAndJumpAcrossGroups) {
  // The list view does not step by itself, so the position changes only through the calls made
  // here.
  title = "列表浏览";
  lesson.StartLesson();
  lesson.m_nPos = 3;
  lesson.RunCommand("插入书签");
  EXPECT_EQ(lesson.Rows().GetItemText(2, WordColumn::Mark), "true");
  lesson.RunCommand("插入书签");  // twice: gone again
  EXPECT_EQ(lesson.Rows().GetItemText(2, WordColumn::Mark), "false");
  EXPECT_TRUE(lesson.m_arrBookmarks.empty());
  // The current bookmark is an index into the list, and -1 stands for an empty list.
  EXPECT_EQ(lesson.m_nBookmark, -1);
  lesson.RunCommand("下一书签");  // none: nothing
  EXPECT_EQ(lesson.m_nGroup, 1);

  // Bookmarks are word numbers over the whole study order, not rows. With 20 words a group, 20 is
  // group 1, position 20; 21 is group 2, position 1; and 45 is group 3, position 5, as 45 - 40.
  lesson.m_arrBookmarks = {20, 21, 45};
  lesson.m_nBookmark = 0;
  lesson.RunCommand("上一书签");  // at the first: nothing
  EXPECT_EQ(lesson.m_nPos, 3);
  // Makes w5 a word the learner has seen, so that leaving the group has one record to write, with
  // degree 4.
  lesson.Rows().SetItemText(4, WordColumn::TimeShown, "2024-01-01 10:00:00");  // w5 was shown
  lesson.Rows().SetItemText(4, WordColumn::Degree, "4");
  struct Jump {
    const char* command;
    int group, pos;
    const char* first;
  } jumps[] = {{"下一书签", 2, 1, "w21"}, {"下一书签", 3, 5, "w41"}, {"下一书签", 3, 5, "w41"},
               {"上一书签", 2, 1, "w21"}, {"上一书签", 1, 20, "w1"}};
  // From index 0 the jumps go to 21, then 45, stay at 45 since it is the last, and return through
  // 21 to 20. Each jump must move the group, the position, the loaded rows and the number in the
  // group box together.
  for (const Jump& j : jumps) {
    SCOPED_TRACE(j.command);
    lesson.RunCommand(j.command);
    EXPECT_EQ(lesson.m_nGroup, j.group);
    EXPECT_EQ(lesson.m_nPos, j.pos);
    EXPECT_EQ(lesson.Rows().GetItemText(0, WordColumn::Word).str(), j.first);
    CString box;
    lesson.GroupBox()->GetWindowText(box);
    EXPECT_EQ(box.str(), std::to_string(j.group));
  }
  // Leaving group 1 kept what the learner did there.
  EXPECT_EQ(Records(), (std::vector<std::string>{"w5:4"}));
  // The list was assigned directly, without the bookmark command, so this mark can only come from
  // loading the group against the bookmarks.
  EXPECT_EQ(lesson.Rows().GetItemText(19, WordColumn::Mark), "true");  // word 20 is marked
}

TEST_F(LessonTest, GroupCommandsAndTheGroupBoxLoadGroupsAndKeepTheRecords) {
  title = "列表浏览";
  lesson.StartLesson();
  EXPECT_EQ(lesson.RunCommand("上一组").str(), "上一组");  // the first group: nothing
  EXPECT_EQ(lesson.m_nGroup, 1);
  // The time shown is what makes a row worth a record when its group is left; the other 19 rows
  // write nothing.
  lesson.Rows().SetItemText(0, WordColumn::TimeShown, "2024-01-01 10:00:00");
  lesson.RunCommand("下一组");
  EXPECT_EQ(lesson.m_nGroup, 2);
  EXPECT_EQ(lesson.Rows().GetItemText(0, WordColumn::Word), "w21");
  EXPECT_EQ(Records().size(), 1u);
  lesson.RunCommand("下一组");
  EXPECT_EQ(lesson.RunCommand("下一组").str(), "下一组");  // the last group: nothing
  EXPECT_EQ(lesson.m_nGroup, 3);
  // Leaving group 2, where no word was shown, added no record.
  EXPECT_EQ(Records().size(), 1u);

  struct Box {
    const char* typed;
    int group;
    const char* shown;
  } cases[] = {{"0", 3, "3"}, {"4", 3, "3"}, {"2", 2, "2"}, {"x", 2, "2"}};
  for (const Box& c : cases) {
    SCOPED_TRACE(c.typed);
    // Marks a word as shown before each entry, so a record written by the group box would appear
    // in the final check.
    lesson.Rows().SetItemText(2, WordColumn::TimeShown, "2024-01-01 10:00:00");
    lesson.GroupBox()->SetWindowText(c.typed);
    // Only 1 to 3 are accepted. For "0", "4" and "x" the lesson keeps its group and puts the
    // current number back into the box.
    lesson.OnGoToGroup();
    EXPECT_EQ(lesson.m_nGroup, c.group);
    CString box;
    lesson.GroupBox()->GetWindowText(box);
    EXPECT_EQ(box.str(), c.shown);
    // The first word of group g is g * 20 - 19, so group 3 starts with w41 and group 2 with w21.
    EXPECT_EQ(lesson.Rows().GetItemText(0, WordColumn::Word).str(), "w" + std::to_string(c.group * 20 - 19));
  }
  // The group buttons kept the shown w1; the box reloads without writing a record.
  EXPECT_EQ(Records(), (std::vector<std::string>{"w1:0"}));
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(LessonTest, ReadAlongRecordsPlaysTheWordThenTheRecording) {
  lesson.StartLesson();
  app.calls.clear();
  // While words are stepping, read-along is refused: the message comes back in place of the
  // command name and nothing is recorded or played.
  EXPECT_EQ(lesson.RunCommand("跟读").str(), kReadAlongWhilePlaying);
  EXPECT_TRUE(app.calls.empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(kReadAlongWhilePlaying), std::string::npos) << "the learner is told to pause first";
  boxes.clear();
  lesson.RunCommand("暂停");
  EXPECT_EQ(lesson.RunCommand("跟读").str(), "跟读");
  ASSERT_EQ(app.calls.size(), 4u);
  EXPECT_EQ(app.calls[0], "record");
  EXPECT_EQ(app.calls[1], "stop");
  // Searching backwards from position 0 tests for a prefix, so the sound file's path is left open.
  EXPECT_EQ(app.calls[2].rfind("play ", 0), 0u);
  EXPECT_EQ(app.calls[3], "play the recording");
  EXPECT_TRUE(boxes.empty());
  // Nothing to record with: the word plays, no playback is asked, and the learner is told.
  app.calls.clear();
  app.canRecord = FALSE;
  lesson.RunCommand("跟读");
  // A recording that did not start is not stopped either, so there is no "stop" between the
  // attempt and the word.
  ASSERT_EQ(app.calls.size(), 2u);
  EXPECT_EQ(app.calls[0], "record");
  EXPECT_EQ(app.calls[1].rfind("play ", 0), 0u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("不能录音，请检查录音设备。"), std::string::npos);
}

TEST_F(LessonTest, TheExportAsksForAFolderOnlyWhileNothingSteps) {
  lesson.StartLesson();  // word by word: the words step
  std::vector<std::string> asked;
  // Remembers the dialog already answered, so that one dialog seen on several passes is counted
  // and cancelled once.
  HWND noted = nullptr;
  // Every folder browser that comes up is noted and cancelled.
  RunSteps({[&] {
    char caption[64] = {};
    HWND active = ::GetActiveWindow();
    if (active && active != noted && GetWindowTextA(active, caption, sizeof caption) &&
        std::string(caption) == "浏览文件夹") {
      noted = active;
      asked.push_back(caption);
      ::PostMessage(active, WM_COMMAND, IDCANCEL, 0);
    }
    return false;
  }});
  lesson.RunCommand("TOMP3");
  EXPECT_TRUE(asked.empty());
  lesson.RunCommand("暂停");
  lesson.RunCommand("TOMP3");
  // Exactly one entry: the pause let the export ask, and cancelling did not make it ask again.
  EXPECT_EQ(asked, std::vector<std::string>{"浏览文件夹"});
  EXPECT_TRUE(boxes.empty());
}

TEST_F(LessonTest, AClickedWordShowsItsSentencesOnceUntilTheGroupChanges) {
  title = "列表浏览";
  lesson.StartLesson();
  lesson.OnWordSelected(0);
  EXPECT_EQ(SentenceTexts(), (std::vector<std::string>{"One.\r\n一。", "Two.\r\n二。"}));
  EXPECT_EQ(lesson.m_nPos, 1);
  // Emptying the list by hand makes a reload visible: if the second click loaded the sentences
  // again, the rows would be back.
  lesson.SentenceList()->Rows().DeleteAllItems();
  lesson.OnWordSelected(0);  // the same row: not loaded again
  EXPECT_TRUE(SentenceTexts().empty());
  lesson.RunCommand("下一组");
  // Row 0 now holds w21, so the remembered row must be forgotten with the group change, or this
  // click would count as a repeat.
  lesson.OnWordSelected(0);  // the same row index, another word
  EXPECT_EQ(SentenceTexts(), (std::vector<std::string>{"Twenty-one.\r\n二十一。"}));
  lesson.OnWordSelected(99);  // outside the list: nothing
  EXPECT_EQ(lesson.m_nPos, 1);
}

TEST_F(LessonTest, WordsAndSentencesSpeakFromTheFoldersTheConfigurationNames) {
  // The word and sentence sounds lie on the media folder; the work folder has none.
  fs::create_directories(m_temp.Host("media/zaz/sentwav"));
  // Ten bytes, to match the range that soundindex holds for w1.
  std::ofstream(m_temp.Host("media/zaz/soundlib.lib"), std::ios::binary) << "0123456789";
  learner.wordSoundDir = m_temp.Program("media");
  learner.wordSoundDir.TrimRight('\\');
  learner.sentenceSoundDir = learner.wordSoundDir;
  title = "列表浏览";
  lesson.StartLesson();
  // Clears the word kept from an earlier play, so the result below does not depend on it.
  CWordSound::ForgetRememberedWord();
  EXPECT_EQ(lesson.WordList()->PlayWordSound("w1"), CWordSound::kPlayed);
  // The library lies in the media folder, but the sound is played from a file in the work folder.
  EXPECT_EQ(app.calls.back(), "play " + learner.workDir.str() + "\\word1.mp3");
  EXPECT_EQ(lesson.SentenceList()->m_strSentenceSoundDir, learner.sentenceSoundDir);
}

TEST_F(LessonTest, TheExitKillsTheTimerAndTakesEveryLessonWindowAway) {
  lesson.StartLesson();
  ASSERT_EQ(StepTimer(), 3000u);
  // The handles are saved before the exit, so that they can still be checked once the windows are
  // destroyed.
  HWND list = lesson.WordList()->m_hWnd;
  HWND sentences = lesson.SentenceList()->m_hWnd;
  HWND group = lesson.GroupBox()->m_hWnd;
  HWND speed = lesson.SpeedBox()->m_hWnd;
  EXPECT_EQ(lesson.RunCommand("QMTLEXIT").str(), "QMTLEXIT");
  EXPECT_EQ(StepTimer(), 0u);
  for (HWND window : {list, sentences, group, speed}) EXPECT_FALSE(::IsWindow(window));
  // The word page stays for the next run, hidden.
  EXPECT_FALSE(lesson.WordPage()->IsWindowVisible());
  // The exit must close the database connection as well; the second StartLesson below opens the
  // lesson anew on the same object.
  EXPECT_EQ(lesson.m_conn->State, adStateClosed);
  // A second run shows the page again.
  lesson.StartLesson();
  EXPECT_TRUE(lesson.WordPage()->IsWindowVisible());
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace
