/*
 * Decodes a GIF into fully composed frames, turns elapsed milliseconds into a frame index, and
 * draws the running animation into the parent window's surface from a worker thread. Play loads
 * the file and hands the frames to Run, which reads the mixer clock, draws when the index changes
 * and sleeps until the next change. Run reads m_parent and m_rect without a lock, so they may
 * change only after Stop has joined the thread; Create and DestroyWindow keep to that order.
 */
#include "platform/media/AnimatedGif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "platform/gdi/Surface.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/MediaHost.h"
#include "platform/media/SurfaceAccess.h"

namespace {

// Every frame is kept composed; a picture may hold this many pixels in all
// frames together (128 MB), and frames beyond it are left out.
constexpr int kMaxSide = 4096;
constexpr std::size_t kMaxStoredPixels = 32u << 20;

// Looks through the extension blocks of the images for an application block directly followed by
// its data block; the first match decides. Without one the animation plays once.
int LoopExtensionPlays(const GifFileType* gif) {
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& app = image.ExtensionBlocks[e];
      const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
      if (app.Function == APPLICATION_EXT_FUNC_CODE && app.ByteCount == 11 &&
          (std::memcmp(app.Bytes, "NETSCAPE2.0", 11) == 0 || std::memcmp(app.Bytes, "ANIMEXTS1.0", 11) == 0) &&
          data.Function == CONTINUE_EXT_FUNC_CODE && data.ByteCount >= 3 && data.Bytes[0] == 1) {
        // The count is stored low byte first: bytes 5 and 0 give 5 loops, so 6 plays.
        int loops = data.Bytes[1] | (data.Bytes[2] << 8);
        return loops == 0 ? 0 : loops + 1;  // the count repeats the animation after its first play
      }
    }
  }
  return 1;
}

}  // namespace

// The old frames go first, so after a failed load FrameCount is 0 and FrameAt gives -1.
bool CGifAnimation::Load(const std::string& path) {
  m_frames.clear();
  if (!MediaFileExists(path)) return false;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(MediaNativePath(path).c_str(), &error);
  if (!gif) return false;
  // The size is checked before the canvas is allocated from it; it also keeps the divisor of
  // frameLimit above zero.
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount <= 0 || gif->SWidth <= 0 || gif->SHeight <= 0 ||
      gif->SWidth > kMaxSide || gif->SHeight > kMaxSide) {
    DGifCloseFile(gif, &error);
    return false;
  }
  m_width = gif->SWidth;
  m_height = gif->SHeight;
  m_plays = LoopExtensionPlays(gif);
  const std::size_t size = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
  std::vector<std::uint32_t> canvas(size, 0);
  std::vector<bool> opaque(size, false);
  // A 1000 x 1000 picture keeps at most 33 frames, a 4096 x 4096 one 2.
  const int frameLimit = static_cast<int>(std::max<std::size_t>(1, kMaxStoredPixels / size));
  for (int i = 0; i < std::min(gif->ImageCount, frameLimit); ++i) {
    const SavedImage& image = gif->SavedImages[i];
    // These values stand when the frame has no graphics control block: nothing is transparent and
    // the delay becomes 100 ms below.
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    DGifSavedExtensionToGCB(gif, i, &control);
    // A frame's own colour table goes before the file's. With neither, the frame draws nothing but
    // is still stored with its delay.
    const ColorMapObject* colors = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    // Copied before drawing, because DISPOSE_PREVIOUS must bring back the canvas as it was without
    // this frame.
    std::vector<std::uint32_t> before = canvas;
    std::vector<bool> beforeOpaque = opaque;
    const int left = image.ImageDesc.Left, top = image.ImageDesc.Top;
    const int width = image.ImageDesc.Width, height = image.ImageDesc.Height;
    if (colors && image.RasterBits) {
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          int cx = left + x, cy = top + y;
          if (cx < 0 || cy < 0 || cx >= m_width || cy >= m_height) continue;
          int index = image.RasterBits[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
          // A skipped pixel keeps what earlier frames left on the canvas.
          if (index == control.TransparentColor || index >= colors->ColorCount) continue;
          const GifColorType& c = colors->Colors[index];
          std::size_t at = static_cast<std::size_t>(cy) * static_cast<std::size_t>(m_width) + cx;
          canvas[at] = (static_cast<std::uint32_t>(c.Red) << 16) | (static_cast<std::uint32_t>(c.Green) << 8) | c.Blue;
          opaque[at] = true;
        }
      }
    }
    Frame frame;
    frame.pixels = canvas;
    frame.opaque = opaque;
    // Delays come in hundredths of a second: 5 becomes 50 ms. Every stored delay is thus a
    // multiple of 10 ms and above zero.
    frame.delayMs = control.DelayTime <= 1 ? 100 : control.DelayTime * 10;
    m_frames.push_back(std::move(frame));
    // What the next frame is drawn over.
    if (control.DisposalMode == DISPOSE_BACKGROUND) {
      for (int y = std::max(0, top); y < std::min(m_height, top + height); ++y) {
        for (int x = std::max(0, left); x < std::min(m_width, left + width); ++x) {
          std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + x;
          canvas[at] = 0;
          opaque[at] = false;
        }
      }
    } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
      canvas = std::move(before);
      opaque = std::move(beforeOpaque);
    }
  }
  DGifCloseFile(gif, &error);
  m_cycleMs = 0;
  for (const Frame& f : m_frames) m_cycleMs += f.delayMs;
  return true;
}

int CGifAnimation::DelayMs(int frame) const {
  if (frame < 0 || frame >= FrameCount()) return 0;
  return m_frames[static_cast<std::size_t>(frame)].delayMs;
}

// Three plays of a 500 ms cycle finish at 1500 ms; with m_plays 0 this stays false.
bool CGifAnimation::FinishedAt(std::int64_t elapsedMs) const {
  return m_plays > 0 && elapsedMs >= static_cast<std::int64_t>(m_cycleMs) * m_plays;
}

// With delays of 100 and 200 ms, 350 ms lies 50 ms into the second cycle, which began at 300, so
// the answer is 400. A finished animation gets its own time back.
std::int64_t CGifAnimation::NextChangeMs(std::int64_t elapsedMs) const {
  if (m_cycleMs <= 0 || FinishedAt(elapsedMs)) return elapsedMs;
  std::int64_t cycleStart = elapsedMs - std::max<std::int64_t>(elapsedMs, 0) % m_cycleMs;
  std::int64_t end = cycleStart;
  for (int i = 0; i < FrameCount(); ++i) {
    end += DelayMs(i);
    if (end > elapsedMs) return end;
  }
  return cycleStart + m_cycleMs;
}

int CGifAnimation::FrameAt(std::int64_t elapsedMs) const {
  if (m_frames.empty()) return -1;
  if (FinishedAt(elapsedMs) || m_cycleMs <= 0) return FrameCount() - 1;
  // With delays of 100 and 200 ms, time 100 leaves t at 0 after the first frame, so frame 1 shows:
  // a frame owns its first millisecond but not its end, as in NextChangeMs.
  std::int64_t t = std::max<std::int64_t>(elapsedMs, 0) % m_cycleMs;
  for (int i = 0; i < FrameCount(); ++i) {
    t -= DelayMs(i);
    if (t < 0) return i;
  }
  return FrameCount() - 1;
}

// ---- The control ------------------------------------------------------------

struct CGif89a::Shared {
  std::atomic<bool> quit{false};
};

// Run works on this object's members, so its thread must be joined before they go.
CGif89a::~CGif89a() { DestroyWindow(); }

BOOL CGif89a::Create(HWND parent, const RECT& rect, UINT) {
  if (!parent) return FALSE;
  DestroyWindow();
  m_parent = parent;
  m_rect = rect;
  return TRUE;
}

void CGif89a::SetProperty(long dispid, long value) {
  if (dispid == 5) m_speed = value;
}

void CGif89a::SetProperty(long dispid, LPCSTR text) {
  if (dispid == 9) m_file = text ? text : "";
}

// Stops the old animation before loading, so a failed load leaves none running. Each play gets a
// new Shared, whose quit flag starts out false.
BOOL CGif89a::Play() {
  Stop();
  if (!m_parent) return FALSE;
  auto animation = std::make_shared<CGifAnimation>();
  if (!animation->Load(m_file)) return FALSE;
  m_shared = std::make_shared<Shared>();
  m_thread = std::thread(&CGif89a::Run, this, m_shared, animation);
  return TRUE;
}

void CGif89a::Stop() {
  // A thread that ran to the end of its animation is still joinable and is joined here too.
  if (!m_thread.joinable()) return;
  m_shared->quit = true;
  AudioMixer::Instance().WakeClockWaiters();
  m_thread.join();
}

void CGif89a::DestroyWindow() {
  Stop();
  m_parent = nullptr;
  m_shown = -1;
}

void CGif89a::Run(std::shared_ptr<Shared> shared, std::shared_ptr<CGifAnimation> animation) {
  AudioMixer& mixer = AudioMixer::Instance();
  mixer.Output();  // the clock runs once an output does
  const std::uint64_t start = mixer.Frames();
  MediaHost& host = TheMediaHost();
  int shown = -1;
  std::vector<std::uint32_t> background;
  for (;;) {
    if (shared->quit) return;
    // Multiplies before dividing to keep the precision: 4410 frames are 100 ms.
    const std::int64_t elapsed = static_cast<std::int64_t>((mixer.Frames() - start) * 1000 / kMixRate);
    const int frame = animation->FrameAt(elapsed);
    if (frame != shown) {
      {
        // The lock object lives only in this block, so it is gone before host.Invalidate is
        // called.
        WorkerSurfaceLock surfaces(shared->quit);
        if (!surfaces.Held()) return;
        RECT area{};
        if (Surface* surface = host.SurfaceOf(m_parent, &area)) {
          const auto& pixels = animation->Pixels(frame);
          const auto& opaque = animation->Opaque(frame);
          // The picture is cut to the control's rectangle, not scaled.
          const int w = std::min<int>(animation->Width(), m_rect.right - m_rect.left);
          const int h = std::min<int>(animation->Height(), m_rect.bottom - m_rect.top);
          // What lay under the picture shows through its transparent pixels.
          if (background.empty()) {
            // Taken once, before the first drawing; later the surface holds our own frames and no
            // longer what lay beneath.
            background.assign(static_cast<std::size_t>(std::max(w, 0)) * static_cast<std::size_t>(std::max(h, 0)), 0);
            for (int y = 0; y < h; ++y)
              for (int x = 0; x < w; ++x)
                background[static_cast<std::size_t>(y) * w + x] =
                    surface->Pixel(area.left + m_rect.left + x, area.top + m_rect.top + y);
          }
          for (int y = 0; y < h; ++y) {
            const int sy = area.top + m_rect.top + y;
            if (sy < area.top || sy >= area.bottom) continue;
            for (int x = 0; x < w; ++x) {
              const int sx = area.left + m_rect.left + x;
              if (sx < area.left || sx >= area.right) continue;
              // The two buffers differ in row length: frames are Width() wide, the background only
              // w.
              std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(animation->Width()) + x;
              // Transparent pixels are written too, or the previous frame would stay visible
              // there.
              surface->SetPixel(sx, sy, opaque[at] ? pixels[at] : background[static_cast<std::size_t>(y) * w + x]);
            }
          }
          surface->MarkDirty();
        }
      }
      shown = frame;
      m_shown = frame;
      host.Invalidate(m_parent);
    }
    // Checked after drawing, so the last frame is on the surface when the thread ends.
    if (animation->FinishedAt(elapsed)) return;
    // Sleep on the clock until the next frame is due; Stop wakes the wait.
    const std::uint64_t due = start + static_cast<std::uint64_t>(animation->NextChangeMs(elapsed)) * kMixRate / 1000;
    // WaitForClock returns once the clock is past its argument, hence due - 1. A wake sent just
    // before the wait begins goes unnoticed; the 200 ms limit bounds that delay.
    mixer.WaitForClock(due > 0 ? due - 1 : 0, 200);
  }
}
