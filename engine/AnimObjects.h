#pragma once
// The animation object: a strip of frames side by side, shown one frame after
// another with a key colour transparent while the frame moves along a path of
// points, for a number of passes, ending in one of three end states. Each
// animation tick counts as 100 ms.

#include <array>

#include "engine/FramePacer.h"
#include "engine/QMObj.h"
#include "media/Dib.h"
#include "platform/gdi/GdiClasses.h"

class CQMAni : public CQMObj {
 public:
  explicit CQMAni(CEngineApp* app) : CQMObj(app) {}

  static constexpr int kMaxPoints = 64;
  static constexpr int kMaxRawPositions = 4096;
  static constexpr int kMaxPositions = 1024;
  static constexpr int kTickMs = 100;       // what one animation tick counts for
  static constexpr int kFirstFrameMs = 30;  // what the first frame of a pass counts for

  // 0 started, 1 already running, 2 the strip cannot be read, 3 hidden, -1 the
  // file is missing (a message is drawn instead). With the notify and the
  // synchronous flags the animation plays to its end before this returns.
  int Draw(CDC* dc);
  // One animation tick: 0 going on, -1 no frame due, 1 the last pass ended.
  int Step(CDC* dc);
  // Plays all passes at once, sleeping between frames; 0.
  int PlayToEnd(CDC* dc);
  // The end state again: 0, or 1 while the animation is active or before it ran.
  int Redraw(CDC* dc);
  // Positions and holds from the path points.
  void ComputePath();
  // The current frame composed over the screen (or the saved stage) at (x, y);
  // advances the frame.
  int DrawFrame(CDC* dc, int x, int y);
  int DrawFrameOnStage(CDC* dc, int x, int y);

  CString m_strFile;
  SHORT m_nFramesPerPass = 0;  // F
  SHORT m_nFrameCount = 0;     // n, frames in the strip
  SHORT m_nPoints = 0;
  SHORT m_nFps = 1;
  BOOL m_bBackground = 0;
  BOOL m_bPath = 0;
  BOOL m_bNotify = 0;
  int m_nPasses = 0;   // -1 repeats without end
  int m_nEndMode = 0;  // 1 first frame, 2 last frame, 3 play to the end
  int m_nKept1 = 0;    // fields 17 and 18, kept
  int m_nKept2 = 0;
  CString m_strKept1;  // fields 14 and 15, kept
  CString m_strKept2;
  // Compared with a strip pixel taken as blue | green << 8 | red << 16.
  COLORREF m_crKey = 0xFFFFFF;
  std::array<POINT, kMaxPoints> m_points{};
  std::array<POINT, kMaxPositions> m_positions{};
  SHORT m_nPositions = 0;
  std::array<SHORT, kMaxPositions> m_holds{};
  SHORT m_nCurrentFrame = 0;
  SHORT m_nFramesShown = 0;
  SHORT m_nPosition = 0;
  SHORT m_nRepeat = 0;
  int m_nPassCounter = 0;
  int m_nFrameWidth = 0;
  int m_nFrameHeight = 0;
  int m_nFrameRowBytes = 0;
  int m_nStripRowBytes = 0;
  SHORT m_nFramePeriod = 0;
  SHORT m_nAccumulated = 0;
  SHORT m_bRunning = 0;
  BOOL m_bActive = 0;
  BOOL m_bObjectsMade = 0;
  BOOL m_bSynchronous = 0;
  BYTE m_bNoNotify = 0;
  CFramePacer m_pacer;

  CDib m_dibStrip;
  CDib m_dibFrame;
  CBitmap m_bmpWork;   // the background under the frame
  CBitmap m_bmpKeep;   // the frame kept for the end state
  CBitmap m_bmpStage;  // a copy of the stage
  CDC m_dcWork;
  CDC m_dcKeep;
  CDC m_dcStage;

 private:
  bool OnStage() const { return m_bBackground && m_bPath; }
  // The frames of one pass: F, at least 1.
  int FramesPerPass() const;
  int PassesToPlay(bool synchronous) const;
  // Reads and checks the strip; 2 after the message when it cannot be used.
  int LoadStrip();
  void MakeObjects(CDC* dc);
  void ShowFrameAtPosition(CDC* dc);
  // Puts the background back under the frame just shown, unless the end
  // state keeps that frame.
  void RestoreBackground(CDC* dc);
  // Next repeat, position and pass; true when the positions of a pass are exhausted.
  bool Advance();
  void KeepFrame();
  // The end of the last pass as a tick ends it; 1.
  int FinishLastPass(CDC* dc);
  // The strip pixels that are not the key colour over the background read
  // from the work bitmap, into the frame picture.
  void ComposeFrame();
};
