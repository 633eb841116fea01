/*
 * Plays one sound file at a time by handing a decoded stream to the shared mixer. The player's
 * state sits behind one mutex and is reached both by the public methods and by the stream's end
 * callback. A generation number ties each callback to the play that made it, so a notice from a
 * replaced or stopped play is dropped.
 */
#include "platform/media/MediaPlayer.h"

#include "platform/media/AudioMixer.h"
#include "platform/media/AudioStream.h"
#include "platform/media/MediaHost.h"

struct CMediaPlayer2::State {
  std::mutex lock;
  std::string path;
  std::shared_ptr<AudioStream> stream;
  bool playing = false;
  bool paused = false;
  long volume = 0;
  HWND notifyWindow = nullptr;
  UINT notifyMessage = 0;
  unsigned generation = 0;  // an end notice counts only for the current play

  // The caller must hold the lock. Cancelling and removing come before the reset, while the
  // pointer is still there to name the stream to the mixer.
  void ReleaseStream() {
    if (stream) {
      stream->Cancel();
      AudioMixer::Instance().Remove(stream.get());
    }
    stream.reset();
    playing = paused = false;
    // If a play captured generation 1 and Stop raises it to 2, a late end callback still carrying
    // 1 returns without touching the state.
    ++generation;
  }
};

namespace {

std::shared_ptr<AudioStream> OpenStream(const std::string& path) {
  if (!MediaFileExists(path)) return nullptr;
  auto decoder = std::make_unique<AudioDecoder>();
  if (!decoder->Open(MediaNativePath(path), kMixRate)) return nullptr;
  return std::make_shared<AudioStream>(std::move(decoder));
}

}  // namespace

CMediaPlayer2::CMediaPlayer2() : m_state(std::make_shared<State>()) {}

CMediaPlayer2::~CMediaPlayer2() {
  std::lock_guard<std::mutex> hold(m_state->lock);
  m_state->ReleaseStream();
}

void CMediaPlayer2::SetFileName(LPCSTR path) {
  std::lock_guard<std::mutex> hold(m_state->lock);
  m_state->ReleaseStream();
  m_state->path = path ? path : "";
}

CString CMediaPlayer2::GetFileName() {
  std::lock_guard<std::mutex> hold(m_state->lock);
  return CString(m_state->path.c_str());
}

void CMediaPlayer2::Play() {
  State& s = *m_state;
  std::lock_guard<std::mutex> hold(s.lock);
  // During an unfinished play this only lifts a pause; the file is not opened again.
  if (s.playing && s.stream && !s.stream->Ended()) {
    s.stream->SetPaused(false);
    s.paused = false;
    return;
  }
  // Each play decodes from the start; a file that does not open plays nothing.
  s.ReleaseStream();
  s.stream = OpenStream(s.path);
  if (!s.stream) return;
  TheMediaHost().Log("media", s.path);
  // The state owns the stream and the stream holds the callback, so a strong pointer here would
  // form a cycle.
  std::weak_ptr<State> weak = m_state;
  // Taken after ReleaseStream has raised the number, so it belongs to this play.
  unsigned generation = s.generation;
  s.stream->SetOnEnd([weak, generation] {
    std::shared_ptr<State> state = weak.lock();
    if (!state) return;
    HWND window = nullptr;
    UINT message = 0;
    {
      std::lock_guard<std::mutex> hold(state->lock);
      if (generation != state->generation) return;
      state->playing = false;
      window = state->notifyWindow;
      message = state->notifyMessage;
    }
    // Posted after the lock is released, so a host that calls back into the player does not
    // deadlock.
    if (window) TheMediaHost().PostMessage(window, message, 0, 0);
  });
  s.playing = true;
  // The lock is still held, so an end callback from another thread waits until Play has finished
  // setting up.
  AudioMixer::Instance().Add(s.stream);
}

void CMediaPlayer2::Stop() {
  std::lock_guard<std::mutex> hold(m_state->lock);
  m_state->ReleaseStream();
}

void CMediaPlayer2::Pause() {
  std::lock_guard<std::mutex> hold(m_state->lock);
  if (!m_state->playing || !m_state->stream) return;
  m_state->stream->SetPaused(true);
  m_state->paused = true;
}

long CMediaPlayer2::GetPlayState() {
  std::lock_guard<std::mutex> hold(m_state->lock);
  if (!m_state->playing) return mpStopped;
  return m_state->paused ? mpPaused : mpPlaying;
}

long CMediaPlayer2::GetVolume() {
  std::lock_guard<std::mutex> hold(m_state->lock);
  return m_state->volume;
}

void CMediaPlayer2::SetVolume(long volume) {
  std::lock_guard<std::mutex> hold(m_state->lock);
  m_state->volume = volume;
}

void CMediaPlayer2::SetNotifyWindow(HWND window, UINT message) {
  std::lock_guard<std::mutex> hold(m_state->lock);
  m_state->notifyWindow = window;
  m_state->notifyMessage = message;
}
