/*
 * Turns pointer positions into button states by walking the groups of a CMMenu and hit-testing
 * their buttons. Press marks buttons, Release acts only on buttons so marked, and Move tracks one
 * current button per group in m_nCurrentItem, which RefreshHover sets after a page change. A new
 * state is written into the menu's items before the host is asked to redraw them, so a redraw sees
 * the new look.
 */
#include "media/menu/ButtonController.h"

const ButtonRules ButtonRules::kMenuPage{false, true};
const ButtonRules ButtonRules::kPromptScreen{true, false};

namespace {

using State = CMenuItem::State;
using Kind = CMenuItem::PictureKind;

// The clamp keeps the loops inside the fixed array of groups, whatever m_nGroups holds.
int GroupCount(const CMMenu& menu) { return menu.m_nGroups < CMMenu::kMaxGroups ? menu.m_nGroups : CMMenu::kMaxGroups; }

}  // namespace

void CButtonController::Press(int x, int y) {
  for (int g = 0; g < GroupCount(m_menu); ++g) {
    for (CMenuItem* b : m_menu.m_groups[g]) {
      if (!b || !b->HitTest(x, y)) continue;
      const bool checkedChoice = b->IsChoice() && b->m_nState == State::Checked;
      if (checkedChoice && m_rules.pressUnchecksChoice) {
        b->m_nState = State::Normal;
        m_host.UncheckedByPress(*b);
      } else {
        b->m_nState = checkedChoice ? State::PressedChecked : State::Pressed;
      }
      // A button without a picture is not drawn, but it sounds.
      if (b->m_nPictureKind != Kind::NoPicture) m_host.RedrawButton(*b);
      m_host.PressSound(*b);
    }
  }
}

void CButtonController::Move(int x, int y) {
  for (int g = 0; g < GroupCount(m_menu); ++g) {
    std::vector<CMenuItem*>& group = m_menu.m_groups[g];
    SHORT& current = m_menu.m_nCurrentItem[g];
    const int count = static_cast<int>(group.size());
    // The index is -1 when the pointer is over no button of the group. An index beyond the group's
    // present size also counts as no previous button.
    CMenuItem* previous = current >= 0 && current < count ? group[current] : nullptr;
    int hit = -1;
    for (int i = 0; i < count && hit < 0; ++i)
      if (group[i] && group[i]->m_nState != State::Disabled && group[i]->HitTest(x, y)) hit = i;

    if (hit >= 0) {
      if (hit == current) return;
      if (previous) {
        if (!previous->IsChoice()) previous->m_nState = State::Normal;
        // The comparison depends on the order of the PictureKind enumerators; kinds up to
        // PushButton are not redrawn here.
        if (previous->m_nPictureKind > Kind::PushButton) m_host.RedrawButton(*previous);
        m_host.Left(*previous);
      }
      current = static_cast<SHORT>(hit);
      CMenuItem& over = *group[hit];
      if (!over.IsChoice()) over.m_nState = State::Over;
      if (over.m_nPictureKind == Kind::HoverButton || over.m_nPictureKind == Kind::HoverButton4)
        m_host.RedrawButton(over);
      m_host.HoverSound(over);
      m_host.Entered(over);
      m_host.ShowHand(true, false);
      return;
    }
    if (!previous) continue;
    if (previous->IsChoice()) {
      // Leaving a held choice button undoes the press: Pressed returns to Normal and
      // PressedChecked to Checked. Coming back and releasing then changes nothing, because
      // IsReleasable no longer accepts the button.
      if (previous->m_nState == State::Pressed) previous->m_nState = State::Normal;
      if (previous->m_nState == State::PressedChecked) previous->m_nState = State::Checked;
    } else {
      previous->m_nState = State::Normal;
    }
    if (previous->m_nPictureKind != Kind::NoPicture) m_host.RedrawButton(*previous);
    current = -1;
    m_host.ShowHand(false, true);
    m_host.Left(*previous);
  }
}

void CButtonController::RefreshHover(int x, int y) {
  for (int g = 0; g < GroupCount(m_menu); ++g) {
    std::vector<CMenuItem*>& group = m_menu.m_groups[g];
    for (int i = 0; i < static_cast<int>(group.size()); ++i) {
      CMenuItem* b = group[i];
      if (!b || b->m_nState == State::Disabled || !b->HitTest(x, y)) continue;
      // With the index recorded, the next Move over the same button finds hit == current and
      // returns, so neither the hover sound nor Entered follows.
      m_menu.m_nCurrentItem[g] = static_cast<SHORT>(i);
      if (!b->IsChoice()) b->m_nState = State::Over;
      if (b->m_nPictureKind == Kind::HoverButton || b->m_nPictureKind == Kind::HoverButton4) m_host.RedrawButton(*b);
      m_host.ShowHand(true, true);
      return;
    }
  }
}

bool CButtonController::IsReleasable(const CMenuItem& button) const {
  if (button.m_nState == State::Pressed) return true;
  return !m_rules.pressUnchecksChoice && button.m_nState == State::PressedChecked;
}

void CButtonController::SetReleasedState(int group, CMenuItem& button) {
  // Taken before the switch, since the cases overwrite the state it is read from.
  const bool wasChecked = button.m_nState == State::PressedChecked;
  switch (button.m_nPictureKind) {
    case Kind::NoPicture:
      return;
    case Kind::PushButton:
      button.m_nState = State::Normal;
      m_host.RedrawButton(button);
      return;
    case Kind::Radio:
      // Releasing a checked radio button unchecks it, so a group may end with none checked.
      // Releasing an unchecked one checks it and sets the group's other checked buttons to Normal.
      if (wasChecked) {
        button.m_nState = State::Normal;
        m_host.RedrawButton(button);
        return;
      }
      button.m_nState = State::Checked;
      for (CMenuItem* other : m_menu.m_groups[group]) {
        if (other && other != &button && other->m_nState == State::Checked) {
          other->m_nState = State::Normal;
          m_host.RedrawButton(*other);
        }
      }
      if (m_rules.redrawCheckedOnRelease) m_host.RedrawButton(button);
      return;
    case Kind::Toggle:
      button.m_nState = wasChecked ? State::Normal : State::Checked;
      if (wasChecked || m_rules.redrawCheckedOnRelease) m_host.RedrawButton(button);
      return;
    default:
      // The release was hit-tested on this button, so the pointer is still over it and the state
      // is Over, not Normal.
      button.m_nState = State::Over;
      m_host.RedrawButton(button);
      return;
  }
}

bool CButtonController::Release(int x, int y, const Perform& perform) {
  bool any = false;
  for (int g = 0; g < GroupCount(m_menu); ++g) {
    // Indexed: `perform` may end the walk after the buttons were replaced.
    for (std::size_t i = 0; i < m_menu.m_groups[g].size(); ++i) {
      CMenuItem* b = m_menu.m_groups[g][i];
      if (!b || !IsReleasable(*b) || !b->HitTest(x, y)) continue;
      any = true;
      SetReleasedState(g, *b);
      // The button already has its released state here, and it is not touched again after
      // `perform` answers true, so `perform` may delete it. On false the walk goes on, and
      // overlapping pressed buttons are performed in turn.
      if (perform(g, static_cast<int>(i), *b)) return true;
    }
  }
  return any;
}
