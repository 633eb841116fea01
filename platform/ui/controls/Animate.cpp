/*
 * Decodes a clip through VideoDecoder and keeps the current picture as pixels in m_frame. Callers
 * pass frame numbers, but positions are held in milliseconds. New pictures come in through
 * ShowFrame, which fills m_frame and invalidates; Paint draws that buffer and never touches the
 * decoder. Play starts a window timer, and OnTimer moves m_atMs from m_fromMs to m_toMs until the
 * passes run out or Stop is called.
 */
#include "platform/ui/controls/Animate.h"

#include <algorithm>

#include "platform/base/Paths.h"
#include "platform/media/VideoDecoder.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/controls/Look.h"

namespace {
constexpr UINT_PTR kFrameTimer = 0x414E;
}

CAnimateCtrl::CAnimateCtrl() = default;
// Defined here because the header only forward-declares VideoDecoder, and destroying the
// unique_ptr needs the complete type.
CAnimateCtrl::~CAnimateCtrl() = default;

BOOL CAnimateCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl("", style, rect, parent, id);
}

bool CAnimateCtrl::IsOpen() const { return m_clip != nullptr; }

BOOL CAnimateCtrl::Open(LPCTSTR fileName) {
  // Closing first means a failed open leaves the control empty, not showing the previous clip. The
  // new decoder reaches m_clip only once its size proves positive.
  Close();
  if (!fileName || !*fileName) return FALSE;
  auto clip = std::make_unique<VideoDecoder>();
  if (!clip->Open(ToHostPath(fileName)) || clip->Width() <= 0 || clip->Height() <= 0) return FALSE;
  m_clip = std::move(clip);
  if (!(GetStyle() & ACS_CENTER)) {
    SetWindowPos(nullptr, 0, 0, m_clip->Width(), m_clip->Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowFrame(0);
  if (GetStyle() & ACS_AUTOPLAY) Play(0, 0xFFFF, static_cast<UINT>(-1));
  return TRUE;
}

BOOL CAnimateCtrl::Open(UINT resourceId) {
  CString name;
  name.Format("res\\avi%u.avi", resourceId);
  return Open(name);
}

BOOL CAnimateCtrl::Play(UINT from, UINT to, UINT repeat) {
  if (!m_clip) return FALSE;
  // The floor of 1 ms keeps the timer interval and the step in OnTimer above zero. At 40 ms a
  // frame, a start of 5 becomes 200 ms.
  long frame = std::max(m_clip->FrameMs(), 1L);
  m_fromMs = static_cast<long long>(from) * frame;
  m_toMs = to == 0xFFFF ? m_clip->LengthMs() : static_cast<long long>(to) * frame;
  if (m_toMs < m_fromMs) m_toMs = m_fromMs;
  // A repeat of UINT -1 becomes int -1, which OnTimer neither counts down nor takes as finished.
  // Both 0 and 1 give a single pass.
  m_repeatsLeft = static_cast<int>(repeat);
  m_atMs = m_fromMs;
  m_playing = true;
  ShowFrame(m_atMs);
  SetTimer(kFrameTimer, static_cast<UINT>(frame), nullptr);
  return TRUE;
}

BOOL CAnimateCtrl::Stop() {
  if (!m_playing) return FALSE;
  m_playing = false;
  KillTimer(kFrameTimer);
  return TRUE;
}

BOOL CAnimateCtrl::Close() {
  Stop();
  m_clip.reset();
  m_frame.clear();
  m_frameSize = CSize();
  Invalidate();
  return TRUE;
}

BOOL CAnimateCtrl::Seek(UINT frame) {
  if (!m_clip) return FALSE;
  Stop();
  ShowFrame(static_cast<long long>(frame) * std::max(m_clip->FrameMs(), 1L));
  return TRUE;
}

void CAnimateCtrl::ShowFrame(long long ms) {
  if (!m_clip) return;
  m_clip->MoveTo(ms);
  if (!m_clip->HasFrame()) return;
  m_frameSize = CSize(m_clip->Width(), m_clip->Height());
  m_clip->Scale(m_frameSize.cx, m_frameSize.cy, &m_frame);
  Invalidate(FALSE);
}

void CAnimateCtrl::OnTimer(UINT_PTR id) {
  if (id != kFrameTimer || !m_playing || !m_clip) return;
  m_atMs += std::max(m_clip->FrameMs(), 1L);
  // Strictly greater, so the end frame is shown too: with 40 ms frames and m_toMs at 80, the pass
  // ends when m_atMs reaches 120.
  if (m_atMs > m_toMs) {
    if (m_repeatsLeft > 0) --m_repeatsLeft;
    if (m_repeatsLeft == 0) {
      // Stop leaves m_frame alone, so the last picture stays visible.
      Stop();
      return;
    }
    m_atMs = m_fromMs;
  }
  ShowFrame(m_atMs);
}

void CAnimateCtrl::OnDestroy() { Stop(); }

void CAnimateCtrl::Paint(CDC& dc) {
  CRect c;
  GetClientRect(&c);
  HBRUSH brush = PrepareColors(dc, WM_CTLCOLORSTATIC, look::kText);
  PaintBackground(dc, brush, look::kFace);
  if (m_frame.empty()) return;
  int w = m_frameSize.cx, h = m_frameSize.cy;
  int x0 = (GetStyle() & ACS_CENTER) ? (c.Width() - w) / 2 : 0;
  int y0 = (GetStyle() & ACS_CENTER) ? (c.Height() - h) / 2 : 0;
  bool transparent = (GetStyle() & ACS_TRANSPARENT) != 0;
  // Reading the first pixel relies on the empty check above. The mask drops the top byte, so only
  // the colour bits are compared.
  std::uint32_t key = m_frame[0] & 0xFFFFFF;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = m_frame[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] & 0xFFFFFF;
      if (transparent && p == key) continue;
      dc.SetPixelV(x0 + x, y0 + y, PixelToColor(p));
    }
  }
}
