/*
 * Runs a modeless page of buttons whose window may be smaller than its picture and scrolls over
 * it. m_nScrollX and m_nScrollY hold the content point at the window's top left: pointer positions
 * are turned into content coordinates, and drawing shifts the origin by the same amounts.
 * WindowProc looks at the timers after each message, so they run only while a button animates or
 * the cursor rests on a scroll button. A click leaves its result in m_strExitAnswer, and closing
 * is asked of the view by a posted message.
 */
#include "runtime/Dlgtmp1.h"

#include "engine/EngineApp.h"
#include <algorithm>
#include <vector>

#include "platform/base/FileSystem.h"
#include "platform/base/MessageBox.h"
#include "platform/os/Shell.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"

namespace {

// The same id as in CDlgtmp, whose OnTimer does the redrawing. A derived class needs ids other
// than 1 and 2.
constexpr UINT_PTR kButtonTimer = 1;
constexpr UINT_PTR kScrollTimer = 2;
constexpr UINT kButtonTimerMs = 160;
constexpr UINT kScrollTimerMs = 60;
// A click on a scroll button moves six lines, the first and five more.
constexpr int kExtraScrollSteps = 5;

}  // namespace

// The keywords are cut by position. "MM_HSCROLL_LEFT" without its first three characters is the
// command "HSCROLL_LEFT", and from its eighth character on the side is "LEFT".
bool IsScrollKeyword(const CString& keyword) {
  return keyword.Left(10) == "MM_HSCROLL" || keyword.Left(10) == "MM_VSCROLL";
}

CDlgtmp1::CDlgtmp1(CEngineApp* app, CWnd* view) : CDlgtmp(app), m_pView(view) {}

BOOL CDlgtmp1::CreateModeless() {
  // OnInitDialog runs inside Create, so the prompt file, the offsets and the right and bottom
  // edges must be set before this call.
  m_strExitAnswer.Empty();
  // Owned by the main window, it stays above it when the learner clicks the page.
  return Create(IDD_PROMPT_SCREEN, m_pView);
}

BOOL CDlgtmp1::OnInitDialog() {
  // Goes past CDlgtmp's version, which would size the window to the whole picture; the steps
  // needed from it are repeated below.
  CDialog::OnInitDialog();
  CRect main = MainWindowRect();
  int x = main.left + m_nOffsetX;
  int y = main.top + m_nOffsetY;
  if (GetFileAttributesA(m_strPromptFile) == INVALID_FILE_ATTRIBUTES) {
    CString text;
    text.Format("menu文件%s不能打开.", m_strPromptFile);
    AfxMessageBox(text);
    EndDialog(2);
    // m_bLoaded has not been set on this way out, which is how a derived class can tell that the
    // start failed.
    return FALSE;
  }
  m_menu.m_strProgramDir = m_strFolder;
  m_menu.SetMenuFile(m_strPromptFile);
  m_menu.ParseMenu("mainmenu");
  m_menu.m_bLoaded = 1;
  EventLog::Write("menu", {m_strPromptFile.view(), "mainmenu"});
  PlayScreenSound(m_menu.m_strExtra1);
  int slashes = m_menu.m_strExtra3.Find("//");
  if (slashes >= 0) ParseYesNo(m_menu.m_strExtra3.Mid(slashes + 2));

  // Numbers that give no window still give a window of one pixel.
  int width = std::max(1, m_nRight - m_nOffsetX);
  int height = std::max(1, m_nBottom - m_nOffsetY);
  CSize picture = m_menu.GetDimensions();
  // A picture smaller than the window has nothing to scroll.
  m_nMaxScrollX = static_cast<short>(std::max<int>(0, picture.cx - width));
  m_nMaxScrollY = static_cast<short>(std::max<int>(0, picture.cy - height));
  // A page moves three quarters of the window, so a quarter stays in sight. With a width of 500
  // and a picture of 800, the page is 375 and the furthest scroll 300.
  m_nPageX = static_cast<short>(width * 3 / 4);
  m_nPageY = static_cast<short>(height * 3 / 4);
  m_nScrollX = m_nScrollY = 0;
  m_bFirstPaint = 1;

  if (CWnd* edit = GetDlgItem(IDC_PROMPT_EDIT)) {
    if (m_bHideEdit)
      edit->ShowWindow(SW_HIDE);
    else
      edit->MoveWindow(131, 18, 170, 20);
  }
  // The template is not a visible one, so the window has to be shown here.
  SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_SHOWWINDOW);

  // Follows the sizing, because the client area stands in for a scroll area that was not set.
  if (m_rectScroll.right == 0 || m_rectScroll.bottom == 0) GetClientRect(&m_rectScroll);
  SetScrollRange(SB_HORZ, 0, m_nMaxScrollX, FALSE);
  SetScrollRange(SB_VERT, 0, m_nMaxScrollY, FALSE);
  // 1 leaves only the horizontal bar and 2 only the vertical one; values other than 0, 1 and 2
  // show both.
  switch (m_nScrollBars) {
    case 0:
      ShowScrollBar(SB_BOTH, FALSE);
      break;
    case 1:
      ShowScrollBar(SB_VERT, FALSE);
      break;
    case 2:
      ShowScrollBar(SB_HORZ, FALSE);
      break;
    default:
      ShowScrollBar(SB_BOTH, TRUE);
      break;
  }
  SetCursor(m_hCursor);
  UpdateTimers();
  return TRUE;
}

std::vector<CString> CDlgtmp1::ScrollCommandsUnderCursor(int group) {
  CPoint cursor;
  // The cursor is asked for directly, because the scroll timer has to work while the mouse stands
  // still and sends nothing.
  GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  const CPoint p = ToContent(cursor);
  std::vector<CString> commands;
  for (CMenuItem* button : m_menu.m_groups[group])
    if (button && IsScrollKeyword(button->m_strAction) && button->HitTest(p.x, p.y))
      commands.push_back(button->m_strAction.Mid(3));
  return commands;
}

void CDlgtmp1::UpdateTimers() {
  bool animates = false;
  bool scrolls = false;
  if (m_menu.m_bLoaded && GetSafeHwnd()) {
    for (int g = 0; g < m_menu.m_nGroups && g < CMMenu::kMaxGroups; ++g) {
      for (CMenuItem* button : m_menu.m_groups[g])
        animates = animates || (button && button->m_nPictureKind == 4 && button->m_nState != CMenuItem::Disabled &&
                                button->m_nState != button->m_nRestState);
      scrolls = scrolls || !ScrollCommandsUnderCursor(g).empty();
    }
  }
  // Only a change starts or stops a timer. Setting it again after each message would restart its
  // interval, and under steady traffic it might not fire at all. If SetTimer fails the flag stays
  // false and the next message tries again.
  if (animates != m_bButtonTimer) {
    if (animates) {
      m_bButtonTimer = SetTimer(kButtonTimer, kButtonTimerMs, nullptr) != 0;
    } else {
      KillTimer(kButtonTimer);
      m_bButtonTimer = false;
    }
  }
  if (scrolls != m_bScrollTimer) {
    if (scrolls) {
      m_bScrollTimer = SetTimer(kScrollTimer, kScrollTimerMs, nullptr) != 0;
    } else {
      KillTimer(kScrollTimer);
      m_bScrollTimer = false;
    }
  }
}

LRESULT CDlgtmp1::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Kept from before the dispatch, since m_hWnd may no longer name the window afterwards.
  const HWND self = m_hWnd;
  const LRESULT result = CDlgtmp::WindowProc(message, wParam, lParam);
  // A handler may have destroyed the window; destroying killed the timers.
  if (self && ::IsWindow(self) && message != WM_DESTROY && message != WM_NCDESTROY) UpdateTimers();
  return result;
}

void CDlgtmp1::RedrawButton(CMenuItem* button) {
  if (!GetSafeHwnd()) return;
  CClientDC dc(this);
  // Buttons are placed in content coordinates: one at x 350 with a scroll of 300 appears at 50 in
  // the window.
  dc.SetWindowOrg(m_nScrollX, m_nScrollY);
  button->Draw(&dc);
}

void CDlgtmp1::OnLButtonDown(UINT flags, CPoint point) {
  PressButtons(ToContent(point));
  // CDlgtmp's handler is passed over, as it would press a second time with the unscrolled point.
  CDialog::OnLButtonDown(flags, point);
}

void CDlgtmp1::OnLButtonUp(UINT flags, CPoint point) {
  bool close = false;
  ReleaseButtons(ToContent(point), [&](int, int, CMenuItem& button) {
    RunItemAction(&button);
    // Copied because ClassifyAction may load another page and replace the button it came from.
    const CString keyword = button.m_strAction;
    // Tested before the general classification, so that "EXIT&A" closes with the answer "A" while
    // a plain exit closes with an empty one.
    if (keyword.Left(5) == "EXIT&") {
      m_strExitAnswer = keyword.Mid(5);
      close = true;
      return false;
    }
    const int code = m_menu.ClassifyAction(keyword);
    if (code == ACTION_EXIT) {
      m_strExitAnswer.Empty();
      close = true;
    } else if (code == ACTION_ACT) {
      // The panel stays open. A derived class reads the keyword once this handler has returned, as
      // CDlgTSC does for pause and play.
      m_strExitAnswer = keyword;
    } else if (code == ACTION_LINK && keyword.Left(5) == "LINK_") {
      // Links are looked for under the program's folder here, whereas CDlgtmp opens the text as
      // given.
      ShellExecute(GetSafeHwnd(), "open", m_strFolder + "\\" + keyword.Mid(5), nullptr, nullptr, SW_SHOW);
    } else if (code == ACTION_LINK) {
      const CString command = keyword.Mid(3);
      ScrollByCommand(command);
      if (keyword.Mid(4, 6) == "SCROLL")
        for (int n = 0; n < kExtraScrollSteps; ++n) ScrollByCommand(command);
    } else if (code == ACTION_MENU_RELOADED) {
      m_hCursor = LoadCursor(nullptr, IDC_ARROW);
      SetCursor(m_hCursor);
      PlayScreenSound(m_menu.m_strExtra1);
      m_bFirstPaint = 1;
      Invalidate();
      UpdateWindow();
    }
    return true;
  });
  CDialog::OnLButtonUp(flags, point);
  if (!close) return;
  if (m_pView && m_pView->GetSafeHwnd())
    m_pView->PostMessage(UM_TEMPLATEACTION, 1, 0);
  else
    PostMessage(WM_CLOSE, 0, 0);
}

// CDlgtmp's handler passes the point to the buttons unchanged, so it is converted first.
void CDlgtmp1::OnMouseMove(UINT flags, CPoint point) { CDlgtmp::OnMouseMove(flags, ToContent(point)); }

void CDlgtmp1::OnPaint() {
  CPaintDC dc(this);
  dc.SetWindowOrg(m_nScrollX, m_nScrollY);
  if (!m_menu.m_bLoaded) return;
  m_menu.DrawBackground(&dc, "", m_menu.m_nBackX, m_menu.m_nBackY, 0);
  // Scrolling repaints the window, so the chosen answers and the scroll
  // buttons (which stay put on the window) are drawn on every paint.
  for (int g = 0; g < m_menu.m_nGroups && g < CMMenu::kMaxGroups; ++g)
    for (CMenuItem* button : m_menu.m_groups[g])
      if (button && (ShowsCheckedOnPaint(*button) || IsScrollKeyword(button->m_strAction))) button->Draw(&dc);
  m_bFirstPaint = 0;
}

void CDlgtmp1::OnTimer(UINT_PTR id) {
  if (!m_menu.m_bLoaded) return;
  if (id == kScrollTimer) {
    for (int g = 0; g < m_menu.m_nGroups && g < CMMenu::kMaxGroups; ++g) {
      // Scrolling moves the scroll buttons' areas: take the keywords first.
      for (const CString& command : ScrollCommandsUnderCursor(g)) ScrollByCommand(command);
    }
    // Goes straight to CDialog, as CDlgtmp's handler has nothing to do for this timer.
    CDialog::OnTimer(id);
    return;
  }
  CDlgtmp::OnTimer(id);
}

void CDlgtmp1::ScrollByCommand(const CString& command) {
  CString side = command.Mid(8);
  if (command.Left(7) == "HSCROLL") {
    // Sent, not posted: the scroll is complete on return, so repeated calls add up step by step.
    if (side == "LEFT") SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
    if (side == "RIGHT") SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
  } else if (command.Left(7) == "VSCROLL") {
    if (side == "UP") SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    if (side == "DOWN") SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  }
}

void CDlgtmp1::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  Scroll(true, code, pos);
  CDialog::OnHScroll(code, pos, bar);
}

void CDlgtmp1::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  Scroll(false, code, pos);
  CDialog::OnVScroll(code, pos, bar);
}

// One routine serves both directions because the left and right codes have the same values as up
// and down. With a step of 20 and a maximum of 300, a line down from 290 stops at 300 and gives a
// delta of 10.
void CDlgtmp1::Scroll(bool horizontal, UINT code, UINT pos) {
  short& position = horizontal ? m_nScrollX : m_nScrollY;
  const int maximum = horizontal ? m_nMaxScrollX : m_nMaxScrollY;
  const int page = horizontal ? m_nPageX : m_nPageY;
  int wanted = position;
  switch (code) {
    case SB_LINEUP:
      wanted -= m_nLineStep;
      break;
    case SB_LINEDOWN:
      wanted += m_nLineStep;
      break;
    case SB_PAGEUP:
      wanted -= page;
      break;
    case SB_PAGEDOWN:
      wanted += page;
      break;
    case SB_THUMBTRACK:
      wanted = static_cast<int>(pos);
      break;
    case SB_TOP:
      wanted = 0;
      break;
    case SB_BOTTOM:
      wanted = maximum;
      break;
    default:
      // Other codes need nothing: the thumb has already been followed while it was dragged.
      return;
  }
  wanted = std::clamp(wanted, 0, std::max(0, maximum));
  int delta = wanted - position;
  // At either end the limited position does not change, and the window is not redrawn.
  if (delta == 0) return;
  position = static_cast<short>(wanted);
  int dx = horizontal ? delta : 0;
  int dy = horizontal ? 0 : delta;
  // The pixels move against the scroll: going down by 20 shifts them up by 20.
  ScrollWindow(-dx, -dy, &m_rectScroll, &m_rectScroll);
  SetScrollPos(horizontal ? SB_HORZ : SB_VERT, wanted, TRUE);
  // The scroll buttons keep their place on the window.
  for (int g = 0; g < m_menu.m_nGroups && g < CMMenu::kMaxGroups; ++g) {
    for (CMenuItem* button : m_menu.m_groups[g]) {
      if (!button || !IsScrollKeyword(button->m_strAction)) continue;
      // Moving the button by the same delta cancels the scroll: x 350 at scroll 300 and x 360 at
      // scroll 310 are both 50 in the window.
      button->m_x += dx;
      button->m_y += dy;
      for (int i = 0; i < button->m_nPointCount && i < CMenuItem::kMaxPoints; ++i) {
        button->m_points[i].x += dx;
        button->m_points[i].y += dy;
      }
      // Comes after the position and the outline points have moved, so that the area clicked
      // agrees with the picture.
      button->MakeHitArea();
      // The page shows through its key colour: the part now under it.
      if (m_pApp && m_pApp->TransparentMenus()) button->BlendWithBackground(m_menu);
    }
  }
  // The scrolled pixels carried the scroll buttons' old pictures along.
  Invalidate(FALSE);
  // Paints at once, so each of the six steps of a click is seen.
  UpdateWindow();
}

void CDlgtmp1::OnDestroy() {
  CDialog::OnDestroy();
  m_menu.m_bLoaded = 0;
  for (int g = 0; g < CMMenu::kMaxGroups; ++g) m_menu.ClearGroup(g);
  if (m_bButtonTimer) KillTimer(kButtonTimer);
  if (m_bScrollTimer) KillTimer(kScrollTimer);
  // UpdateTimers trusts these flags, so left set they would keep a window created again from
  // starting its timers.
  m_bButtonTimer = m_bScrollTimer = false;
}
