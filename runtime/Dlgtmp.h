#pragma once
// The prompt screen: a menu page read from a prompt file ("mainmenu" of it),
// shown modally as a borderless window of the size of its background picture,
// its picture buttons answering the pointer. A click records an answer
// ("$Ans=" and "$YESNO=" in the text after "//" of a button's note), flips a
// sound switch ("ACT_..."), opens a link ("LINK_..."), switches to another
// menu of the same file, or ends the screen ("EXIT").

#include <functional>

#include "media/menu/ButtonController.h"
#include "media/menu/MMenu.h"
#include "platform/base/CString.h"
#include "platform/ui/controls/Dialog.h"

class CEngineApp;

// The dialog template of prompt screens.
constexpr UINT IDD_PROMPT_SCREEN = 130;
constexpr UINT IDC_PROMPT_EDIT = 1000;
// The pointer shown over a button.
constexpr UINT IDC_PROMPT_HAND = 133;

// The music and wave switches live with the application object; the screen
// reaches them through this (a null switch stays untouched).
struct PromptSoundSwitches {
  BYTE* pMusicOn = nullptr;
  BYTE* pWaveOn = nullptr;
  // Starts a randomly chosen background piece (on) or ends the music (off).
  std::function<void(bool on)> playMusic;
};

class CDlgtmp : public CDialog {
 public:
  // `app` gives the folders, the answer string and the sound switch; it may
  // be null (no folder, nothing recorded).
  explicit CDlgtmp(CEngineApp* app, CWnd* parent = nullptr);
  ~CDlgtmp() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  void PlayScreenSound(const CString& name);
  void RunItemAction(CMenuItem* button);
  void ParseYesNo(const CString& text);
  void DoSoundControl(const CString& keyword);

  CString m_strFolder;
  CString m_strPromptFile;
  CString m_strDefaultSound;
  CMMenu m_menu;
  int m_nOffsetX = 0;
  int m_nOffsetY = 0;
  CEngineApp* m_pApp = nullptr;
  HBRUSH m_brush = nullptr;
  HCURSOR m_hCursor = nullptr;
  CString m_strResult;
  BOOL m_bHideEdit = 1;
  BOOL m_bEditShown = 0;
  BOOL m_bEscape = 0;
  DWORD m_dwOpenTick = 0;
  int m_nInitStage = 0;
  CString m_strEdit;

  PromptSoundSwitches m_switches;
  // The main window the offsets count from; null: AfxGetApp's main window,
  // and without one the screen's top-left corner.
  CWnd* m_pMainWnd = nullptr;

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void OnTimer(UINT_PTR id) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  void OnDestroy() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  virtual void RedrawButton(CMenuItem* button);
  // The buttons under a point (content coordinates), through the prompt
  // screens' rules of the button controller.
  void PressButtons(CPoint point);
  void HoverButtons(CPoint point);
  bool ReleaseButtons(CPoint point, const CButtonController::Perform& perform);
  // A press unchecked a chosen answer: the modal screen takes it back at once.
  virtual void OnChoiceUnchecked(CMenuItem& button);
  // What a released button does: its answers, then its keyword; true when
  // the screen is to close with OK.
  virtual bool PerformButton(CMenuItem& button);
  CRect MainWindowRect() const;
  bool m_bTimer = false;

 private:
  class Buttons;
};

// Whether the paint draws the button: a chosen answer keeps its checked look.
bool ShowsCheckedOnPaint(const CMenuItem& button);
// Registers the program's hand cursor, resource IDC_PROMPT_HAND (once is enough).
void RegisterHandCursor();

// Registers the prompt screens' dialog template (once).
void RegisterPromptScreenTemplate();
