/*
 * Shows a page of picture buttons over the main window and turns clicks on them into answers,
 * sound switching, links, page changes or the end of the dialog. OnInitDialog reads the page into
 * m_menu, sizes the window to the picture and starts the timer; m_strPromptFile has to be set
 * before that. m_nInitStage records how far it got, and the key handlers and OnDestroy depend on
 * it. Pointer events go to a button controller through a short-lived Buttons host, which redraws,
 * plays sounds and changes the cursor for it. A release ends in PerformButton, which records the
 * answer before it acts on the keyword.
 */
#include "runtime/Dlgtmp.h"

#include <cstring>

#include "engine/EngineApp.h"
#include "engine/ScriptAnswers.h"
#include "platform/base/Clock.h"
#include "platform/base/MessageBox.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/media/SystemWave.h"
#include "platform/os/Shell.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/controls/DataExchange.h"
#include "platform/ui/controls/DialogTemplate.h"
#include "runtime/CueSound.h"

namespace {

constexpr UINT_PTR kButtonTimer = 1;
constexpr UINT kButtonTimerMs = 160;
// Keys that reach the screen sooner after it opened are dropped: the key
// that opened it must not also answer it.
constexpr DWORD kKeyGraceMs = 200;
constexpr int kEditMaxChars = 128;

}  // namespace

bool ShowsCheckedOnPaint(const CMenuItem& button) {
  return button.m_nState == CMenuItem::Checked && (button.IsChoice() || button.m_strCaption == CString("\x05"));
}

// The program's own id stands for the system's hand, so ShowHand can load it like a resource of
// the program.
void RegisterHandCursor() { RegisterCursorResource(IDC_PROMPT_HAND, IDC_HAND); }

void RegisterPromptScreenTemplate() {
  // Each constructor calls this, so a template already there is left alone.
  if (FindDialogTemplate(IDD_PROMPT_SCREEN)) return;
  RegisterDialogTemplate(IDD_PROMPT_SCREEN, DialogTemplateBuilder(0, 0, 187, 103, WS_POPUP)
                                                .Font(10, "System")
                                                .Edit(IDC_PROMPT_EDIT, 20, 10, 115, 12)
                                                .Build());
}

CDlgtmp::CDlgtmp(CEngineApp* app, CWnd* parent) : CDialog(IDD_PROMPT_SCREEN, parent), m_menu(app), m_pApp(app) {
  // CDialog was given only the template's id, so the template must be registered before a window
  // is created from it.
  RegisterPromptScreenTemplate();
  RegisterHandCursor();
  if (m_pApp) m_strFolder = m_pApp->m_strWorkDir;
  m_strDefaultSound = m_strFolder + "\\menuwav\\default1.wav";
  m_brush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  m_hCursor = LoadCursor(nullptr, IDC_ARROW);
}

CDlgtmp::~CDlgtmp() = default;

CRect CDlgtmp::MainWindowRect() const {
  CWnd* main = m_pMainWnd;
  if (!main) {
    CWinApp* winApp = AfxGetApp();
    main = winApp ? winApp->m_pMainWnd : nullptr;
  }
  CRect rect(0, 0, 0, 0);
  if (main && main->GetSafeHwnd()) main->GetWindowRect(&rect);
  return rect;
}

BOOL CDlgtmp::OnInitDialog() {
  CDialog::OnInitDialog();
  // Taken before the page is loaded: the grace time for keys counts from here, not from the end of
  // loading.
  m_dwOpenTick = GetTickCount();
  CRect main = MainWindowRect();
  int x = main.left + m_nOffsetX;
  int y = main.top + m_nOffsetY;
  if (y == 0) y = 1;

  // The stages matter in two places: keys are accepted only at 7, and OnDestroy clears the menu
  // and the timer only above 3.
  m_nInitStage = 1;
  if (!ProgramFileExists(m_strPromptFile)) {
    CString text;
    text.Format("文件%s不能打开.", m_strPromptFile);
    AfxMessageBox(text);
    EndDialog(2);
    return FALSE;
  }
  m_nInitStage = 2;
  // Folder and file are set before ParseMenu, which is given only the name of the menu to read.
  m_menu.m_strProgramDir = m_strFolder;
  m_menu.SetMenuFile(m_strPromptFile);
  m_nInitStage = 3;
  m_menu.ParseMenu("mainmenu");
  m_menu.m_bLoaded = 1;
  EventLog::Write("menu", {m_strPromptFile.view(), "mainmenu"});

  CString back = m_menu.m_strBackBmp;
  // The picture may lie there as a jpg instead of the named file: "back.bmp" loses its last three
  // letters and becomes "back.jpg". A name shorter than three characters is kept as it is.
  CString jpg = back.GetLength() >= 3 ? back.Left(back.GetLength() - 3) + "jpg" : back;
  // A screen without a picture has no size: it cannot be shown.
  if ((!ProgramFileExists(back) && !ProgramFileExists(jpg)) || m_menu.GetDimensions().cx <= 0) {
    CString text;
    text.Format("文件%s不能打开.", back);
    AfxMessageBox(text);
    EndDialog(2);
    return FALSE;
  }
  m_nInitStage = 4;
  m_nInitStage = 5;
  const CString& screenText = m_menu.m_strExtra3;
  int slashes = screenText.Find("//");
  // A page can set answers just by opening: of "text//$YESNO=1" the part "$YESNO=1" is handed on.
  if (!screenText.IsEmpty() && slashes >= 0) ParseYesNo(screenText.Mid(slashes + 2));

  m_nInitStage = 6;
  CSize size = m_menu.GetDimensions();
  SetWindowPos(nullptr, x, y, size.cx, size.cy, SWP_NOZORDER);

  CWnd* edit = GetDlgItem(IDC_PROMPT_EDIT);
  if (edit) {
    if (m_bHideEdit) {
      edit->ShowWindow(SW_HIDE);
    } else {
      edit->MoveWindow(131, 18, 170, 20);
      m_bEditShown = 1;
    }
  }
  if (m_bHideEdit) m_brush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));

  PlayScreenSound(m_menu.m_strExtra1);
  SetCursor(m_hCursor);
  m_bTimer = SetTimer(kButtonTimer, kButtonTimerMs, nullptr) != 0;
  // Reached only when everything above worked; from here on keys count, once the grace time is
  // over.
  m_nInitStage = 7;
  return TRUE;
}

void CDlgtmp::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_PROMPT_EDIT, m_strEdit);
  // Must follow the exchange of the same control, since it checks the text that line has just
  // fetched.
  DDV_MaxChars(dx, m_strEdit, kEditMaxChars);
}

// Draws at once through a client context, without waiting for a paint. CDlgtmp1 overrides it to
// allow for scrolling.
void CDlgtmp::RedrawButton(CMenuItem* button) {
  if (!GetSafeHwnd()) return;
  CClientDC dc(this);
  button->Draw(&dc);
}

// ---- pointer -----------------------------------------------------------------

// The screen around its buttons' changes of state.
class CDlgtmp::Buttons : public ButtonHost {
 public:
  explicit Buttons(CDlgtmp& dlg) : m_dlg(dlg) {}
  void RedrawButton(CMenuItem& b) override { m_dlg.RedrawButton(&b); }
  void PressSound(CMenuItem& b) override { Play(b.m_strPressSound); }
  void HoverSound(CMenuItem& b) override { Play(b.m_strHoverSound); }
  void ShowHand(bool hand, bool) override {
    // Kept in m_hCursor as well as set, because OnSetCursor puts the kept cursor back with each
    // mouse message.
    m_dlg.m_hCursor = LoadCursor(nullptr, hand ? MAKEINTRESOURCE(IDC_PROMPT_HAND) : IDC_ARROW);
    SetCursor(m_dlg.m_hCursor);
  }
  void UncheckedByPress(CMenuItem& b) override { m_dlg.OnChoiceUnchecked(b); }
  CButtonController Controller() { return CButtonController(m_dlg.m_menu, *this, ButtonRules::kPromptScreen); }

 private:
  void Play(const CString& name) {
    // A button that names no sound stays silent: the empty name stops here and does not reach
    // PlayScreenSound, which carries a default sound.
    if (!name.IsEmpty() && m_dlg.m_pApp && m_dlg.m_pApp->m_bSoundOn) m_dlg.PlayScreenSound(name);
  }
  CDlgtmp& m_dlg;
};

// Takes the same two steps as a released "ACT_" button, but cannot close the screen, open a link
// or change the page.
void CDlgtmp::OnChoiceUnchecked(CMenuItem& button) {
  RunItemAction(&button);
  DoSoundControl(button.m_strAction);
}

void CDlgtmp::PressButtons(CPoint point) {
  // Host and controller last for this one event, so whatever must survive until the release has to
  // be kept in the menu's buttons or in the dialog.
  Buttons host(*this);
  host.Controller().Press(point.x, point.y);
}

void CDlgtmp::HoverButtons(CPoint point) {
  Buttons host(*this);
  host.Controller().Move(point.x, point.y);
}

bool CDlgtmp::ReleaseButtons(CPoint point, const CButtonController::Perform& perform) {
  Buttons host(*this);
  return host.Controller().Release(point.x, point.y, perform);
}

void CDlgtmp::OnLButtonDown(UINT flags, CPoint point) {
  PressButtons(point);
  CDialog::OnLButtonDown(flags, point);
}

bool CDlgtmp::PerformButton(CMenuItem& button) {
  // Comes before the keyword is acted on, while the button and its note still exist.
  RunItemAction(&button);
  // The keyword is copied: naming another menu replaces every button.
  const CString keyword = button.m_strAction;
  // This call can itself load another page. After ACTION_MENU_RELOADED the button reference must
  // not be used any more.
  const int code = m_menu.ClassifyAction(keyword);
  if (code == ACTION_EXIT) return true;
  if (code == ACTION_ACT) {
    DoSoundControl(keyword);
  } else if (code == ACTION_LINK) {
    // The text after the prefix is opened as it stands: "LINK_help.txt" opens "help.txt". Other
    // keywords of this class do nothing on this screen.
    if (keyword.Left(5) == "LINK_") ShellExecute(GetSafeHwnd(), "open", keyword.Mid(5), nullptr, nullptr, SW_SHOW);
  } else if (code == ACTION_MENU_RELOADED) {
    // The hand may still be showing for a button of the page that has gone.
    m_hCursor = LoadCursor(nullptr, IDC_ARROW);
    SetCursor(m_hCursor);
    PlayScreenSound(m_menu.m_strExtra1);
    Invalidate();
  }
  return false;
}

void CDlgtmp::OnLButtonUp(UINT flags, CPoint point) {
  bool exit = false;
  ReleaseButtons(point, [&](int, int, CMenuItem& button) {
    exit = PerformButton(button);
    return true;
  });
  CDialog::OnLButtonUp(flags, point);
  // Closing waits until the controller and the base handler are done, as neither should work on a
  // dialog that is already ending.
  if (exit) OnOK();
}

void CDlgtmp::OnMouseMove(UINT flags, CPoint point) {
  HoverButtons(point);
  CDialog::OnMouseMove(flags, point);
}

BOOL CDlgtmp::OnSetCursor(CWnd*, UINT, UINT) {
  SetCursor(m_hCursor);
  // TRUE ends the handling here; otherwise Windows would put the window class's cursor back.
  return TRUE;
}

// ---- drawing and timer -------------------------------------------------------

BOOL CDlgtmp::OnEraseBkgnd(CDC*) { return TRUE; }

void CDlgtmp::OnPaint() {
  // Made before the test, because its constructor validates the window. Returning without it would
  // bring WM_PAINT again and again.
  CPaintDC dc(this);
  if (!m_menu.m_bLoaded) return;
  m_menu.DrawBackground(&dc, "", m_menu.m_nBackX, m_menu.m_nBackY, 0);
  // A chosen answer keeps its checked look however often the screen is painted.
  for (int g = 0; g < m_menu.m_nGroups && g < CMMenu::kMaxGroups; ++g)
    for (CMenuItem* button : m_menu.m_groups[g])
      if (button && ShowsCheckedOnPaint(*button)) button->Draw(&dc);
}

void CDlgtmp::OnTimer(UINT_PTR id) {
  // A tick that arrives after OnDestroy has cleared the groups finds nothing to do.
  if (!m_menu.m_bLoaded) return;
  if (id == kButtonTimer) {
    for (int g = 0; g < m_menu.m_nGroups && g < CMMenu::kMaxGroups; ++g)
      for (CMenuItem* button : m_menu.m_groups[g])
        if (button && button->m_nPictureKind == 4 && button->m_nState != CMenuItem::Disabled &&
            button->m_nState != button->m_nRestState)
          RedrawButton(button);
  }
  CDialog::OnTimer(id);
}

// ---- keys --------------------------------------------------------------------

BOOL CDlgtmp::PreTranslateMessage(MSG* msg) {
  CWnd* edit = GetDlgItem(IDC_PROMPT_EDIT);
  bool mine = msg->hwnd == GetSafeHwnd() || (edit && msg->hwnd == edit->GetSafeHwnd());
  if (msg->message == WM_KEYDOWN && mine) {
    // Works ahead of the dialog's own key handling, where Enter and Escape would close the screen.
    // A key 150 ms after opening is swallowed, one after 250 ms goes through.
    if (m_nInitStage != 7 || GetTickCount() - m_dwOpenTick < kKeyGraceMs) return TRUE;  // dropped
    if (msg->wParam == VK_ESCAPE) m_bEscape = 1;
  }
  return CDialog::PreTranslateMessage(msg);
}

void CDlgtmp::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // The same test once more, for a key that reaches the window without passing
  // PreTranslateMessage.
  if (m_nInitStage != 7 || GetTickCount() - m_dwOpenTick < kKeyGraceMs) return;
  if (key == VK_ESCAPE) m_bEscape = 1;
  CDialog::OnKeyDown(key, repeat, flags);
}

HBRUSH CDlgtmp::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (m_bHideEdit) return m_brush;
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

void CDlgtmp::OnDestroy() {
  CDialog::OnDestroy();
  if (m_nInitStage > 3) {
    // Cleared before the groups, so that paint and timer handlers stop using the buttons first.
    m_menu.m_bLoaded = 0;
    for (int g = 0; g < CMMenu::kMaxGroups; ++g) m_menu.ClearGroup(g);
    if (m_bTimer) KillTimer(kButtonTimer);
    m_bTimer = false;
  }
}

// ---- answers and sounds --------------------------------------------------------

void CDlgtmp::ParseYesNo(const CString& text) {
  if (m_pApp) m_pApp->ParseAssignments(text);
  CString value;
  // Text without "$YESNO=" leaves the earlier result standing.
  if (FindScriptValue(text, "$YESNO=", value)) m_strResult = value;
}

void CDlgtmp::RunItemAction(CMenuItem* button) {
  int slashes = button->m_strNote.Find("//");
  if (slashes < 0) return;
  CString s = button->m_strNote.Mid(slashes + 2);
  ParseYesNo(s);
  CString value;
  FindScriptValue(s, "$Ans=", value);
  // Called even if the note has no "$Ans=". The button's kind and present state go along with the
  // value, so the state must be up to date before this runs.
  if (m_pApp) ApplyChoiceAnswer(m_pApp->m_strAnswer, button->m_nPictureKind, button->m_nState, value);
}

void CDlgtmp::DoSoundControl(const CString& keyword) {
  BYTE* music = m_switches.pMusicOn;
  BYTE* wave = m_switches.pWaveOn;
  if (keyword == "ACT_MIDICTRL") {
    // Music is dealt with alone and returns; the wave and sound switches below are not looked at.
    if (!music) return;
    *music = !*music;
    if (m_switches.playMusic) m_switches.playMusic(*music != 0);
    return;
  }
  if (keyword == "ACT_RWAVCTRL" && wave) *wave = !*wave;
  if (wave && !*wave && m_pApp) m_pApp->PlayMediaFile("");
  if (keyword == "ACT_SWAVCTRL" && m_pApp) m_pApp->m_bSoundOn = !m_pApp->m_bSoundOn;
  // A null name stops the sound now playing. Any keyword but the music one gets here, so a switch
  // that is already off silences again.
  if ((wave && !*wave) || (m_pApp && !m_pApp->m_bSoundOn)) sndPlaySound(nullptr, SND_ASYNC);
}

void CDlgtmp::PlayScreenSound(const CString& name) {
  CueSoundRules rules;
  rules.defaultSound = m_strDefaultSound;
  rules.soundSwitch = CueSoundRules::Switch::Before;
  PlayCueSound(m_pApp, name, rules);
}
