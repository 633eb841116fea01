/*
 * Keeps a page choice and a bookmark flag for a dialog, and separately turns sound switches into
 * button states. Typed text and released keywords both leave m_nPage and m_nChosenPage equal, so
 * either path can follow the other.
 */
#include "runtime/panels/PageChoice.h"

#include "media/menu/MMenu.h"
#include "platform/base/Numbers.h"

BOOL CPageChoice::AcceptPageText(const CString& text) {
  // Text without a leading number gives 0, which the lower bound refuses; "12abc" counts as 12.
  const int page = atoi(text);
  if (page < 1 || page > m_nPageCount) return FALSE;
  m_nPage = page;
  m_nChosenPage = page;
  return TRUE;
}

void CPageChoice::PressSelectedChoice(const CString& keyword) {
  if (keyword == "ACT_BOOKMARK") m_bBookmark = !m_bBookmark;
}

CPageChoice::Release CPageChoice::ReleaseKeyword(int actionClass, const CString& keyword) {
  if (actionClass == ACTION_EXIT) {
    m_nChosenPage = m_nPage;
    return kClose;
  }
  if (actionClass != ACTION_ACT) return kNotMine;
  // Steps start from the page shown: on page 5 of 5, "ACT_TPP" leaves 5.
  m_nChosenPage = m_nPage;
  if (keyword == "ACT_TPP") {
    if (m_nChosenPage < m_nPageCount) ++m_nChosenPage;
  } else if (keyword == "ACT_TMM") {
    if (m_nChosenPage > 1) --m_nChosenPage;
  } else if (keyword == "ACT_BOOKMARK") {
    m_bBookmark = !m_bBookmark;
  }
  m_nPage = m_nChosenPage;
  return kHandled;
}

CString CPageChoice::PageCountText() const {
  CString text;
  text.Format("%d", m_nPageCount);
  return text;
}

int SoundOptionButtonState(int index, BOOL musicOn, BOOL soundOn, BOOL waveOn) {
  switch (index) {
    case 0:
      return musicOn ? 4 : 0;
    case 1:
      return soundOn ? 4 : 0;
    case 2:
      return waveOn ? 4 : 0;
    default:
      return -1;
  }
}
