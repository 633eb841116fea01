// The message box window: drawn by the layer into its own surface, run in a
// modal loop that keeps the program's timers and messages going.

#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Encoding.h"
#include "platform/ui/BoxText.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/WindowSurface.h"
#include "platform/ui/Wnd.h"

namespace {

// A message box is measured, placed, painted and answered here. ShowMessageBox moves the call to
// the UI thread, settles owner and title, disables the other windows if there is no owner, and
// calls Run on a box that lives on its stack. Run creates the window and stays in a modal loop
// until a click, key, timer, close or posted answer reaches Answer, which ends the loop with the
// result. The script settings are shared by all boxes and are read as a box opens, while g_openBox
// points to the innermost open one so that it can be answered from outside.
constexpr UINT kAnswerMessage = WM_USER + 0x7F00;  // private: answer the box now
constexpr UINT_PTR kDefaultTimer = 0x4D42;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 10;
constexpr int kPadding = 20;
constexpr int kScreenMargin = 40;  // the least room a wrapped box leaves at each side of the screen
// The flat look of the layer's own windows: a light face, dark text, and the
// default answer as the one filled button.
constexpr std::uint32_t kBoxFace = 0xFAFAFA;
constexpr std::uint32_t kBoxText = 0x2E3436;
constexpr std::uint32_t kButtonFace = 0xEDEDED;
constexpr std::uint32_t kButtonLine = 0xC0BFBC;
constexpr std::uint32_t kDefaultFace = 0x26867B;
constexpr std::uint32_t kDefaultLine = 0x1F6F66;

// The rectangle stays empty until Run lays the box out; painting and mouse hits both use it, so
// what is drawn is what can be clicked.
struct BoxButton {
  int answer;
  const char* label;
  CRect rect;  // client coordinates
};

// Settings for running without a user. A queued answer goes before the automatic default, and each
// box takes one from the front of the queue.
struct BoxScript {
  bool autoDefault = false;
  bool echo = false;
  UINT defaultDelay = 2000;
  std::vector<int> queuedAnswers;
};
BoxScript& Script() {
  static BoxScript s;
  return s;
}

// Names an answer for the event log; 0 or any value outside these four is written as NONE.
const char* AnswerName(int answer) {
  switch (answer) {
    case IDOK: return "OK";
    case IDCANCEL: return "CANCEL";
    case IDYES: return "YES";
    case IDNO: return "NO";
    default: return "NONE";
  }
}

// A window class used for one Run: the constructor picks the buttons, Run computes the layout, and
// the handlers do no more than change highlight state or call Answer.
class CMessageBoxWnd : public CWnd {
 public:
  CMessageBoxWnd(CString text, CString caption, UINT type) : m_text(std::move(text)), m_caption(std::move(caption)), m_type(type) {
    switch (type & MB_TYPEMASK) {
      case MB_OKCANCEL:
        m_buttons = {{IDOK, "确定", {}}, {IDCANCEL, "取消", {}}};
        break;
      case MB_YESNO:
        m_buttons = {{IDYES, "是(&Y)", {}}, {IDNO, "否(&N)", {}}};
        break;
      case MB_YESNOCANCEL:
        m_buttons = {{IDYES, "是(&Y)", {}}, {IDNO, "否(&N)", {}}, {IDCANCEL, "取消", {}}};
        break;
      default:
        m_buttons = {{IDOK, "确定", {}}};
        break;
    }
    // The default button's index sits in the second hex digit group of the type: MB_DEFBUTTON2 is
    // 0x100 and gives 1. An index beyond the buttons, such as the third of two, falls back to the
    // first.
    size_t def = (type & MB_DEFMASK) >> 8;
    m_default = def < m_buttons.size() ? static_cast<int>(def) : 0;
  }

  // The answer a box takes when it is closed or escaped.
  int CancelAnswer() const {
    for (auto& b : m_buttons) {
      if (b.answer == IDCANCEL) return IDCANCEL;
    }
    // A lone button counts as cancel, so an OK box can be escaped. A Yes/No box gives 0, meaning
    // that closing or Escape does nothing and a choice must be made.
    return m_buttons.size() == 1 ? m_buttons[0].answer : 0;
  }
  int DefaultAnswer() const { return m_buttons[static_cast<size_t>(m_default)].answer; }

  int Run(HWND owner) {
    bool icon = (m_type & MB_ICONMASK) != 0;
    // A long text (a path deep in the learner's folders) wraps, so that the
    // box and all of its text stay on the screen.
    const CRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // On a screen 1024 wide this leaves 898 pixels for text, or 854 beside an icon.
    const int wrapWidth = screen.Width() - 2 * kScreenMargin - 6 - 2 * kPadding - (icon ? 32 + 12 : 0);
    CSize textSize = MeasureBoxText(m_text, false, wrapWidth);
    // Measured again without a limit to learn whether wrapping took place; OnPaint passes the flag
    // on, so the text is drawn with the breaks it was measured with.
    m_wrapped = MeasureBoxText(m_text).cx > wrapWidth;
    int contentWidth = textSize.cx + (icon ? 32 + 12 : 0);
    int buttonsWidth = static_cast<int>(m_buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    // For one OK button and text of 200 by 16 without an icon, the client area is 240 by 96 and
    // the window 246 by 120. The button then starts at (144,56).
    int clientWidth = std::max({contentWidth, buttonsWidth, 200}) + 2 * kPadding;
    int clientHeight = std::max(textSize.cy, icon ? 32 : 0) + 2 * kPadding + kButtonHeight + 14;
    int width = clientWidth + 6;
    int height = clientHeight + 6 + 18;
    CRect area = screen;
    if (::IsWindow(owner) && ::IsWindowVisible(owner) && !::IsIconic(owner)) ::GetWindowRect(owner, &area);
    // Centred on a visible owner, otherwise on the screen, then pushed back onto it. The inner max
    // keeps the upper bound from falling below 0 when the box is larger than the screen.
    int x = std::clamp(area.left + (area.Width() - width) / 2, 0, std::max(0, screen.right - width));
    int y = std::clamp(area.top + (area.Height() - height) / 2, 0, std::max(0, screen.bottom - height));
    // The buttons at the bottom right, as the desktop's dialogs place them.
    int bx = clientWidth - kPadding + 4 - buttonsWidth;
    int by = clientHeight - 14 - kButtonHeight;
    for (auto& b : m_buttons) {
      b.rect = CRect(bx, by, bx + kButtonWidth, by + kButtonHeight);
      bx += kButtonWidth + kButtonGap;
    }
    // Text shorter than the icon is centred against it: 16 pixels of text beside the 32 of the
    // icon start at 28, not 20.
    int textTop = kPadding + std::max(0, (icon ? 32 : 0) - textSize.cy) / 2;
    m_textRect = CRect(kPadding + (icon ? 44 : 0), textTop, clientWidth - kPadding, textTop + textSize.cy);
    if (!CreateEx(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)),
                  m_caption, WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, width, height, owner, nullptr)) {
      return 0;
    }
    ShowWindow(SW_SHOW);
    SetFocus();
    if (!Script().queuedAnswers.empty()) {
      // Posted, not answered directly, because Answer has no effect until the modal loop is
      // running.
      PostMessage(kAnswerMessage, static_cast<WPARAM>(Script().queuedAnswers.front()));
      Script().queuedAnswers.erase(Script().queuedAnswers.begin());
    } else if (Script().autoDefault) {
      SetTimer(kDefaultTimer, Script().defaultDelay, nullptr);
    }
    int result = RunModalLoop();
    // After a quit there is no answer from the user, so the cancel answer is used, or the default
    // one where a box cannot be cancelled. The caller still gets an answer the box offers.
    if (result == -1) result = CancelAnswer() ? CancelAnswer() : DefaultAnswer();  // ended by a quit
    EventLog::Write("box", {m_text.view(), m_caption.view(), AnswerName(result)});
    DestroyWindow();
    return result;
  }

  // Answers outside a running loop are ignored, so a late timer or a second key cannot replace the
  // first answer.
  void Answer(int answer) {
    if (ContinueModal()) EndModalLoop(answer);
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kAnswerMessage) {
      Answer(static_cast<int>(wParam));
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

  void OnPaint() override {
    CRect paint;
    WindowBeginPaint(m_hWnd, &paint, nullptr, nullptr);
    WindowDrawTarget target;
    if (GetWindowDrawTarget(m_hWnd, false, &target)) {
      // Held for the whole drawing, so that no other holder of the lock sees the surface half
      // painted.
      std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
      Surface& s = *target.surface;
      // Takes client coordinates, shifts them to the surface and clips them before touching
      // pixels; without the clip, rows could be written outside the window's part of the surface.
      auto fill = [&](CRect r, std::uint32_t px) {
        r.OffsetRect(target.origin.x, target.origin.y);
        if (!r.IntersectRect(r, target.clip)) return;
        for (int y = r.top; y < r.bottom; ++y) std::fill(s.Row(y) + r.left, s.Row(y) + r.right, px);
      };
      fill(CRect(0, 0, target.clip.Width(), target.clip.Height()), kBoxFace);
      DrawIcon(fill);
      DrawBoxText(s, target.origin, target.clip, m_textRect, m_text, kBoxText, false, m_wrapped);
      for (size_t i = 0; i < m_buttons.size(); ++i) {
        const CRect& r = m_buttons[i].rect;
        bool isDefault = static_cast<int>(i) == m_default;
        bool pressed = static_cast<int>(i) == m_pressed;
        // Rounded by its cut corners; a pressed button darkens.
        std::uint32_t line = isDefault ? kDefaultLine : kButtonLine;
        std::uint32_t face = isDefault ? (pressed ? kDefaultLine : kDefaultFace) : (pressed ? 0xDADADA : kButtonFace);
        // Three overlapping rectangles leave out the corner pixels: the top row starts 2 pixels
        // in, the next 1, and the rest are full width. The two face fills repeat this one pixel
        // further in, leaving the line as an outline.
        fill(CRect(r.left + 2, r.top, r.right - 2, r.bottom), line);
        fill(CRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1), line);
        fill(CRect(r.left, r.top + 2, r.right, r.bottom - 2), line);
        fill(CRect(r.left + 2, r.top + 1, r.right - 2, r.bottom - 1), face);
        fill(CRect(r.left + 1, r.top + 2, r.right - 1, r.bottom - 2), face);
        CSize label = MeasureBoxText(m_buttons[i].label, true);
        CRect lr(r.left + (r.Width() - label.cx) / 2, r.top + (r.Height() - label.cy) / 2, r.right, r.bottom);
        DrawBoxText(s, target.origin, target.clip, lr, m_buttons[i].label, isDefault ? 0xFFFFFF : kBoxText, true);
      }
      s.MarkDirty();
    }
    // Ends the paint even when no draw target was available, to match the begin call above.
    WindowEndPaint(m_hWnd);
  }

  void OnLButtonDown(UINT, CPoint point) override {
    for (size_t i = 0; i < m_buttons.size(); ++i) {
      if (m_buttons[i].rect.PtInRect(point)) m_pressed = static_cast<int>(i);
    }
    Invalidate(FALSE);
  }

  void OnLButtonUp(UINT, CPoint point) override {
    // The index is saved before it is reset, and the button answers only if the release falls on
    // the one that was pressed. Sliding off before letting go therefore cancels the click.
    int pressed = m_pressed;
    m_pressed = -1;
    Invalidate(FALSE);
    if (pressed >= 0 && m_buttons[static_cast<size_t>(pressed)].rect.PtInRect(point))
      Answer(m_buttons[static_cast<size_t>(pressed)].answer);
  }

  void OnKeyDown(UINT key, UINT, UINT) override {
    if (key == VK_RETURN || key == VK_SPACE) Answer(DefaultAnswer());
    if (key == VK_ESCAPE && CancelAnswer()) Answer(CancelAnswer());
    if (key == VK_TAB || key == VK_RIGHT || key == VK_LEFT) {
      int n = static_cast<int>(m_buttons.size());
      // Left adds n - 1 instead of subtracting 1, which keeps the remainder from going negative:
      // with three buttons, 0 becomes 2. Moving the highlight also changes what Enter and the
      // automatic timer answer.
      m_default = (m_default + (key == VK_LEFT ? n - 1 : 1)) % n;
      Invalidate(FALSE);
    }
    for (auto& b : m_buttons) {
      if ((key == 'Y' && b.answer == IDYES) || (key == 'N' && b.answer == IDNO)) Answer(b.answer);
    }
  }

  void OnClose() override {
    if (CancelAnswer()) Answer(CancelAnswer());
  }

  void OnTimer(UINT_PTR id) override {
    if (id == kDefaultTimer) {
      KillTimer(id);
      Answer(DefaultAnswer());
    }
  }

 private:
  template <class Fill>
  void DrawIcon(Fill& fill) {
    UINT icon = m_type & MB_ICONMASK;
    if (!icon) return;
    std::uint32_t colour = icon == MB_ICONERROR ? 0xD00000 : icon == MB_ICONWARNING ? 0xF0C000 : 0x0050D0;
    const int cx = 16 + 16, cy = 16 + 16;
    for (int dy = -15; dy <= 15; ++dy) {
      // Half the width of one row. The warning triangle grows from 0 at the top to 15 at the
      // bottom; the other icons are a circle of radius 15, so the row 9 pixels from the centre
      // reaches 12 to each side.
      int half = icon == MB_ICONWARNING ? (dy + 15) / 2 : static_cast<int>(std::sqrt(225.0 - dy * dy));
      fill(CRect(cx - half, cy + dy, cx + half + 1, cy + dy + 1), colour);
    }
    // The mark inside: "!" for warnings, "i" for information, "?" and "x" as a bar and dot.
    std::uint32_t mark = icon == MB_ICONWARNING ? 0x000000 : 0xFFFFFF;
    if (icon == MB_ICONERROR) {
      for (int d = -6; d <= 6; ++d) {
        fill(CRect(cx + d - 1, cy + d, cx + d + 2, cy + d + 1), mark);
        fill(CRect(cx - d - 1, cy + d, cx - d + 2, cy + d + 1), mark);
      }
    } else {
      bool dotFirst = icon == MB_ICONINFORMATION;
      fill(CRect(cx - 2, dotFirst ? cy - 2 : cy - 9, cx + 2, dotFirst ? cy + 9 : cy + 4), mark);
      fill(CRect(cx - 2, dotFirst ? cy - 9 : cy + 6, cx + 2, dotFirst ? cy - 5 : cy + 10), mark);
    }
  }

  CString m_text;
  CString m_caption;
  UINT m_type;
  std::vector<BoxButton> m_buttons;
  int m_default = 0;
  int m_pressed = -1;
  CRect m_textRect;
  bool m_wrapped = false;  // the text is broken into lines at the box's width
};

// Points to a box on the stack of ShowMessageBox, which puts the outer box back before it returns.
CMessageBoxWnd* g_openBox = nullptr;

// Returns a copy of the handles, so the caller can enable or disable windows without walking the
// live list at the same time.
std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> all;
  for (auto& top : Ui().topLevels) {
    if (!top->destroyed && !top->dying) all.push_back(top->handle);
  }
  return all;
}

}  // namespace

int ShowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (!UiIsStarted()) return 0;
  if (!IsUiThread()) {
    int result = 0;
    // The text and caption pointers are used on the other thread, which works because this caller
    // waits for the result.
    RunOnUiThread([&] { result = ShowMessageBox(owner, text, caption, type); });
    return result;
  }
  if (owner) {
    // A box belongs to the top-level window of the window it is given.
    while (HWND parent = GetParent(owner)) {
      if (!(GetWindowStyle(owner) & WS_CHILD)) break;
      owner = parent;
    }
  }
  // Without a caption the box shows the program's title, as the framework's boxes do.
  CString title = caption ? CString(caption) : GetMessageBoxTitle();
  // Reached by an empty caption as well as by an empty program title.
  if (title.IsEmpty()) title = "错误";
  CMessageBoxWnd box(text ? text : "", title, type);
  if (Script().echo) {
    // The program's own title adds nothing on its own terminal.
    const std::string named = caption ? GbkToUtf8(caption) + ": " : std::string();
    const std::string line = "qm2000: " + named + GbkToUtf8(text ? text : "") + "\n";
    std::fputs(line.c_str(), stderr);
  }
  // A box without an owner holds every window of the program while it is up,
  // so that no click reaches a window whose code is waiting for the answer.
  std::vector<HWND> held;
  if (!owner) {
    for (HWND top : TopLevelWindows()) {
      // Only windows that were enabled are noted, so a nested box does not re-enable those that an
      // outer box or the program itself had disabled.
      if (IsWindowEnabled(top)) {
        EnableWindow(top, FALSE);
        held.push_back(top);
      }
    }
  }
  CMessageBoxWnd* outer = g_openBox;
  g_openBox = &box;
  int result = box.Run(owner);
  g_openBox = outer;
  for (HWND top : held) EnableWindow(top, TRUE);
  return result;
}

HWND GetOpenMessageBox() { return g_openBox ? g_openBox->m_hWnd : nullptr; }

// True means that the answer was posted, not that the box has closed; it closes when its loop
// handles the message.
bool AnswerOpenMessageBox(int answer) {
  if (!g_openBox || !IsWindow(g_openBox->m_hWnd)) return false;
  g_openBox->PostMessage(kAnswerMessage, static_cast<WPARAM>(answer));
  return true;
}

// A box that is already open keeps the timer it started with, as these values are read when a box
// opens.
void SetMessageBoxScriptMode(bool autoDefault, UINT delayMs) {
  Script().autoDefault = autoDefault;
  Script().defaultDelay = delayMs;
}
void SetMessageBoxEcho(bool echo) { Script().echo = echo; }
// Answers are used in the order they were queued, and are taken by boxes opened later, not by one
// already waiting.
void QueueMessageBoxAnswer(int answer) { Script().queuedAnswers.push_back(answer); }
void ClearMessageBoxAnswers() { Script().queuedAnswers.clear(); }
