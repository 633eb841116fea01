#pragma once
// One digital-video device of the media control interface, opened from a
// file into a child window of a host window: play (from the current
// position, rewinding at the end), pause, stop (back to the start), step by
// frames, seek, length and position in milliseconds.

#include <memory>

#include "platform/base/CString.h"
#include "platform/media/Mci.h"
#include "platform/ui/Wnd.h"

// The height of the host's control bar (tool bar and slider) per row.
constexpr int kVideoControlBarHeight = 62;

class CQMAviVideo {
 public:
  CQMAviVideo();
  virtual ~CQMAviVideo();
  CQMAviVideo(const CQMAviVideo&) = delete;
  CQMAviVideo& operator=(const CQMAviVideo&) = delete;

  // 0 when a device is already open or the file does not exist. `rows` of
  // control bar are left free below the video. Any failure after the device
  // opened closes it again.
  BOOL Open(const CString& path, HWND host, int rows, int unused = 0);
  BOOL CreateVideoWindow(HWND host, int rows);
  void Close();
  BOOL Play(HWND owner, BOOL loop, BOOL fullScreen);
  void Stop();
  void Pause();
  void StepForward(int frames);
  void StepBackward(int frames);
  BOOL SeekTo(long position, HWND owner);
  long GetLength();    // 0 when not open
  long GetPosition();  // -1 when not open
  long GetSpeed();     // -1 when not open
  int SetPosition(long) { return 0; }  // moving is the timed sequence's business

  // Not called by the system, kept with the device's other commands.
  BOOL SetSpeed(DWORD speed);
  BOOL SetAudio(BOOL on);
  BOOL QueryMode();  // 1 while playing or paused (and the flags follow the device)
  BOOL GetSourceRect(RECT* rect);

  HWND GetVideoWindow() const { return m_hVideoWnd; }
  void DestroyVideoWindow();
  BOOL IsOpen() const { return m_bOpen; }
  BOOL IsPlaying() const { return m_bPlaying; }
  BOOL IsPaused() const { return m_bPaused; }
  MCIDEVICEID GetDeviceID() const { return m_wDeviceID; }

 private:
  MCIERROR Send(UINT message, DWORD flags, void* params);

  HWND m_hVideoWnd = nullptr;
  BYTE m_bOpen = 0;
  BYTE m_bPlaying = 0;
  BYTE m_bPaused = 0;
  MCIDEVICEID m_wDeviceID = 0;
  std::unique_ptr<CWnd> m_videoWnd;
};
