#pragma once
// Animated GIF pictures: the frames of a file composed as the format says
// (frame rectangles, transparency, the three ways of disposing of a frame),
// their delays and the loop count; and the control the GIF page objects show
// them with, which draws the running animation into its window's surface.
//
// Animations keep the mixer's clock, which runs in real time on every output
// and moves only when a test moves it on the manual output.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

class CGifAnimation {
 public:
  // `path` is a program path. False when the file is not a GIF picture.
  bool Load(const std::string& path);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int FrameCount() const { return static_cast<int>(m_frames.size()); }
  // How long frame i shows. A delay of 0 or 1 hundredths shows for 100 ms, as browsers do.
  int DelayMs(int frame) const;
  // 0 plays for ever; otherwise the number of times the animation plays.
  int Plays() const { return m_plays; }
  int CycleMs() const { return m_cycleMs; }

  // The frame showing `elapsedMs` after the start; after the last play the last frame.
  int FrameAt(std::int64_t elapsedMs) const;
  bool FinishedAt(std::int64_t elapsedMs) const;
  // When the frame showing at `elapsedMs` gives way to the next.
  std::int64_t NextChangeMs(std::int64_t elapsedMs) const;

  // Frame i composed: 0x00RRGGBB pixels, with `opaque` false where the picture is transparent.
  const std::vector<std::uint32_t>& Pixels(int frame) const { return m_frames[static_cast<std::size_t>(frame)].pixels; }
  const std::vector<bool>& Opaque(int frame) const { return m_frames[static_cast<std::size_t>(frame)].opaque; }

 private:
  struct Frame {
    std::vector<std::uint32_t> pixels;
    std::vector<bool> opaque;
    int delayMs = 100;
  };
  int m_width = 0;
  int m_height = 0;
  int m_plays = 1;
  int m_cycleMs = 0;
  std::vector<Frame> m_frames;
};

// The GIF control: a child rectangle of a window that shows a GIF file.
// Properties are set by number as the page objects set them: 9 is the file
// name, 5 the speed (kept: the file's own delays time the frames); the others
// are accepted and change nothing. Method 1 (Play) starts the animation.
class CGif89a {
 public:
  CGif89a() = default;
  ~CGif89a();
  CGif89a(const CGif89a&) = delete;
  CGif89a& operator=(const CGif89a&) = delete;

  // The control covers `rect` (in the parent's client coordinates).
  BOOL Create(HWND parent, const RECT& rect, UINT id);
  void SetProperty(long dispid, long value);
  void SetProperty(long dispid, LPCSTR text);
  // Starts (or restarts) the animation; false when the file does not load.
  BOOL Play();
  void Stop();
  void DestroyWindow();

  long Speed() const { return m_speed; }
  // For tests: the frame drawn last, -1 before the first.
  int ShownFrame() const { return m_shown.load(); }

 private:
  struct Shared;
  void Run(std::shared_ptr<Shared> shared, std::shared_ptr<CGifAnimation> animation);

  HWND m_parent = nullptr;
  RECT m_rect{};
  std::string m_file;
  long m_speed = 50;
  std::shared_ptr<Shared> m_shared;
  std::thread m_thread;
  std::atomic<int> m_shown{-1};
};
