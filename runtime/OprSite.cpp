/*
 * Turns mouse and key events into button state changes, sounds and actions for the objects of the
 * store in m_pSite. CarriedButton finds the button inside an object, and CanPress and CanHover
 * decide whether it takes part, so the handlers can treat the different kinds alike. A click takes
 * two steps: OnLButtonDown leaves a button in a pressed state, and DoAction acts only on a button
 * it finds in such a state. OnMouseMove keeps the store's m_nCurrent and the cursor in step with
 * the pointer. Without a store the mouse and key handlers do nothing.
 */
#include "runtime/OprSite.h"

#include "engine/KindTable.h"
#include "engine/ScriptAnswers.h"
#include "engine/Site.h"
#include "platform/ui/WindowApi.h"
#include "runtime/CueSound.h"
#include "runtime/Dlgtmp.h"

namespace {

constexpr UINT kKeyTab = 9;
constexpr char kDoAction[] = "doaction";

// Button kinds (a page button's layout) and states, numbered as for menu buttons.
constexpr int kRadio = 5;
constexpr int kToggle = 6;
constexpr SHORT kNormal = 0;
constexpr SHORT kOver = 1;
constexpr SHORT kPressed = 2;
constexpr SHORT kDisabled = 3;
constexpr SHORT kChecked = 4;
constexpr SHORT kPressedChecked = 5;

// Choice buttons carry a lasting checked state, so hovering must not overwrite their m_nState as
// it does for other layouts.
bool IsChoice(const CQMButton& button) { return button.m_nLayout == kRadio || button.m_nLayout == kToggle; }

// The state a button takes when the pointer leaves it while it is current.
SHORT LeftState(const CQMButton& button) {
  if (!IsChoice(button)) return kNormal;
  // A press given up by moving away is undone: 2 goes back to 0, and 5 back to 4. DoAction then no
  // longer finds the button pressed.
  if (button.m_nState == kPressed) return kNormal;
  if (button.m_nState == kPressedChecked) return kChecked;
  return button.m_nState;
}

}  // namespace

// The casts are unchecked, so kind must be the one the store holds for this very object.
CQMButton* CarriedButton(CPageObject& object, BYTE kind) {
  switch (kind) {
    case QMK_WAV: return &static_cast<CQMWav&>(object).m_button;
    case QMK_AVI: return &static_cast<CQMAVI&>(object).m_button;
    case QMK_LINK: return &static_cast<CQMLink&>(object).m_button;
    case QMK_BUTTON: return &static_cast<CQMButton&>(object);
    default: return nullptr;
  }
}

bool CanPress(CPageObject& object, BYTE kind) {
  switch (kind) {
    case QMK_WAV: return static_cast<CQMWav&>(object).m_bButton != 0;
    case QMK_AVI: return static_cast<CQMAVI&>(object).m_nDisplayMode != 1;
    case QMK_LINK: return true;
    case QMK_BUTTON: return static_cast<CQMButton&>(object).m_bShown != 0;
    default: return false;
  }
}

bool CanHover(CPageObject& object, BYTE kind) {
  switch (kind) {
    case QMK_WAV: {
      const auto& wav = static_cast<CQMWav&>(object);
      return wav.m_bShown && wav.m_bButton != 0;
    }
    case QMK_AVI: {
      const auto& avi = static_cast<CQMAVI&>(object);
      return avi.m_bShown && avi.m_nDisplayMode != 1;
    }
    case QMK_LINK: return static_cast<CQMLink&>(object).m_bShown != 0;
    case QMK_BUTTON: {
      // A page button is active while it is drawn: the walk and the timed
      // sequences set and clear that one flag.
      const auto& button = static_cast<CQMButton&>(object);
      return button.m_bShown && button.m_bDrawn == 1;
    }
    default: return false;
  }
}

COprSite::COprSite(CEngineApp* app) : m_pApp(app) {
  RegisterHandCursor();
  m_hArrowCursor = LoadCursor(nullptr, IDC_ARROW);
  m_hHandCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_PROMPT_HAND));
  m_hCurrentCursor = m_hArrowCursor;
  // The app may be null; the folder then stays empty, and the handlers test m_pApp before they
  // read the sound switch.
  if (app) m_strFolder = app->m_strWorkDir;
  m_strEmptySound = m_strFolder + "\\wav\\empty.wav";
}

// LoadCursor hands out shared cursors, so none of the three handles has to be destroyed.
COprSite::~COprSite() = default;

CQMButton* COprSite::CurrentButton(int layer) const {
  const int index = m_pSite->m_nCurrent[static_cast<size_t>(layer)];
  // An index of -1 means that the layer has no current object. The layer itself is not checked
  // here; callers pass one below kLayers.
  if (index < 0 || index >= m_pSite->m_nCount[static_cast<size_t>(layer)]) return nullptr;
  auto [object, kind] = m_pSite->GetObjectAt(static_cast<SHORT>(layer), static_cast<SHORT>(index));
  return object ? CarriedButton(*object, kind) : nullptr;
}

void COprSite::OnLButtonDown(CDC* dc, int x, int y) {
  if (!m_pSite) return;
  for (int layer = 0; layer < m_pSite->m_nLayers && layer < CSite::kLayers; ++layer) {
    for (int i = 0; i < m_pSite->m_nCount[static_cast<size_t>(layer)]; ++i) {
      auto [object, kind] = m_pSite->GetObjectAt(static_cast<SHORT>(layer), static_cast<SHORT>(i));
      CQMButton* button = object ? CarriedButton(*object, kind) : nullptr;
      // A disabled button is not pressed, so that its click runs nothing.
      if (!button || !CanPress(*object, kind) || !button->HitTest(x, y) || button->m_nState == kDisabled) continue;
      // State 5 remembers that the choice was checked before the press; DoAction needs this to
      // tell switching off from switching on.
      button->m_nState = IsChoice(*button) && button->m_nState == kChecked ? kPressedChecked : kPressed;
      // A button of layout 0 takes the pressed state, so that its click works, but is not redrawn.
      if (button->m_nLayout > 0) button->Draw(dc);
    }
  }
}

CString COprSite::DoAction(CDC* dc, int x, int y) {
  if (!m_pSite) return kNoAction;
  for (int layer = 0; layer < m_pSite->m_nLayers && layer < CSite::kLayers; ++layer) {
    for (int i = 0; i < m_pSite->m_nCount[static_cast<size_t>(layer)]; ++i) {
      auto [object, kind] = m_pSite->GetObjectAt(static_cast<SHORT>(layer), static_cast<SHORT>(i));
      CQMButton* button = object ? CarriedButton(*object, kind) : nullptr;
      if (!button || !CanPress(*object, kind)) continue;
      // The button must still be pressed at release: if the pointer left it and LeftState reset
      // it, the click does nothing.
      if (button->m_nState != kPressed && button->m_nState != kPressedChecked) continue;
      if (!button->HitTest(x, y)) continue;

      const SHORT before = button->m_nState;
      SHORT after = before;
      switch (button->m_nLayout) {
        case 0: break;
        case 1: after = kNormal; break;
        case 2:
        case 3: after = kOver; break;
        // The state stays 2, so after equals before and the redraw below is skipped.
        case 4: after = kPressed; break;
        case kRadio:
          // Clicking a checked radio button switches it off, so a group may end with none checked.
          if (before == kPressedChecked) {
            after = kNormal;
          } else {
            after = kChecked;
            // One radio group per store: every other checked radio page button lets go.
            for (int l = 0; l < m_pSite->m_nLayers && l < CSite::kLayers; ++l)
              for (int k = 0; k < m_pSite->m_nCount[static_cast<size_t>(l)]; ++k) {
                auto [other, otherKind] = m_pSite->GetObjectAt(static_cast<SHORT>(l), static_cast<SHORT>(k));
                // Only page buttons belong to the group; a radio layout on a sound, video or link
                // button is left alone.
                if (!other || otherKind != QMK_BUTTON || other == object) continue;
                auto& radio = static_cast<CQMButton&>(*other);
                if (radio.m_nLayout == kRadio && radio.m_nState == kChecked) {
                  radio.m_nState = kNormal;
                  radio.Draw(dc);
                }
              }
          }
          break;
        // From normal, a toggle goes 0, 2 on press, 4 on release; from checked it goes 4, 5, 0.
        case kToggle: after = before == kPressedChecked ? kNormal : kChecked; break;
        default: after = kOver; break;
      }
      // The new state must be stored before RunAction, because RunObjectScript passes m_nState on
      // with the answer.
      button->m_nState = after;
      // A choice that becomes checked already shows so from its press.
      if (after != before && after != kChecked) button->Draw(dc);

      if (!button->m_strClickSound.IsEmpty() && m_pApp && m_pApp->m_bSoundOn) PlaySound(button->m_strClickSound);
      RunAction(dc, *object, kind, *button);
      return kDoAction;
    }
  }
  return kNoAction;
}

void COprSite::RunAction(CDC* dc, CPageObject& object, BYTE kind, CQMButton& button) {
  switch (kind) {
    case QMK_WAV: static_cast<CQMWav&>(object).Play(dc); break;
    case QMK_AVI: static_cast<CQMAVI&>(object).OnClick(dc); break;
    case QMK_LINK: static_cast<CQMLink&>(object).Run(dc); break;
    case QMK_BUTTON:
      // For this kind, button and object are the same page button.
      RunObjectScript(button);
      button.OnClick(dc);
      break;
    default: break;
  }
}

void COprSite::OnMouseMove(CDC* dc, int x, int y) {
  if (!m_pSite) return;
  for (int layer = 0; layer < m_pSite->m_nLayers && layer < CSite::kLayers; ++layer) {
    SHORT& current = m_pSite->m_nCurrent[static_cast<size_t>(layer)];
    for (int i = 0; i < m_pSite->m_nCount[static_cast<size_t>(layer)]; ++i) {
      auto [object, kind] = m_pSite->GetObjectAt(static_cast<SHORT>(layer), static_cast<SHORT>(i));
      if (!object) continue;
      // A fill-in does not end the search: a button later in the walk can still take the pointer.
      if (kind == QMK_FILLER) {
        static_cast<CQMFiller&>(*object).OpenHoverBox(dc, x, y, layer, i);
        continue;
      }
      CQMButton* target = CarriedButton(*object, kind);
      if (!target || !CanHover(*object, kind) || !target->HitTest(x, y) || target->m_nState == kDisabled) continue;

      // Set before the early return, since leaving a button in a lower layer may just have put the
      // arrow back during this same move.
      m_hCurrentCursor = m_hHandCursor;
      // While the pointer stays on one object, further moves neither redraw it nor repeat its
      // hover sound.
      if (current == i) return;
      // The old button must be fetched before current changes: current refers to the same
      // m_nCurrent entry that CurrentButton reads.
      if (CQMButton* left = CurrentButton(layer); left && left->m_nState != kDisabled) {
        if (!IsChoice(*left)) left->m_nState = kNormal;
        if (left->m_nLayout > 1) left->Draw(dc);
      }
      current = static_cast<SHORT>(i);
      if (!IsChoice(*target)) target->m_nState = kOver;
      if (target->m_nLayout == 2 || target->m_nLayout == 3) target->Draw(dc);
      if (!target->m_strHoverSound.IsEmpty() && m_pApp && m_pApp->m_bSoundOn) PlaySound(target->m_strHoverSound);
      ::SetCursor(m_hHandCursor);
      return;
    }
    if (current < 0) continue;
    if (CQMButton* left = CurrentButton(layer); left && left->m_nState != kDisabled) {
      left->m_nState = LeftState(*left);
      if (left->m_nLayout > 0) left->Draw(dc);
    }
    // Cleared even when CurrentButton found nothing, so an index that no longer fits is dropped.
    current = -1;
    ::SetCursor(m_hArrowCursor);
    m_hCurrentCursor = m_hArrowCursor;
  }
}

void COprSite::OnKeyDown(UINT key, UINT, UINT) {
  if (key == kKeyTab && m_pSite) m_pSite->FocusNextFiller();
}

void COprSite::PlaySound(const CString& name) {
  CueSoundRules rules;
  rules.defaultSound = m_strDefaultSound;
  rules.cueLevel = m_links.pCueLevel;
  rules.soundSwitch = CueSoundRules::Switch::Never;
  // The default sound is empty: "default" only stops what plays.
  rules.stopOnly = name == "default";
  PlayCueSound(m_pApp, name, rules);
}

void COprSite::RunObjectScript(CQMButton& button) {
  // Text before the first "//" is not run. In "ab//$Ans=1" the marker is at 2, so the script is
  // taken from 4 and reads "$Ans=1". A note without the marker runs nothing.
  const int slashes = button.m_strScript.Find("//");
  if (slashes < 0 || !m_pApp) return;
  const CString script = button.m_strScript.Mid(slashes + 2);
  // The general assignments come first; the three keys below then follow in this fixed order,
  // wherever they stand in the script.
  m_pApp->ParseAssignments(script);
  CString value;
  // For a click the state is the one after release: a toggle switched on arrives here as 4, not as
  // 2.
  if (FindScriptValue(script, "$Ans=", value))
    ApplyChoiceAnswer(m_pApp->m_strAnswer, button.m_nLayout, button.m_nState, value);
  // A failed assignment ends the script, so "$Pause=" is not applied, but RunAction still calls
  // the button's OnClick.
  if (FindScriptValue(script, "变量赋值:", value) && !RunVariableAssignment(m_pApp, value, true)) return;
  // The link is null unless the owner sets it; "$Pause=" then has no effect.
  if (FindScriptValue(script, "$Pause=", value) && m_links.pPause) *m_links.pPause = value;
}
