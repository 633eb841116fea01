#pragma once
// What the window layer needs of a display: native top-level windows that
// show a composed image, input, a cursor, and a wait that an event, a timeout
// or another thread's Wake() ends. The x11 backend drives a real display;
// the headless backend has a fixed 1024x768 screen and takes injected input.

#include <memory>

#include "platform/base/Geometry.h"
#include "platform/gdi/Surface.h"

enum class SystemCursor { Arrow, IBeam, Wait, Cross, Hand, SizeAll, No };

class UiBackend {
 public:
  virtual ~UiBackend() = default;

  virtual bool IsHeadless() const = 0;
  virtual CSize ScreenSize() const = 0;

  // A native window for a top-level window at `screenRect`. Decorated windows
  // get a frame from the display; the image then shows only `clientPart`.
  virtual int CreateNativeWindow(const char* titleUtf8, const CRect& screenRect, bool decorated) = 0;
  virtual void DestroyNativeWindow(int id) = 0;
  virtual void SetNativeTitle(int id, const char* titleUtf8) = 0;
  virtual void MoveNativeWindow(int id, const CRect& screenRect) = 0;
  virtual void ShowNativeWindow(int id, bool show) = 0;
  virtual void MinimizeNativeWindow(int id) = 0;
  virtual void RaiseNativeWindow(int id) = 0;
  // Shows `part` of `image` (the composed window) in the native window; only
  // `changed` (inside `part`, image coordinates) differs from the last present.
  virtual void Present(int id, const Surface& image, const CRect& part, const CRect& changed) = 0;

  // Turns pending native events into input and window events of the layer.
  virtual void DispatchPendingEvents() = 0;
  // Blocks until a native event arrives, Wake() is called, or timeoutMs pass
  // (a negative timeout waits without limit).
  virtual void Wait(int timeoutMs) = 0;
  // Ends a Wait from any thread.
  virtual void Wake() = 0;

  virtual void SetCursor(SystemCursor cursor) = 0;
};

std::unique_ptr<UiBackend> CreateHeadlessBackend();
// Null when no X display can be opened.
std::unique_ptr<UiBackend> CreateX11Backend();
