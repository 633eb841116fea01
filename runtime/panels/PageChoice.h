#pragma once
// What the bookmark screen decides, apart from drawing: the page number the
// learner types or steps with its buttons, held within 1..page count, and the
// bookmark switch. The screen reads its buttons' keywords and hands them here.
//
// Keywords: "EXIT" closes the screen with the page shown as the choice;
// "ACT_TPP" and "ACT_TMM" step the page up and down within the count;
// "ACT_BOOKMARK" inverts the bookmark switch.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CPageChoice {
 public:
  // The page number typed into the page box. A number below 1 or above the
  // page count is refused: FALSE, and m_nPage keeps the previous page (to be
  // written back into the box). An accepted number becomes the choice.
  BOOL AcceptPageText(const CString& text);

  // A selected choice button pressed again (it goes back to normal).
  void PressSelectedChoice(const CString& keyword);

  // A button released: `actionClass` as the menu classifies `keyword`.
  // kClose when the screen closes with OK, kHandled when the keyword was
  // one of this screen's (the page box then shows m_nPage), kNotMine when the
  // prompt screen's own handling applies.
  enum Release { kNotMine, kHandled, kClose };
  Release ReleaseKeyword(int actionClass, const CString& keyword);

  // The page count as the screen prints it.
  CString PageCountText() const;

  int m_nPage = 0;
  int m_nPageCount = 0;
  int m_nChosenPage = 0;
  int m_bBookmark = 0;
};

// The state (0 normal, 4 selected) the first three buttons of the sound
// options screen start in: music, sound cues, wave sound; -1 for others.
int SoundOptionButtonState(int index, BOOL musicOn, BOOL soundOn, BOOL waveOn);
