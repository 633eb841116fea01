// The application object: its defaults, "$" assignments and token values,
// the stage size, and the offers of the learner's recording.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ActionObjects.h"
#include "platform/base/FileSystem.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiLoop.h"
#include "shell/Qm2000App.h"
#include "shell/RecordingRetry.h"
#include "shell/VariableTable.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestText.h"

namespace {

// Builds the application object without starting the program and checks its parts one by one.
// Assignment texts go in through ParseAssignments, or through a script that reaches the same
// object as its engine, and the results are read from its public fields. Variables live in a
// separate table that the test attaches before any text refers to them. The recording offers and
// the recording file's path are free functions that take their outside actions as callables, so
// they run here without a device or real waiting.
TEST(Qm2000App, Defaults) {
  CQm2000App app;
  EXPECT_EQ(QmApp(), &app);
  EXPECT_EQ(app.m_sizeStage, CSize(640, 480));
  EXPECT_EQ(app.m_strDefaultBmp, "\\bmp\\default.bmp");
  EXPECT_EQ(app.m_strDefaultWav, "\\wav\\default.wav");
  EXPECT_EQ(app.m_strDefaultAvi, "\\avi\\default.avi");
  EXPECT_EQ(app.m_strDefaultBackBmp, "\\bmp\\defaultbackbmp.bmp");
  EXPECT_EQ(app.m_strDsn, "QMZSD");
  EXPECT_EQ(app.m_nCueSound, 5);
  EXPECT_EQ(app.m_bTransMenu, 1);
  EXPECT_EQ(app.m_bMusicOn, 0);
  EXPECT_EQ(app.m_bWaveOn, 1);
  EXPECT_EQ(app.m_bSoundOn, 1);
  EXPECT_EQ(app.m_bAnimObjects, 0);
}

TEST(Qm2000App, AssignmentsSetThePositionRecord) {
  CVariableTable variables;
  variables.DefineVariable("v", "x", 0, 0);
  struct Row {
    const char* text;
    // A pointer to member lets each row name the field it checks. Several keys share one field: $Z
    // and $Cha write the chapter, $B and $Til the title, $M and $Dir the directory.
    CString CQm2000App::*member;
    const char* value;
  };
  const Row rows[] = {
      {"$Z=复习0", &CQm2000App::m_strChapter, "复习0"},
      {"$Z=复习0;$J=2", &CQm2000App::m_strChapter, "复习0"},
      {"$Z=复习0;$J=2", &CQm2000App::m_strSection, "2"},
      {"note//$Cha=a;$Z=b", &CQm2000App::m_strChapter, "b"},   // the later key in the order wins
      {"$Z=b;$Cha=a", &CQm2000App::m_strChapter, "b"},          // whatever the text's order
      {"$Dir=a;$Dir=b", &CQm2000App::m_strDir, "a"},            // the first occurrence counts
      {"$Til= 12abc ;", &CQm2000App::m_strTitle, "12"},         // digits first: the number
      {"$B=4级词汇", &CQm2000App::m_strTitle, "4"},
      {"$Til=2.5", &CQm2000App::m_strTitle, "2"},
      {"$X=007", &CQm2000App::m_strItem, "7"},
      {"$Ite=99999999999", &CQm2000App::m_strItem, "2147483647"},
      {"$B=$$v", &CQm2000App::m_strTitle, "x"},
      {"$B=$$w", &CQm2000App::m_strTitle, "w"},                 // no such variable: the bare name
      {"$M=-3", &CQm2000App::m_strDir, "-3"},
      {"$行=3;$row=5", &CQm2000App::m_strRow, "5"},
      {"$列=4", &CQm2000App::m_strColumn, "4"},
      {"$Til=a$M=b;", &CQm2000App::m_strTitle, "a$M=b"},        // keys are found inside values
      {"$Til=a$M=b;", &CQm2000App::m_strDir, "b"},
      {"$QMDT=list.txt;$QMD=page.qmd", &CQm2000App::m_strQmdtFile, "list.txt"},
      {"$QMDT=list.txt;$QMD=page.qmd", &CQm2000App::m_strQmdFile, "page.qmd"},
      {"$Huanpan=二;$Pause=1", &CQm2000App::m_strHuanpan, "二"},
      {"$Pause=暂停", &CQm2000App::m_strPause, "暂停"},
      {"$Sec=;", &CQm2000App::m_strSection, ""},
      {"$z=a;$dir=b", &CQm2000App::m_strChapter, "unchanged"},  // keys are case-sensitive
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    CQm2000App app;
    app.m_pVariables = &variables;
    // The marker separates a key that was not found from one with an empty value: $Sec= has to
    // clear the field, while $z must leave the marker standing. A fresh application for each row
    // keeps earlier rows out of the result.
    app.*row.member = "unchanged";
    app.ParseAssignments(row.text);
    EXPECT_EQ(app.*row.member, row.value);
  }
}

TEST(Qm2000App, AnAssignmentLeavesOtherMembersAlone) {
  CQm2000App app;
  app.m_strTitle = "t";
  app.ParseAssignments("$Z=1");
  EXPECT_EQ(app.m_strChapter, "1");
  EXPECT_EQ(app.m_strTitle, "t");
  // A key that does not occur in the text leaves its field as it was, whether filled or still
  // empty.
  EXPECT_EQ(app.m_strDir, "");
}

TEST(Qm2000App, ScriptsReachItsPositionPathAndVariables) {
  CQm2000App app;
  CVariableTable variables;
  app.m_pVariables = &variables;
  variables.DefineVariable("n", "1", 1, 0);
  app.m_strWorkDir = "C:\\w";
  CEngineApp& engine = app;
  CQMIFELSE script(&engine);
  CString statement = "CALL:a.qmd//$Dir=d;$QMD=$$n";
  // The call does three things with one text: it assigns what follows the two slashes, replaces
  // $$n by the variable's value 1, and records the work folder joined with the whole text,
  // assignments included, as the current document.
  EXPECT_EQ(script.RunScript(statement), 0);
  EXPECT_EQ(app.m_strDir, "d");
  EXPECT_EQ(app.m_strQmdFile, "1");
  EXPECT_EQ(app.m_strCurrentDocument, "C:\\w\\a.qmd//$Dir=d;$QMD=$$n");
  statement = "变量赋值:n=n*3";
  script.RunScript(statement);
  CString value;
  int kind = 0;
  ASSERT_TRUE(variables.GetVariable("n", value, kind));
  // The result of arithmetic is stored as text with six decimals, so 1 times 3 does not read back
  // as a plain 3.
  EXPECT_EQ(value, "3.000000");
}

TEST(Qm2000App, TheStageTakesTheFirstRealSize) {
  CQm2000App app;
  app.SetStageSize(0, 0);  // a background that did not load
  // Both sides have to be positive: a good width with a height of -1 is refused too and does not
  // use up the one change allowed.
  app.SetStageSize(800, -1);
  EXPECT_EQ(app.m_sizeStage, CSize(640, 480));
  app.SetStageSize(800, 600);
  app.SetStageSize(1024, 768);
  // The first valid size replaced the default, and the later 1024 x 768 is ignored.
  EXPECT_EQ(app.m_sizeStage, CSize(800, 600));
}

TEST(Qm2000App, PlayMsWithoutAModelSoundDoesNothing) {
  CQm2000App app;
  EXPECT_NE(app.PlayMS(), 0);
}

TEST(Qm2000App, PromptScreensAreItsModalScreens) {
  ASSERT_TRUE(UiStartup(UiBackendKind::Headless));
  SetMessageBoxScriptMode(true, 0);
  {
    CQm2000App app;
    ASSERT_TRUE(app.m_askPromptScreen);
    ASSERT_TRUE(app.m_runPromptScreen);
    // A prompt file that is not there: the screen says so and ends at once.
    PromptScreenRun ran = app.m_askPromptScreen("\\no\\such\\dlgyn.txt", 0, 0);
    EXPECT_EQ(ran.nResult, 2);
    // Stage 1 shows that the start broke off early, far from the stage 7 of a screen that is ready
    // for an answer. The application lives in the inner block so that it is gone before the UI
    // shuts down.
    EXPECT_EQ(ran.nInitStage, 1);
  }
  SetMessageBoxScriptMode(false);
  UiShutdown();
}

TEST(RecordingOffer, RetriesOnlyWhileTheVoiceIsBusy) {
  struct Row {
    const char* name;
    std::vector<int> results;  // what the engine answers, in turn
    bool busy;
    int calls;
    int last;
  };
  const Row rows[] = {
      {"taken at the third offer", {1, 1, 0}, true, 3, 0},
      {"taken at once", {0}, true, 1, 0},
      {"missing file", {-1}, true, 1, -1},
      {"no device: the voice never holds anything", {1}, false, 1, 1},
      {"voice busy for ever: the limit ends it", std::vector<int>(100, 1), true, 11, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int calls = 0;
    std::vector<DWORD> pauses;
    RecordingOffer offer;
    // Each offer takes the next listed answer, so a row needs at least as many answers as offers;
    // the endless case brings 100 and uses 11.
    offer.offer = [&] { return row.results[static_cast<size_t>(calls++)]; };
    offer.voiceBusy = [&] { return row.busy; };
    // The pause is only noted and no time passes, so the limit has to be reckoned from the pauses
    // themselves and not from a clock.
    offer.pause = [&](DWORD ms) { pauses.push_back(ms); };
    offer.periodMs = 500;
    offer.limitMs = 5000;
    // Another offer follows only when the answer is 1 and the voice is busy; -1 ends it at once
    // even while busy. With 500 ms pauses and a limit of 5000 there are ten pauses, hence eleven
    // offers.
    EXPECT_EQ(OfferRecordingUntilAccepted(offer), row.last);
    EXPECT_EQ(calls, row.calls);
    // There is one pause between two offers and none after the last, so the count is one less than
    // the calls.
    EXPECT_EQ(pauses, std::vector<DWORD>(static_cast<size_t>(row.calls - 1), 500));
  }
}

TEST(RecordingOffer, TheRecordingFileLivesInTheWorkFolderUnlessItCannotBeWrittenThere) {
  // This stands in for the real test of whether a folder can be written, so made-up paths can be
  // used. The calls further down leave it out and ask the file system.
  auto onlyHome = [](const CString& path) { return path.Left(5) == "\\home"; };
  EXPECT_EQ(RecordingFilePath("\\home\\u\\app", onlyHome), "\\home\\u\\app\\recordqmtmp.wav");
  EXPECT_EQ(RecordingFilePath("E:\\VOLMEra", onlyHome), "c:\\recordqmtmp.wav");
  // A real folder that is there is written; one that is not is not.
  TempFolder folder;
  EXPECT_EQ(RecordingFilePath(folder.Program()), folder.Program("recordqmtmp.wav"));
  // A missing folder is not created; the path falls back to the root of drive c, just as for one
  // that is read-only.
  EXPECT_EQ(RecordingFilePath(folder.Program("missing")), "c:\\recordqmtmp.wav");
  std::filesystem::create_directory(folder.Host("disc"));
  // Only the owner's write permission is taken away, so the folder exists and is still refused.
  std::filesystem::permissions(folder.Host("disc"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  EXPECT_EQ(RecordingFilePath(folder.Program("disc")), "c:\\recordqmtmp.wav");
  // Asking makes no file.
  EXPECT_FALSE(FileExists(folder.Program("recordqmtmp.wav")));
}

}  // namespace
