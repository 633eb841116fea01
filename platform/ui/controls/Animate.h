#pragma once
// The animation control: opens a clip (a file of the program) and plays its
// frames on a timer, drawn over the control's background; with
// ACS_TRANSPARENT the clip's background colour (its first pixel) lets the
// parent show through. A missing or unreadable clip leaves the control
// empty. Without ACS_CENTER the control takes the clip's size.

#include <memory>

#include "platform/ui/controls/ControlWnd.h"

class VideoDecoder;

class CAnimateCtrl : public CControlWnd {
 public:
  CAnimateCtrl();
  ~CAnimateCtrl() override;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  BOOL Open(LPCTSTR fileName);
  BOOL Open(UINT resourceId);
  // Frames `from` to `to` (0xFFFF: the last), `repeat` times (-1: for ever).
  BOOL Play(UINT from, UINT to, UINT repeat);
  BOOL Stop();
  BOOL Close();
  BOOL Seek(UINT frame);
  bool IsOpen() const;
  bool IsPlaying() const { return m_playing; }

 protected:
  void Paint(CDC& dc) override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;
  void ShowFrame(long long ms);

  std::unique_ptr<VideoDecoder> m_clip;
  bool m_playing = false;
  long long m_fromMs = 0;
  long long m_toMs = 0;
  long long m_atMs = 0;
  int m_repeatsLeft = 0;
  std::vector<std::uint32_t> m_frame;
  CSize m_frameSize;
};
