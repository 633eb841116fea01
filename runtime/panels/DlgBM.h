#pragma once
// The bookmark screen: a prompt screen that chooses a page of a page list
// and sets or clears the bookmark. The caller sets m_nPageCount,
// m_nChosenPage and m_bBookmark, runs it and, after IDOK, reads
// m_nChosenPage and m_bBookmark.
//
// Its prompt file's first group holds the bookmark switch as its third
// button ("ACT_BOOKMARK", a toggle shown selected while there is no
// bookmark); "ACT_TPP" and "ACT_TMM" step the page, "EXIT" takes it. The
// page count is printed at (73, 43), the page box stands at (55, 86).

#include "runtime/panels/PageChoice.h"
#include "runtime/panels/PanelScreen.h"

class CDlgBM : public CPanelScreen, public CPageChoice {
 public:
  explicit CDlgBM(CEngineApp* app, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  // The page box changed: a page out of 1..count (or no number) is refused
  // and the previous page written back.
  void OnEditChange();

 protected:
  void OnChoiceUnchecked(CMenuItem& button) override;
  bool PerformButton(CMenuItem& button) override;
  void OnPaint() override;

  DECLARE_MESSAGE_MAP()

 private:
  void ShowPage();
  bool m_bWritingPage = false;
};
