// The bookmark screen's page number and bookmark switch, and the option
// screen's starting button states.

#include <gtest/gtest.h>

#include "media/menu/MMenu.h"
#include "runtime/panels/PageChoice.h"
#include "tests/support/TestText.h"

namespace {

// Checks the page choice and the option button states as plain values, with no window or message
// loop. The table cases start from a fresh choice whose shown and chosen pages are equal, send it
// one typed text or released keyword and read both fields back. The page count is set before
// anything is sent, since the upper limit is taken from it.
CPageChoice Choice(int page, int count) {
  CPageChoice c;
  c.m_nPageCount = count;
  c.m_nChosenPage = page;
  c.m_nPage = page;
  return c;
}

TEST(PageChoice, TypedPagesOutsideOneToTheCountAreRefused) {
  struct Case {
    const char* typed;
    BOOL accepted;
    int page;
  } cases[] = {
      {"7", TRUE, 7}, {"1", TRUE, 1}, {"10", TRUE, 10}, {"0", FALSE, 4}, {"11", FALSE, 4},
      {"-3", FALSE, 4}, {"", FALSE, 4}, {"abc", FALSE, 4}, {"8页", TRUE, 8},
  };
  // A refused text leaves both fields at the starting 4, so 0 and 11 pin the two edges of 1 to 10.
  // The number is read from the leading digits, which is why a page sign after the 8 does no harm.
  for (const Case& c : cases) {
    CPageChoice choice = Choice(4, 10);
    EXPECT_EQ(choice.AcceptPageText(c.typed), c.accepted) << c.typed;
    EXPECT_EQ(choice.m_nPage, c.page) << c.typed;
    EXPECT_EQ(choice.m_nChosenPage, c.page) << c.typed;
  }
}

TEST(PageChoice, StepButtonsStayWithinThePagesAndExitTakesThePageShown) {
  struct Case {
    int page;
    const char* keyword;
    int expected;
  } cases[] = {
      {10, "ACT_TPP", 10}, {9, "ACT_TPP", 10}, {1, "ACT_TMM", 1}, {2, "ACT_TMM", 1}, {5, "ACT_OTHER", 5},
  };
  for (const Case& c : cases) {
    CPageChoice choice = Choice(c.page, 10);
    // An ACT keyword the choice does not know still counts as handled and leaves the page alone;
    // only the LINK action below is handed back as not its own.
    EXPECT_EQ(choice.ReleaseKeyword(ACTION_ACT, c.keyword), CPageChoice::kHandled) << c.keyword;
    EXPECT_EQ(choice.m_nChosenPage, c.expected) << c.page << " " << c.keyword;
    EXPECT_EQ(choice.m_nPage, c.expected) << c.page << " " << c.keyword;
    EXPECT_EQ(choice.m_bBookmark, 0);
  }

  CPageChoice choice = Choice(3, 10);
  choice.AcceptPageText("6");
  choice.m_nChosenPage = 2;  // whatever the choice was, EXIT takes the page shown
  EXPECT_EQ(choice.ReleaseKeyword(ACTION_EXIT, "EXIT"), CPageChoice::kClose);
  EXPECT_EQ(choice.m_nChosenPage, 6);
  EXPECT_EQ(choice.ReleaseKeyword(ACTION_LINK, "MM_VSCROLL"), CPageChoice::kNotMine);
  EXPECT_EQ(choice.PageCountText(), CString("10"));
}

TEST(PageChoice, TheBookmarkButtonInvertsTheSwitchOnPressOfASelectedButtonAndOnRelease) {
  CPageChoice choice = Choice(3, 10);
  choice.ReleaseKeyword(ACTION_ACT, "ACT_BOOKMARK");
  EXPECT_EQ(choice.m_bBookmark, 1);
  EXPECT_EQ(choice.m_nPage, 3);
  // The press inverts the switch back from 1 to 0. The same call with a paging keyword changes
  // nothing: paging acts on release.
  choice.PressSelectedChoice("ACT_BOOKMARK");
  EXPECT_EQ(choice.m_bBookmark, 0);
  choice.PressSelectedChoice("ACT_TPP");
  EXPECT_EQ(choice.m_bBookmark, 0);
  EXPECT_EQ(choice.m_nPage, 3);
}

// A switch that is on gives 4 and one that is off gives 0. Index 3 lies past the three switches
// and gives -1 even with all of them on.
TEST(SoundOptions, TheFirstThreeButtonsShowMusicSoundCuesAndWave) {
  // Music off, sound cues on, wave on: normal, selected, selected.
  EXPECT_EQ(SoundOptionButtonState(0, FALSE, TRUE, TRUE), 0);
  EXPECT_EQ(SoundOptionButtonState(1, FALSE, TRUE, TRUE), 4);
  EXPECT_EQ(SoundOptionButtonState(2, FALSE, TRUE, TRUE), 4);
  EXPECT_EQ(SoundOptionButtonState(0, TRUE, FALSE, FALSE), 4);
  EXPECT_EQ(SoundOptionButtonState(1, TRUE, FALSE, FALSE), 0);
  EXPECT_EQ(SoundOptionButtonState(2, TRUE, FALSE, FALSE), 0);
  EXPECT_EQ(SoundOptionButtonState(3, TRUE, TRUE, TRUE), -1);
}

}  // namespace
