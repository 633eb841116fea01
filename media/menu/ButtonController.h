#pragma once
// The one state machine of picture buttons: press, pointer over, leave and
// release, with radio and toggle buttons. Menu pages and prompt screens share
// it; what differs between them is a few named rules, and what happens around
// a state change (drawing, sounds, cursors, texts) is the screen's, through
// ButtonHost.

#include <functional>

#include "media/menu/MMenu.h"
#include "media/menu/MenuItem.h"

// The rules in which menu pages and prompt screens differ.
struct ButtonRules {
  // A press on a checked radio or toggle button: menu pages mark it
  // pressed-while-checked and uncheck it on release; prompt screens uncheck
  // it at once (ButtonHost::UncheckedByPress), so the release passes it by.
  bool pressUnchecksChoice = false;
  // On release a radio or toggle button that becomes checked is redrawn on
  // menu pages; prompt screens leave its look to their paint.
  bool redrawCheckedOnRelease = true;

  static const ButtonRules kMenuPage;
  static const ButtonRules kPromptScreen;
};

// What the screen does around a button's change of state.
class ButtonHost {
 public:
  virtual ~ButtonHost() = default;
  virtual void RedrawButton(CMenuItem& button) = 0;
  virtual void PressSound(CMenuItem&) {}
  virtual void HoverSound(CMenuItem&) {}
  // The pointer entered or left the button (menu pages perform its
  // "Selected=" and "Unselected=" texts).
  virtual void Entered(CMenuItem&) {}
  virtual void Left(CMenuItem&) {}
  // The pointer shows the hand (over a button) or the arrow; `now` sets it
  // at once, else it is what the next set-cursor shows.
  virtual void ShowHand(bool hand, bool now) { (void)hand, (void)now; }
  // Prompt screens: a checked choice button was unchecked by a press.
  virtual void UncheckedByPress(CMenuItem&) {}
};

class CButtonController {
 public:
  CButtonController(CMMenu& menu, ButtonHost& host, const ButtonRules& rules)
      : m_menu(menu), m_host(host), m_rules(rules) {}

  // Every button under the point is pressed, disabled ones too.
  void Press(int x, int y);
  // Pointer over and leave, group by group; a group whose current button is
  // still under the point ends the walk.
  void Move(int x, int y);
  // After a page change: the first enabled button under the point shows the
  // pointer over it, silently.
  void RefreshHover(int x, int y);
  // The pressed buttons under the point in group and file order: each gets
  // its released state and goes to `perform`, which answers true to end the
  // walk (it must, when the buttons may be gone). False when none was pressed.
  using Perform = std::function<bool(int group, int index, CMenuItem& button)>;
  bool Release(int x, int y, const Perform& perform);

 private:
  void SetReleasedState(int group, CMenuItem& button);
  bool IsReleasable(const CMenuItem& button) const;

  CMMenu& m_menu;
  ButtonHost& m_host;
  const ButtonRules& m_rules;
};
