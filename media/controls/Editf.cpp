/*
 * Turns Enter in a single-line edit into a message for a target window. PreTranslateMessage
 * renames the key, and OnKeyDown then stores the line in m_strText before posting, so the text is
 * already there when the target handles the message. The creation time taken in OnCreate holds
 * back an early Enter.
 */
#include "media/controls/Editf.h"

#include "platform/base/Clock.h"
#include "platform/ui/WindowApi.h"

namespace {

constexpr DWORD kEnterDelayMs = 800;
constexpr int kMaxAnswerBytes = 254;
// The key flags of a plain Tab press: its scan code and nothing else.
constexpr UINT kPlainTabFlags = 15;

}  // namespace

int CEditf::OnCreate(LPCREATESTRUCT cs) {
  m_dwCreated = GetTickCount();
  return CEdit::OnCreate(cs);
}

BOOL CEditf::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd == m_hWnd && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) msg->wParam = VK_EDITENTER;
  return CEdit::PreTranslateMessage(msg);
}

// The unsigned difference stays right when the tick count wraps past zero.
bool CEditf::ReadyForEnter(DWORD delayMs) const { return GetTickCount() - m_dwCreated >= delayMs; }

// maxBytes must not exceed the 512-byte buffer.
CString CEditf::ReadLine(int maxBytes) const {
  char buffer[512] = {};
  int n = GetLine(0, buffer, maxBytes);
  // A cut through a double-byte character would leave a lone lead byte.
  int end = 0;
  // Steps by whole characters: with n = 5 and three double-byte characters in the line, end goes
  // 2, 4 and stops, dropping the lone fifth byte.
  while (end < n) {
    const int step = IsGbkLeadByte(static_cast<unsigned char>(buffer[end])) ? 2 : 1;
    if (end + step > n) break;
    end += step;
  }
  return CString(std::string_view(buffer, static_cast<size_t>(end)));
}

void CEditf::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_EDITENTER && ReadyForEnter(kEnterDelayMs)) {
    m_strText = ReadLine(kMaxAnswerBytes);
    switch (m_nMode) {
      case 0: ::PostMessage(m_hTarget, UM_FILLERANSWER, m_wParam, m_lParam); break;
      case 1: ::PostMessage(m_hTarget, UM_GOTOGROUP, m_wParam, m_lParam); break;
      case 2: ::PostMessage(m_hTarget, UM_GOTOWORD, m_wParam, m_lParam); break;
      case 3:
      case 4: ::PostMessage(m_hTarget, UM_ANSWERENTERED, static_cast<WPARAM>(m_nMode), m_lParam); break;
      default: break;
    }
  } else if (key == VK_TAB && flags == kPlainTabFlags) {
    ::PostMessage(m_hTarget, WM_KEYDOWN, VK_TAB, static_cast<LPARAM>(repeat));
  }
  CEdit::OnKeyDown(key, repeat, flags);
}

void CEditf::OnMouseMove(UINT flags, CPoint point) {
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof track;
  track.dwFlags = TME_HOVER | TME_LEAVE;
  track.hwndTrack = m_hWnd;
  // Tracking ends once a leave is reported, so each move asks for it again.
  track.dwHoverTime = 1;
  ::TrackMouseEvent(&track);
  CEdit::OnMouseMove(flags, point);
}

void CEditf::OnMouseLeave() {
  if (m_pCloseOnLeave && *m_pCloseOnLeave) PostMessage(WM_CLOSE);
  CEdit::OnMouseLeave();
}
