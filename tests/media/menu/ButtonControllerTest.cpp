// The picture-button state machine as one table: (rules, kind, state, event)
// to (new state, frame drawn, action given), and the group rules of radio
// buttons, hover between buttons and overlapping buttons.

#include "media/menu/ButtonController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using S = CMenuItem::State;
using K = CMenuItem::PictureKind;

// Records what the controller asks of the screen.
class RecordingHost : public ButtonHost {
 public:
  void RedrawButton(CMenuItem& b) override { drawn.push_back(Name(b) + ":" + std::to_string(b.FrameForState())); }
  void PressSound(CMenuItem& b) override { events.push_back("press " + Name(b)); }
  void HoverSound(CMenuItem& b) override { events.push_back("hover " + Name(b)); }
  void Entered(CMenuItem& b) override { events.push_back("enter " + Name(b)); }
  void Left(CMenuItem& b) override { events.push_back("leave " + Name(b)); }
  void ShowHand(bool hand, bool now) override { events.push_back(std::string(hand ? "hand" : "arrow") + (now ? "!" : "")); }
  void UncheckedByPress(CMenuItem& b) override { events.push_back("unchecked " + Name(b)); }
  static std::string Name(const CMenuItem& b) { return b.m_strCaption.GetString(); }
  std::vector<std::string> drawn, events;
};

// A page of buttons without pictures: each a rectangle 10 wide in a row.
class Page {
 public:
  CMenuItem* Add(int group, const char* name, BYTE kind, BYTE state, int left) {
    auto* b = new CMenuItem;
    b->m_strCaption = name;
    b->m_nPictureKind = kind;
    b->m_nState = state;
    b->m_points[0] = POINT{left, 0};
    b->m_points[1] = POINT{left + 10, 10};
    b->MakeHitArea();
    menu.m_groups[group].push_back(b);
    if (menu.m_nGroups <= group) menu.m_nGroups = static_cast<BYTE>(group + 1);
    menu.m_nCurrentItem[group] = -1;
    return b;
  }
  CMMenu menu;
};

struct Row {
  const ButtonRules* rules;
  BYTE kind;
  BYTE state;
  const char* event;  // "press", "release", "enter", "leave", "refresh"
  BYTE newState;
  int frame;          // the frame drawn, -1 when not redrawn
  bool action;        // the release gave the action
};

const ButtonRules* const M = &ButtonRules::kMenuPage;
const ButtonRules* const P = &ButtonRules::kPromptScreen;

const Row kRows[] = {
    // Press: every kind pressed; kind 0 never drawn; a checked choice differs.
    {M, K::NoPicture, S::Normal, "press", S::Pressed, -1, false},
    {M, K::PushButton, S::Normal, "press", S::Pressed, 2, false},
    {M, K::HoverButton, S::Over, "press", S::Pressed, 3, false},
    {M, K::HoverButton4, S::Disabled, "press", S::Pressed, 3, false},
    {M, K::Animated, S::Normal, "press", S::Pressed, 1, false},
    {M, K::Radio, S::Normal, "press", S::Pressed, 2, false},
    {M, K::Radio, S::Checked, "press", S::PressedChecked, 0, false},
    {M, K::Toggle, S::Checked, "press", S::PressedChecked, 0, false},
    {P, K::Radio, S::Checked, "press", S::Normal, 1, false},
    {P, K::Toggle, S::Checked, "press", S::Normal, 1, false},
    {P, K::HoverButton, S::Over, "press", S::Pressed, 3, false},
    // Release of a pressed button, by kind.
    {M, K::NoPicture, S::Pressed, "release", S::Pressed, -1, true},
    {M, K::PushButton, S::Pressed, "release", S::Normal, 1, true},
    {M, K::HoverButton, S::Pressed, "release", S::Over, 2, true},
    {M, K::HoverButton4, S::Pressed, "release", S::Over, 2, true},
    {M, K::Animated, S::Pressed, "release", S::Over, 1, true},
    {M, K::Radio, S::Pressed, "release", S::Checked, 2, true},
    {M, K::Radio, S::PressedChecked, "release", S::Normal, 1, true},
    {M, K::Toggle, S::Pressed, "release", S::Checked, 2, true},
    {M, K::Toggle, S::PressedChecked, "release", S::Normal, 1, true},
    {P, K::Radio, S::Pressed, "release", S::Checked, -1, true},
    {P, K::Toggle, S::Pressed, "release", S::Checked, -1, true},
    {P, K::PushButton, S::Pressed, "release", S::Normal, 1, true},
    {P, K::HoverButton, S::Pressed, "release", S::Over, 2, true},
    // A release without a press gives nothing; prompt screens never release state 5.
    {M, K::HoverButton, S::Normal, "release", S::Normal, -1, false},
    {M, K::HoverButton, S::Over, "release", S::Over, -1, false},
    {P, K::Radio, S::PressedChecked, "release", S::PressedChecked, -1, false},
    // The pointer enters: choices keep their state; kinds 2 and 3 are redrawn.
    {M, K::PushButton, S::Normal, "enter", S::Over, -1, false},
    {M, K::HoverButton, S::Normal, "enter", S::Over, 2, false},
    {M, K::HoverButton4, S::Normal, "enter", S::Over, 2, false},
    {M, K::Animated, S::Normal, "enter", S::Over, -1, false},
    {M, K::Radio, S::Checked, "enter", S::Checked, -1, false},
    {M, K::HoverButton, S::Disabled, "enter", S::Disabled, -1, false},
    {P, K::HoverButton, S::Normal, "enter", S::Over, 2, false},
    // The pointer leaves: back to normal, a pressed choice to what it was.
    {M, K::NoPicture, S::Over, "leave", S::Normal, -1, false},
    {M, K::HoverButton, S::Over, "leave", S::Normal, 1, false},
    {M, K::Radio, S::Pressed, "leave", S::Normal, 1, false},
    {M, K::Radio, S::PressedChecked, "leave", S::Checked, 2, false},
    {M, K::Toggle, S::Checked, "leave", S::Checked, 2, false},
    {P, K::Radio, S::Pressed, "leave", S::Normal, 1, false},
    // After a page change the button under the pointer shows it, disabled ones excepted.
    {M, K::HoverButton, S::Normal, "refresh", S::Over, 2, false},
    {M, K::PushButton, S::Normal, "refresh", S::Over, -1, false},
    {M, K::Toggle, S::Checked, "refresh", S::Checked, -1, false},
    {M, K::HoverButton4, S::Disabled, "refresh", S::Disabled, -1, false},
};

TEST(ButtonControllerTest, EveryKindAnswersEveryEvent) {
  for (const Row& row : kRows) {
    const std::string label = std::string(row.rules == M ? "menu" : "prompt") + " kind " +
                              std::to_string(row.kind) + " state " + std::to_string(row.state) + " " + row.event;
    Page page;
    CMenuItem* b = page.Add(0, "b", row.kind, row.state, 0);
    RecordingHost host;
    CButtonController controller(page.menu, host, *row.rules);
    bool acted = false;
    const std::string event = row.event;
    if (event == "press") controller.Press(5, 5);
    if (event == "release")
      controller.Release(5, 5, [&](int, int, CMenuItem&) { return acted = true; });
    if (event == "enter") controller.Move(5, 5);
    if (event == "leave") {
      page.menu.m_nCurrentItem[0] = 0;
      controller.Move(50, 5);
    }
    if (event == "refresh") controller.RefreshHover(5, 5);
    EXPECT_EQ(b->m_nState, row.newState) << label;
    const std::vector<std::string> drawn =
        row.frame < 0 ? std::vector<std::string>{} : std::vector<std::string>{"b:" + std::to_string(row.frame)};
    EXPECT_EQ(host.drawn, drawn) << label;
    EXPECT_EQ(acted, row.action) << label;
  }
}

TEST(ButtonControllerTest, APressSoundsForEveryKindThoughKindZeroIsNotDrawn) {
  for (const ButtonRules* rules : {M, P}) {
    for (BYTE kind : {K::NoPicture, K::PushButton, K::HoverButton, K::Animated, K::Radio, K::Toggle}) {
      Page page;
      page.Add(0, "b", kind, S::Normal, 0);
      RecordingHost host;
      CButtonController(page.menu, host, *rules).Press(5, 5);
      EXPECT_EQ(host.events, std::vector<std::string>{"press b"}) << "kind " << int(kind);
      EXPECT_EQ(host.drawn.size(), kind == K::NoPicture ? 0u : 1u) << "kind " << int(kind);
    }
  }
}

TEST(ButtonControllerTest, CheckingARadioButtonUnchecksTheOthersOfItsGroupOnly) {
  for (const ButtonRules* rules : {M, P}) {
    Page page;
    CMenuItem* a = page.Add(0, "a", K::Radio, S::Checked, 0);
    CMenuItem* b = page.Add(0, "b", K::Radio, S::Pressed, 20);
    CMenuItem* other = page.Add(1, "c", K::Radio, S::Checked, 40);
    RecordingHost host;
    CButtonController(page.menu, host, *rules).Release(25, 5, [](int, int, CMenuItem&) { return true; });
    EXPECT_EQ(a->m_nState, S::Normal);
    EXPECT_EQ(b->m_nState, S::Checked);
    EXPECT_EQ(other->m_nState, S::Checked);
    const std::vector<std::string> menuDraws{"a:1", "b:2"}, promptDraws{"a:1"};
    EXPECT_EQ(host.drawn, rules == M ? menuDraws : promptDraws);
  }
}

TEST(ButtonControllerTest, ThePointerMovesBetweenTwoButtonsOfAGroup) {
  Page page;
  page.Add(0, "a", K::HoverButton, S::Normal, 0);
  page.Add(0, "b", K::HoverButton, S::Normal, 20);
  RecordingHost host;
  CButtonController controller(page.menu, host, ButtonRules::kMenuPage);
  controller.Move(5, 5);
  controller.Move(6, 6);  // still over a: nothing
  controller.Move(25, 5);
  controller.Move(100, 5);
  EXPECT_EQ(host.drawn, (std::vector<std::string>{"a:2", "a:1", "b:2", "b:1"}));
  EXPECT_EQ(host.events, (std::vector<std::string>{"hover a", "enter a", "hand", "leave a", "hover b", "enter b",
                                                    "hand", "arrow!", "leave b"}));
  EXPECT_EQ(page.menu.m_nCurrentItem[0], -1);
}

TEST(ButtonControllerTest, OverlappingButtonsArePressedTogetherAndTheFirstIsPerformed) {
  Page page;
  CMenuItem* a = page.Add(0, "a", K::HoverButton, S::Normal, 0);
  CMenuItem* b = page.Add(1, "b", K::HoverButton, S::Normal, 5);
  RecordingHost host;
  CButtonController controller(page.menu, host, ButtonRules::kMenuPage);
  controller.Press(7, 5);
  EXPECT_EQ(a->m_nState, S::Pressed);
  EXPECT_EQ(b->m_nState, S::Pressed);
  std::vector<std::string> performed;
  EXPECT_TRUE(controller.Release(7, 5, [&](int, int, CMenuItem& x) {
    performed.push_back(RecordingHost::Name(x));
    return true;
  }));
  EXPECT_EQ(performed, std::vector<std::string>{"a"});
  // The other stays pressed, and a later release over it alone performs it.
  EXPECT_EQ(b->m_nState, S::Pressed);
  EXPECT_TRUE(controller.Release(12, 5, [&](int, int, CMenuItem& x) {
    performed.push_back(RecordingHost::Name(x));
    return true;
  }));
  EXPECT_EQ(performed, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(controller.Release(12, 5, [](int, int, CMenuItem&) { return true; }));
}

TEST(ButtonControllerTest, APromptScreenPressOnACheckedChoiceUnchecksItAtOnce) {
  Page page;
  page.Add(0, "a", K::Toggle, S::Checked, 0);
  RecordingHost host;
  CButtonController controller(page.menu, host, ButtonRules::kPromptScreen);
  controller.Press(5, 5);
  EXPECT_EQ(host.events, (std::vector<std::string>{"unchecked a", "press a"}));
  EXPECT_FALSE(controller.Release(5, 5, [](int, int, CMenuItem&) { return true; }));
}

}  // namespace
