#pragma once
// One open MCI device. Times are milliseconds; the command layer converts
// other time formats. A device reports the end of a play through its end
// callback, called once on whatever thread noticed it, never under a lock of
// the device.

#include <functional>
#include <memory>
#include <string>

#include "platform/media/Mci.h"

class MciDevice {
 public:
  virtual ~MciDevice() = default;

  virtual MCIERROR Open(const std::string& programPath, HWND parent) = 0;
  // `to` < 0 plays to the end; `from` < 0 plays from the current position.
  virtual MCIERROR Play(long from, long to, bool repeat) = 0;
  virtual MCIERROR Stop() = 0;
  virtual MCIERROR Pause() = 0;
  virtual MCIERROR Resume() = 0;
  virtual MCIERROR Seek(long position) = 0;
  virtual long LengthMs() = 0;
  virtual long PositionMs() = 0;
  virtual DWORD Mode() = 0;

  // Digital video only.
  virtual long FrameMs() { return 0; }
  virtual MCIERROR Step(long) { return MCIERR_UNSUPPORTED_FUNCTION; }
  virtual MCIERROR Window(HWND) { return MCIERR_UNSUPPORTED_FUNCTION; }
  virtual MCIERROR Put(const RECT&) { return MCIERR_UNSUPPORTED_FUNCTION; }
  virtual MCIERROR Where(DWORD, RECT*) { return MCIERR_UNSUPPORTED_FUNCTION; }
  virtual MCIERROR SetAudio(bool) { return MCIERR_UNSUPPORTED_FUNCTION; }

  void SetOnPlayEnd(std::function<void()> onEnd) { m_onPlayEnd = std::move(onEnd); }

 protected:
  // Shared with the device's worker (the mixer thread), so set it before playing.
  std::function<void()> m_onPlayEnd;
};

std::unique_ptr<MciDevice> MakeSequencerDevice();
std::unique_ptr<MciDevice> MakeDigitalVideoDevice();
