// Playing the animation object: loading its strip, composing each frame over
// what lies under it, the ticks that move it along its path and its end states.

#include "engine/AnimObjects.h"

#include <algorithm>

#include "engine/EngineMessages.h"
#include "platform/base/Clock.h"
#include "platform/base/File.h"
#include "platform/base/FileSystem.h"
#include "platform/base/MessageBox.h"
#include "platform/gdi/GdiApi.h"

namespace {

// Rows of a 24-bit DIB are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes
// 16.
int RowBytes(int width) { return (width * 3 + 3) & ~3; }

// Ticks of a forced replay of the end state, whatever the pass count.
constexpr long long kMaxReplaySteps = 100000;

}  // namespace

int CQMAni::FramesPerPass() const { return std::max<int>(1, m_nFramesPerPass); }

int CQMAni::PassesToPlay(bool synchronous) const {
  // An endless animation played at once plays one pass.
  if (m_nPasses == -1) return synchronous ? 1 : -1;
  // A count of 0, or a negative one other than -1, plays as one pass.
  return std::max(1, m_nPasses);
}

// On failure both pictures are freed and 2 is returned, so Draw stops before it derives any size
// from them.
int CQMAni::LoadStrip() {
  m_dibStrip.Free();
  CFile file;
  bool ok = file.Open(m_strFile, CFile::modeRead) && m_dibStrip.Read(&file);
  // The frames are cut and composed as 3-byte pixels: other strips are refused.
  const BITMAPINFOHEADER* h = m_dibStrip.m_pHeader;
  const int n = std::max<int>(1, m_nFrameCount);
  // Each frame must be at least one pixel wide. A positive height means rows stored bottom-up.
  ok = ok && h && h->biBitCount == 24 && h->biCompression == BI_RGB && h->biWidth / n > 0 && h->biHeight > 0;
  ok = ok && m_dibFrame.CreateSliceOf(&m_dibStrip, n);
  if (!ok) {
    m_dibStrip.Free();
    m_dibFrame.Free();
    CString message;
    message.Format("动画文件%s读取错误!", m_strFile.GetString());
    AfxMessageBox(message);
    return 2;
  }
  return 0;
}

void CQMAni::MakeObjects(CDC* dc) {
  // The device contexts and the stage bitmap are made on the first call only; the two frame
  // bitmaps are made on each call, since their size follows the strip just loaded.
  if (!m_bObjectsMade) {
    const CSize stage = m_pApp ? m_pApp->m_sizeStage : CSize(640, 480);
    m_dcWork.CreateCompatibleDC(dc);
    m_dcKeep.CreateCompatibleDC(dc);
    m_dcStage.CreateCompatibleDC(dc);
    m_bmpStage.CreateCompatibleBitmap(dc, stage.cx, stage.cy);
    m_dcStage.SelectObject(&m_bmpStage);
    m_bObjectsMade = 1;
  }
  m_bmpWork.DeleteObject();
  m_bmpKeep.DeleteObject();
  m_bmpWork.CreateCompatibleBitmap(dc, m_nFrameWidth, m_nFrameHeight);
  m_bmpKeep.CreateCompatibleBitmap(dc, m_nFrameWidth, m_nFrameHeight);
}

// Loads the strip, prepares bitmaps and path, and resets the counters. The frames themselves then
// come from Step, or from PlayToEnd when both the notify and the synchronous flag are set.
int CQMAni::Draw(CDC* dc) {
  if (!m_bShown) return QMR_HIDDEN;
  if (m_bRunning) return QMR_BUSY;
  if (!FileExists(m_strFile)) {
    CString message;
    message.Format("BMP文件%s不能打开.", m_strFile.GetString());
    dc->TextOut(m_rcObj.left, m_rcObj.top, message);
    return QMR_MISSING;
  }
  if (LoadStrip() != 0) return 2;
  const CSize strip = m_dibStrip.GetDimensions();
  const int n = std::max<int>(1, m_nFrameCount);
  m_nFrameWidth = strip.cx / n;
  m_nFrameHeight = strip.cy;
  MakeObjects(dc);
  if (OnStage()) {
    const CSize stage = m_pApp ? m_pApp->m_sizeStage : CSize(640, 480);
    // Copied before any frame is drawn, so DrawFrameOnStage finds a background without the
    // animation in it.
    m_dcStage.BitBlt(0, 0, stage.cx, stage.cy, dc, 0, 0, SRCCOPY);
  }
  m_dcWork.SelectObject(&m_bmpWork);
  m_dcKeep.SelectObject(&m_bmpKeep);
  m_nFrameRowBytes = RowBytes(m_nFrameWidth);
  m_nStripRowBytes = RowBytes(strip.cx);

  m_nCurrentFrame = 0;
  m_nFramesShown = 0;
  // A rate of 0 (an empty field) is one frame a second.
  m_nFramePeriod = static_cast<SHORT>(1000 / std::max<int>(1, m_nFps));
  // Fills the positions and holds that Step and PlayToEnd walk through; the holds of one pass add
  // up to its frame count.
  ComputePath();
  m_nPosition = 0;
  m_nRepeat = 0;
  m_nPassCounter = 0;
  m_nAccumulated = 0;
  m_pacer.CheckFramePeriod(0);

  m_bActive = 1;
  if (m_bNotify && m_bSynchronous) {
    PlayToEnd(dc);
    // After its one pass an endless animation goes on with the ticks.
    m_bActive = m_nPasses == -1 ? 1 : 0;
  }
  // Set only after a synchronous play: until then Step and Redraw turn callers away.
  m_bRunning = 1;
  return QMR_DONE;
}

// The caller must have copied the background into m_dcWork. It is read into the frame picture
// first, so wherever the strip has the key colour the background remains.
void CQMAni::ComposeFrame() {
  BYTE* frame = m_dibFrame.m_pBits;
  const BYTE* strip = m_dibStrip.m_pBits;
  if (!frame || !strip) return;
  GetDIBits(m_dcWork.GetSafeHdc(), m_bmpWork, 0, static_cast<UINT>(m_nFrameHeight), frame,
            reinterpret_cast<BITMAPINFO*>(m_dibFrame.m_pHeader), DIB_RGB_COLORS);
  // Byte offset of the frame within a strip row. With three frames 42 pixels wide, frame 2 starts
  // at 2 * 42 * 3 = 252; a strip row takes 380 bytes and a frame row 128, hence the two row sizes
  // below.
  const size_t column = static_cast<size_t>(m_nCurrentFrame) * static_cast<size_t>(m_nFrameWidth) * 3;
  for (int i = 0; i < m_nFrameHeight; ++i) {
    const BYTE* s = strip + static_cast<size_t>(i) * static_cast<size_t>(m_nStripRowBytes) + column;
    BYTE* f = frame + static_cast<size_t>(i) * static_cast<size_t>(m_nFrameRowBytes);
    for (int j = 0; j < m_nFrameWidth; ++j, s += 3, f += 3) {
      // Pure red gives 0xFF0000 here, whereas RGB(255, 0, 0) is 0x0000FF, so m_crKey must be in
      // this order too.
      const COLORREF value = static_cast<COLORREF>(s[0]) | static_cast<COLORREF>(s[1]) << 8 |
                             static_cast<COLORREF>(s[2]) << 16;
      if (value != m_crKey) {
        f[0] = s[0];
        f[1] = s[1];
        f[2] = s[2];
      }
    }
  }
}

// Leaves the covered background in m_dcWork for RestoreBackground, which must run before the next
// frame overwrites it.
int CQMAni::DrawFrame(CDC* dc, int x, int y) {
  m_dcWork.BitBlt(0, 0, m_nFrameWidth, m_nFrameHeight, dc, x, y, SRCCOPY);
  ComposeFrame();
  m_dibFrame.Draw(dc, x, y, m_nFrameWidth, m_nFrameHeight);
  m_nAccumulated = 0;
  // The strip index wraps by itself and is not reset between passes: with 4 strip frames and 10
  // shown per pass, the second pass starts at frame 2.
  m_nCurrentFrame = static_cast<SHORT>((m_nCurrentFrame + 1) % std::max<int>(1, m_nFrameCount));
  ++m_nFramesShown;
  return 0;
}

// Takes the background from the saved stage rather than from dc, so the previous frame is not
// composed into this one.
int CQMAni::DrawFrameOnStage(CDC* dc, int x, int y) {
  m_dcWork.BitBlt(0, 0, m_nFrameWidth, m_nFrameHeight, &m_dcStage, x, y, SRCCOPY);
  ComposeFrame();
  m_dibFrame.Draw(dc, x, y, m_nFrameWidth, m_nFrameHeight);
  m_nAccumulated = 0;
  m_nCurrentFrame = static_cast<SHORT>((m_nCurrentFrame + 1) % std::max<int>(1, m_nFrameCount));
  ++m_nFramesShown;
  // RestoreBackground does nothing on the stage, so the last frame of a pass is covered here,
  // unless the end state leaves it standing.
  if (m_nFramesShown == FramesPerPass() && m_nEndMode != 2 && m_nEndMode != 3)
    dc->BitBlt(x, y, m_nFrameWidth, m_nFrameHeight, &m_dcWork, 0, 0, SRCCOPY);
  return 0;
}

void CQMAni::ShowFrameAtPosition(CDC* dc) {
  const POINT p = m_positions[static_cast<size_t>(m_nPosition)];
  if (OnStage()) DrawFrameOnStage(dc, p.x, p.y);
  else DrawFrame(dc, p.x, p.y);
}

// Keeps the composed picture, background included, so Redraw can copy it back without a key colour
// test.
void CQMAni::KeepFrame() { m_dibFrame.Draw(&m_dcKeep, 0, 0, m_nFrameWidth, m_nFrameHeight); }

// Must run before Advance, which changes the position and the shown count this relies on.
void CQMAni::RestoreBackground(CDC* dc) {
  if (OnStage() || m_nEndMode == 3) return;
  // With end state 1 the first frame stays on screen while the animation moves on; with a single
  // position it would lie under the next frame, so there it is removed.
  if (m_nEndMode == 1 && m_nFramesShown == 1 && m_nPositions > 1) return;
  if (m_nEndMode == 2 && m_nFramesShown == FramesPerPass()) return;
  const POINT p = m_positions[static_cast<size_t>(m_nPosition)];
  dc->BitBlt(p.x, p.y, m_nFrameWidth, m_nFrameHeight, &m_dcWork, 0, 0, SRCCOPY);
}

// With holds 2 and 1 the first call stays, the second moves to position 1, and the third ends the
// pass. The shown count then goes back to 0, which makes the next Step draw a first frame.
bool CQMAni::Advance() {
  ++m_nRepeat;
  if (m_nRepeat >= m_holds[static_cast<size_t>(m_nPosition)]) {
    m_nRepeat = 0;
    ++m_nPosition;
  }
  if (m_nPosition < m_nPositions) return false;
  m_nPosition = 0;
  m_nRepeat = 0;
  m_nFramesShown = 0;
  ++m_nPassCounter;
  return true;
}

int CQMAni::FinishLastPass(CDC* dc) {
  // Must precede Redraw, which refuses while the animation is active.
  m_bActive = 0;
  m_nPassCounter = 0;
  if (m_bNotify && !m_bNoNotify) PostStepDone(dc->GetOwner());
  if (m_nEndMode == 2) KeepFrame();
  // End state 3 is left out because its Redraw replays through Step, which would come back here.
  if (m_nEndMode == 1 || m_nEndMode == 2) Redraw(dc);
  return 1;
}

// At 4 frames a second the period is 250 ms: the first tick draws and counts 30, the next ones
// reach 130, 230 and 330, so the second frame comes on the fourth tick. Later frames start from 0
// and take three ticks.
int CQMAni::Step(CDC* dc) {
  if (!dc || !m_bRunning || m_nPositions <= 0) return -1;
  // A finished animation takes no more ticks; the end state's replay does.
  if (!m_bActive && !m_bNoNotify) return -1;
  if (m_nFramesShown == 0) {
    ShowFrameAtPosition(dc);
    if (m_nEndMode == 1) KeepFrame();
    m_nAccumulated = static_cast<SHORT>(m_nAccumulated + kFirstFrameMs);
    return 0;
  }
  m_nAccumulated = static_cast<SHORT>(std::min(m_nAccumulated + kTickMs, 0x7FFF));
  if (m_nAccumulated < m_nFramePeriod) return -1;
  m_nAccumulated = 0;
  RestoreBackground(dc);
  if (Advance()) {
    // The tick that ends a pass draws nothing; the next pass starts with the following tick.
    if (m_nPasses == -1 || m_nPassCounter < m_nPasses) return 0;
    return FinishLastPass(dc);
  }
  ShowFrameAtPosition(dc);
  return 0;
}

// Blocks the caller while it sleeps, for example 70 ms a frame at 10 frames a second. It posts no
// step-done message.
int CQMAni::PlayToEnd(CDC* dc) {
  if (!dc || m_nPositions <= 0) return 0;
  const int passes = PassesToPlay(true);
  while (true) {
    ShowFrameAtPosition(dc);
    // The kept frame is made as the ticks make it, so that a repaint shows it.
    if (m_nEndMode == 1 && m_nFramesShown == 1) KeepFrame();
    if (m_nFramePeriod > kFirstFrameMs) Sleep(static_cast<DWORD>(m_nFramePeriod - kFirstFrameMs));
    RestoreBackground(dc);
    if (Advance() && m_nPassCounter >= passes) break;
    if (m_nFramesShown > FramesPerPass()) break;
  }
  if (m_nEndMode == 2) KeepFrame();
  m_nPassCounter = 0;
  return 0;
}

int CQMAni::Redraw(CDC* dc) {
  if (m_bActive || !m_bRunning) return QMR_BUSY;
  if (!dc || m_nPositions <= 0) return QMR_DONE;
  // Lets Step work on an inactive animation and keeps FinishLastPass from posting step-done again.
  // It is cleared at the end, so no path may return in between.
  m_bNoNotify = 1;
  const POINT first = m_positions[0];
  const POINT last = m_positions[static_cast<size_t>(m_nPositions - 1)];
  if (m_nEndMode == 1) {
    dc->BitBlt(first.x, first.y, m_nFrameWidth, m_nFrameHeight, &m_dcKeep, 0, 0, SRCCOPY);
  } else if (m_nEndMode == 2) {
    dc->BitBlt(last.x, last.y, m_nFrameWidth, m_nFrameHeight, &m_dcKeep, 0, 0, SRCCOPY);
  } else if (m_nEndMode == 3) {
    // Above the frame period, so that each replayed Step finds its frame due without waiting.
    const SHORT forced = static_cast<SHORT>(2 * m_nFramePeriod + 1);
    m_nAccumulated = forced;
    if (m_nPositions == 1) {
      m_nCurrentFrame = static_cast<SHORT>(std::max<int>(1, m_nFrameCount) - 1);
      DrawFrame(dc, first.x, first.y);
    } else {
      // Every pass again, at once; an endless one once.
      const long long limit =
          std::min<long long>(kMaxReplaySteps, static_cast<long long>(std::max(1, PassesToPlay(true))) *
                                                   (FramesPerPass() + 1) + 1);
      for (long long i = 0; i < limit; ++i) {
        m_nAccumulated = forced;
        if (Step(dc) != 0) break;
      }
    }
  }
  m_bNoNotify = 0;
  return QMR_DONE;
}
