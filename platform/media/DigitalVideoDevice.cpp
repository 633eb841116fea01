// The digital-video device: a file's pictures drawn into a window's surface
// by a worker thread, its sound played in the mixer, and the play position
// kept by the mixer's clock, so that pictures follow the sound. Files without
// pictures (sound files opened as video) play their sound alone.

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gdi/Surface.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/AudioStream.h"
#include "platform/media/MciDevice.h"
#include "platform/media/MediaHost.h"
#include "platform/media/SurfaceAccess.h"
#include "platform/media/VideoDecoder.h"

namespace {

// Everything the mixer thread, the drawing thread and the commands share.
class VideoTimeline : public AudioSource {
 public:
  // Guards the fields below. Where both are needed, it is taken before the audio stream's own
  // lock, as in Mix, Play and Seek.
  std::mutex lock;
  std::condition_variable changed;
  // DrawLoop compares this with the last value it saw, so several changes during one slow picture
  // lead to a single new round.
  std::uint64_t change = 0;  // bumped whenever the picture may have to change
  bool redraw = false;       // draw even when the frame is the same
  // Atomic because DrawFrame hands it to the surface locks, which are taken without holding the
  // timeline's lock.
  std::atomic<bool> quit{false};

  DWORD mode = MCI_MODE_STOP;
  double positionMs = 0;
  long lengthMs = 0;
  long playFrom = 0;
  long playTo = 0;
  bool repeat = false;
  bool audioOn = true;
  std::shared_ptr<AudioStream> audio;
  std::function<void()> onEnd;

  HWND window = nullptr;
  bool haveDestination = false;
  RECT destination{};  // left, top, width, height in the window

  // Call with the lock held. A redraw already asked for stays asked for, even when needRedraw is
  // false.
  void Touch(bool needRedraw) {
    ++change;
    redraw |= needRedraw;
    changed.notify_all();
  }

  // This is the clock: the position advances by the frames the mixer asks for, even when there is
  // no sound or the sound has run out. At a rate of 48000, 480 frames would add 10 ms. It returns
  // true even when stopped, since the end of play is only a mode here and the timeline can be
  // played again.
  bool Mix(float* out, int frames) override {
    std::function<void()> ended;
    {
      std::lock_guard<std::mutex> hold(lock);
      if (mode != MCI_MODE_PLAY) return true;
      if (audio && audioOn) audio->Mix(out, frames);
      positionMs += frames * 1000.0 / kMixRate;
      if (positionMs >= playTo) {
        // An empty range may not repeat: it would jump back at every block and never end.
        if (repeat && playTo > playFrom) {
          positionMs = playFrom;
          if (audio) audio->Seek(playFrom);
        } else {
          positionMs = playTo;
          mode = MCI_MODE_STOP;
          // Copied here and called after the lock is released, because the callback may call the
          // device, whose methods take the same lock.
          ended = onEnd;
        }
      }
      Touch(false);
    }
    if (ended) ended();
    return true;
  }
  // Stopped or paused, the timeline needs no output running.
  bool Active() override {
    std::lock_guard<std::mutex> hold(lock);
    return mode == MCI_MODE_PLAY;
  }
};

// Works in three steps: find the window's place under the surface lock, scale without it, then
// lock again and copy. Scaling under the lock would hold up others who need the surfaces.
void DrawFrame(VideoDecoder& decoder, HWND window, bool haveDestination, const RECT& destination,
               std::vector<std::uint32_t>& pixels, const std::atomic<bool>& quit) {
  MediaHost& host = TheMediaHost();
  RECT area{};
  {
    WorkerSurfaceLock surfaces(quit);
    if (!surfaces.Held() || !host.SurfaceOf(window, &area)) return;
  }
  int x = area.left, y = area.top;
  int width = area.right - area.left, height = area.bottom - area.top;
  if (haveDestination) {
    x += destination.left;
    y += destination.top;
    width = destination.right;
    height = destination.bottom;
  }
  if (width > 4096 || height > 4096 || !decoder.Scale(width, height, &pixels)) return;
  {
    WorkerSurfaceLock surfaces(quit);
    if (!surfaces.Held()) return;
    // Looked up again, since the window may have moved, shrunk or gone while the lock was free.
    // The copy is clipped to the area found now.
    Surface* surface = host.SurfaceOf(window, &area);
    if (!surface) return;
    // For example, x = 80 with area.left = 100 gives left = 100, and each row is then read from 20
    // pixels into the scaled picture.
    int left = std::max<int>({x, static_cast<int>(area.left), 0});
    int top = std::max<int>({y, static_cast<int>(area.top), 0});
    int right = std::min<int>({x + width, static_cast<int>(area.right), surface->Width()});
    int bottom = std::min<int>({y + height, static_cast<int>(area.bottom), surface->Height()});
    for (int row = top; row < bottom; ++row) {
      const std::uint32_t* from = pixels.data() + static_cast<std::size_t>(row - y) * width + (left - x);
      // A picture that lies wholly to one side gives right below left; the maximum turns that into
      // a copy of no pixels.
      std::copy(from, from + std::max(0, right - left), surface->Row(row) + left);
    }
    surface->MarkDirty();
  }
  host.Invalidate(window);
}

// The worker thread sleeps until Touch, copies what it needs under the lock, and decodes and draws
// without it, so that the mixer's thread need not wait for a picture. It owns the decoder and
// holds its own share of the timeline.
void DrawLoop(std::shared_ptr<VideoTimeline> timeline, std::unique_ptr<VideoDecoder> decoder) {
  std::uint64_t seen = 0;
  std::vector<std::uint32_t> pixels;
  for (;;) {
    double target;
    HWND window;
    bool haveDestination, redraw;
    RECT destination;
    {
      std::unique_lock<std::mutex> hold(timeline->lock);
      timeline->changed.wait(hold, [&] { return timeline->quit || timeline->change != seen; });
      if (timeline->quit) return;
      seen = timeline->change;
      target = timeline->positionMs;
      window = timeline->window;
      haveDestination = timeline->haveDestination;
      destination = timeline->destination;
      redraw = timeline->redraw;
      // Cleared in the same locked step that reads it, so a request made while drawing is kept for
      // the next round.
      timeline->redraw = false;
    }
    bool moved = decoder->MoveTo(static_cast<std::int64_t>(target));
    if ((moved || redraw) && window && decoder->HasFrame())
      DrawFrame(*decoder, window, haveDestination, destination, pixels, timeline->quit);
  }
}

class DigitalVideoDevice : public MciDevice {
 public:
  DigitalVideoDevice() : m_timeline(std::make_shared<VideoTimeline>()) {}
  ~DigitalVideoDevice() override {
    // The mixer lets go first, then the worker is told to quit. The join comes last and without
    // the lock, which the worker needs in order to wake and see quit.
    AudioMixer::Instance().Remove(m_timeline.get());
    {
      std::lock_guard<std::mutex> hold(m_timeline->lock);
      // Set under the lock although it is atomic: otherwise the worker could test it, miss the
      // notification and sleep on, and the join would hang.
      m_timeline->quit = true;
      m_timeline->onEnd = nullptr;
      if (m_timeline->audio) m_timeline->audio->Cancel();
      m_timeline->changed.notify_all();
    }
    if (m_drawer.joinable()) m_drawer.join();
  }

  // Pictures and sound are opened separately, and one of them is enough. Without pictures m_width
  // and m_frameMs stay 0, which makes Step and the source query of Where report an unsupported
  // function. The timeline begins stopped, so adding it to the mixer plays nothing yet.
  MCIERROR Open(const std::string& path, HWND parent) override {
    if (!MediaFileExists(path)) return MCIERR_FILE_NOT_FOUND;
    std::string native = MediaNativePath(path);
    auto video = std::make_unique<VideoDecoder>();
    if (!video->Open(native)) video.reset();
    auto audioDecoder = std::make_unique<AudioDecoder>();
    std::shared_ptr<AudioStream> audio;
    long audioLength = 0;
    if (audioDecoder->Open(native, kMixRate)) {
      audioLength = static_cast<long>(audioDecoder->LengthMs());
      audio = std::make_shared<AudioStream>(std::move(audioDecoder));
    }
    if (!video && !audio) return MCIERR_INVALID_FILE;
    m_path = path;
    if (video) {
      m_width = video->Width();
      m_height = video->Height();
      m_frameMs = video->FrameMs();
    }
    {
      std::lock_guard<std::mutex> hold(m_timeline->lock);
      m_timeline->lengthMs = video ? static_cast<long>(video->LengthMs()) : audioLength;  // the pictures set the length
      m_timeline->audio = audio;
      m_timeline->window = parent;
      m_parent = parent;
    }
    if (video) m_drawer = std::thread(DrawLoop, m_timeline, std::move(video));
    AudioMixer::Instance().Add(m_timeline);
    return 0;
  }

  // A negative from goes on from the present position, and a negative to means the end. With a
  // length of 10000, Play(2000, 15000, false) runs from 2000 to 10000. A repeat goes back to from,
  // or to 0 when from is negative.
  MCIERROR Play(long from, long to, bool repeat) override {
    VideoTimeline& t = *m_timeline;
    std::function<void()> endsAtOnce;
    {
      std::lock_guard<std::mutex> hold(t.lock);
      if (from >= 0) t.positionMs = std::min(from, t.lengthMs);
      t.playFrom = from >= 0 ? from : 0;
      t.playTo = to >= 0 ? std::min(to, t.lengthMs) : t.lengthMs;
      t.repeat = repeat;
      // Taken afresh at each Play, so a changed m_onPlayEnd counts from the next Play on.
      t.onEnd = m_onPlayEnd;
      // Without repeat, a position already at the end leaves the mode as it is and only the
      // callback follows. With repeat, play starts over from playFrom.
      if (t.positionMs >= t.playTo && !repeat) {
        endsAtOnce = t.onEnd;  // nothing left to play
      } else {
        if (t.positionMs >= t.playTo) t.positionMs = t.playFrom;
        t.mode = MCI_MODE_PLAY;
        // Besides lining up the sound with the pictures, this revives a stream that had reached
        // its end.
        if (t.audio) t.audio->Seek(static_cast<std::int64_t>(t.positionMs));
      }
      t.Touch(true);
    }
    // After the lock is released, because Active takes it when the mixer asks whether this source
    // needs output.
    AudioMixer::Instance().SourceStarted();
    TheMediaHost().Log("video", m_path);
    if (endsAtOnce) endsAtOnce();
    return 0;
  }

  MCIERROR Stop() override { return SetMode(MCI_MODE_STOP, false); }
  MCIERROR Pause() override { return SetMode(MCI_MODE_PAUSE, true); }
  MCIERROR Resume() override { return SetMode(MCI_MODE_PLAY, true); }

  MCIERROR Seek(long position) override {
    VideoTimeline& t = *m_timeline;
    std::lock_guard<std::mutex> hold(t.lock);
    t.positionMs = std::clamp(position, 0L, t.lengthMs);
    // Seeking leaves the device stopped, and the end callback is not called.
    t.mode = MCI_MODE_STOP;
    if (t.audio) t.audio->Seek(position);
    t.Touch(true);
    return 0;
  }

  MCIERROR Step(long frames) override {
    if (m_frameMs <= 0) return MCIERR_UNSUPPORTED_FUNCTION;
    VideoTimeline& t = *m_timeline;
    std::lock_guard<std::mutex> hold(t.lock);
    // With 40 ms a frame, Step(-3) from 1000 goes to 880; the clamp then keeps the result inside
    // the file. The device ends up paused, so Resume can go on from there.
    double target = t.positionMs + static_cast<double>(frames) * static_cast<double>(m_frameMs);
    t.positionMs = std::clamp(target, 0.0, static_cast<double>(t.lengthMs));
    t.mode = MCI_MODE_PAUSE;
    if (t.audio) t.audio->Seek(static_cast<std::int64_t>(t.positionMs));
    t.Touch(true);
    return 0;
  }

  long LengthMs() override {
    std::lock_guard<std::mutex> hold(m_timeline->lock);
    return m_timeline->lengthMs;
  }
  long PositionMs() override {
    std::lock_guard<std::mutex> hold(m_timeline->lock);
    return static_cast<long>(m_timeline->positionMs);
  }
  DWORD Mode() override {
    std::lock_guard<std::mutex> hold(m_timeline->lock);
    return m_timeline->mode;
  }
  long FrameMs() override { return m_frameMs; }

  MCIERROR Window(HWND window) override {
    std::lock_guard<std::mutex> hold(m_timeline->lock);
    // Null goes back to the window given to Open.
    m_timeline->window = window ? window : m_parent;
    m_timeline->Touch(true);
    return 0;
  }
  MCIERROR Put(const RECT& rect) override {
    // Right and bottom are the width and height of the destination, so neither may be zero or
    // less.
    if (rect.right <= 0 || rect.bottom <= 0) return MCIERR_OUTOFRANGE;
    std::lock_guard<std::mutex> hold(m_timeline->lock);
    m_timeline->haveDestination = true;
    m_timeline->destination = rect;
    m_timeline->Touch(true);
    return 0;
  }
  // Gives the file's own picture size when the source is asked for, else the rectangle from Put,
  // else the whole window starting at 0, 0.
  MCIERROR Where(DWORD flags, RECT* rect) override {
    if (flags & MCI_DGV_WHERE_SOURCE) {
      if (m_width <= 0) return MCIERR_UNSUPPORTED_FUNCTION;
      *rect = RECT{0, 0, m_width, m_height};
      return 0;
    }
    HWND window;
    {
      std::lock_guard<std::mutex> hold(m_timeline->lock);
      if (m_timeline->haveDestination) {
        *rect = m_timeline->destination;
        return 0;
      }
      // Copied so that the timeline's lock is released before the surface lock is taken; DrawFrame
      // does not hold the two together either.
      window = m_timeline->window;
    }
    RECT area{};
    std::lock_guard<std::recursive_mutex> surfaces(SurfaceLock());
    if (!TheMediaHost().SurfaceOf(window, &area)) return MCIERR_UNSUPPORTED_FUNCTION;
    *rect = RECT{0, 0, area.right - area.left, area.bottom - area.top};
    return 0;
  }
  MCIERROR SetAudio(bool on) override {
    std::lock_guard<std::mutex> hold(m_timeline->lock);
    m_timeline->audioOn = on;
    return 0;
  }

 private:
  // Stop works from any mode and keeps the position. Pause acts only while playing and Resume only
  // while paused; otherwise they report success and change nothing.
  MCIERROR SetMode(DWORD mode, bool onlyFromOther) {
    VideoTimeline& t = *m_timeline;
    {
      std::lock_guard<std::mutex> hold(t.lock);
      if (mode == MCI_MODE_PAUSE && t.mode != MCI_MODE_PLAY && onlyFromOther) return 0;
      if (mode == MCI_MODE_PLAY && t.mode != MCI_MODE_PAUSE) return 0;
      t.mode = mode;
      t.Touch(false);
    }
    if (mode == MCI_MODE_PLAY) AudioMixer::Instance().SourceStarted();
    return 0;
  }

  std::shared_ptr<VideoTimeline> m_timeline;
  std::thread m_drawer;
  std::string m_path;
  HWND m_parent = nullptr;
  int m_width = 0;
  int m_height = 0;
  long m_frameMs = 0;
};

}  // namespace

std::unique_ptr<MciDevice> MakeDigitalVideoDevice() { return std::make_unique<DigitalVideoDevice>(); }
