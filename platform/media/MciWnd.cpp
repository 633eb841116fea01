/*
 * Builds a child window around one MCI device and drives that device through command records.
 * MCIWndCreate opens the file, asks for the picture size, creates the window and then ties the
 * device to it. From then on the window's messages arrive in HandleMessage, which turns them into
 * device commands. Both sides share one MciWndState, where a zero device id means no file is open
 * or the device is already closed.
 */
#include "platform/media/MciWnd.h"

#include <memory>
#include <string>

#include "platform/media/Mci.h"
#include "platform/media/MediaHost.h"

namespace {

constexpr UINT kWmDestroy = 0x0002;
constexpr UINT kWmSize = 0x0005;
constexpr UINT kWmPaint = 0x000F;

struct MciWndState {
  MCIDEVICEID device = 0;
  bool repeat = false;
  int playBar = 0;  // pixels below the video
};

// The video fills the window above the play bar.
void FitVideo(const MciWndState& state, int width, int height) {
  // A window no taller than the bar has no room for a picture: height 20 with a bar of 26 gives
  // -6, so no command is sent.
  if (!state.device || width <= 0 || height - state.playBar <= 0) return;
  MCI_DGV_PUT_PARMS put{};
  put.rc = RECT{0, 0, width, height - state.playBar};
  mciSendCommand(state.device, MCI_PUT, MCI_DGV_RECT | MCI_DGV_PUT_DESTINATION, reinterpret_cast<DWORD_PTR>(&put));
}

// The device draws its current frame into the window again.
void RedrawVideo(const MciWndState& state, HWND window) {
  if (!state.device) return;
  MCI_DGV_WINDOW_PARMS target{};
  target.hWnd = window;
  // Handing over the same window again is what asks for the redraw; no play or seek is involved.
  mciSendCommand(state.device, MCI_WINDOW, MCI_DGV_WINDOW_HWND, reinterpret_cast<DWORD_PTR>(&target));
}

// The captured state outlives MCIWndCreate because the window's handler holds a share of it. Play,
// stop, pause, resume and seek answer with the MCI error code, zero meaning success.
LRESULT HandleMessage(const std::shared_ptr<MciWndState>& state, HWND window, UINT message, WPARAM wParam,
                      LPARAM lParam) {
  const MCIDEVICEID id = state->device;
  switch (message) {
    case MCIWNDM_SETREPEAT:
      // Only read when a play starts, so a change during a play sends nothing to the device.
      state->repeat = lParam != 0;
      return 0;
    case MCIWNDM_GETREPEAT:
      return state->repeat ? 1 : 0;
    case MCI_PLAY: {
      if (!id) return MCIERR_INVALID_DEVICE_ID;
      // A video at its end plays again from the start.
      MCI_STATUS_PARMS length{}, position{};
      length.dwItem = MCI_STATUS_LENGTH;
      position.dwItem = MCI_STATUS_POSITION;
      mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&length));
      mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&position));
      MCI_PLAY_PARMS play{};
      DWORD flags = state->repeat ? MCI_DGV_PLAY_REPEAT : 0;
      // MCI_FROM uses play.dwFrom, which the braces set to zero. With length 5000, position 5000
      // restarts and position 3000 goes on from there.
      if (position.dwReturn >= length.dwReturn) flags |= MCI_FROM;
      return static_cast<LRESULT>(mciSendCommand(id, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play)));
    }
    case MCI_STOP:
    case MCI_PAUSE:
    case MCI_RESUME:
      return id ? static_cast<LRESULT>(mciSendCommand(id, message, 0, 0)) : MCIERR_INVALID_DEVICE_ID;
    case MCI_SEEK: {
      if (!id) return MCIERR_INVALID_DEVICE_ID;
      MCI_SEEK_PARMS seek{};
      seek.dwTo = static_cast<DWORD>(lParam);
      return static_cast<LRESULT>(mciSendCommand(id, MCI_SEEK, MCI_TO, reinterpret_cast<DWORD_PTR>(&seek)));
    }
    case kWmSize:
      FitVideo(*state, LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
      return 0;
    case kWmPaint:
      // A stopped or paused video keeps its picture: the window's paint
      // (its background erased first) is followed by the frame it stands at.
      RedrawVideo(*state, window);
      return 0;
    case kWmDestroy:
      if (id) mciSendCommand(id, MCI_CLOSE, 0, 0);
      // With the id cleared, a later message finds no device and cannot close it twice.
      state->device = 0;
      return 0;
    default:
      (void)wParam;
      return 0;
  }
}

}  // namespace

HWND MCIWndCreate(HWND parent, void*, DWORD style, LPCSTR file) {
  auto state = std::make_shared<MciWndState>();
  RECT rect{0, 0, 0, 0};
  if (file && *file) {
    MCI_DGV_OPEN_PARMS open{};
    open.lpstrElementName = file;
    open.hWndParent = parent;
    if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_DGV_OPEN_PARENT, reinterpret_cast<DWORD_PTR>(&open)) == 0) {
      state->device = open.wDeviceID;
      MCI_SET_PARMS set{};
      set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
      // Lengths, positions and the seek target in lParam are in milliseconds from here on.
      mciSendCommand(state->device, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set));
      MCI_DGV_WHERE_PARMS where{};
      // The record's right and bottom hold width and height, so they can be copied directly into a
      // rectangle that starts at (0, 0).
      if (mciSendCommand(state->device, MCI_WHERE, MCI_DGV_WHERE_SOURCE, reinterpret_cast<DWORD_PTR>(&where)) == 0)
        rect = RECT{0, 0, where.rc.right, where.rc.bottom};
    }
  }
  if (!(style & MCIWNDF_NOPLAYBAR)) state->playBar = kMciWndPlayBarHeight;
  // A 320 by 240 video with a bar gives a window of 320 by 266; FitVideo later takes the 26 off
  // again.
  rect.bottom += state->playBar;
  HWND window =
      TheMediaHost().CreateChildWindow(parent, rect, [state](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        return HandleMessage(state, hwnd, message, wParam, lParam);
      });
  if (!window) {
    // Without a window no destroy message will come, so the device must be closed here.
    if (state->device) mciSendCommand(state->device, MCI_CLOSE, 0, 0);
    return nullptr;
  }
  if (state->device) {
    MCI_DGV_WINDOW_PARMS target{};
    target.hWnd = window;
    mciSendCommand(state->device, MCI_WINDOW, MCI_DGV_WINDOW_HWND, reinterpret_cast<DWORD_PTR>(&target));
    FitVideo(*state, rect.right, rect.bottom);
  }
  return window;
}
