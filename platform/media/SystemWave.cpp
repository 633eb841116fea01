/*
 * Plays one sound at a time for the whole process: each accepted call first stops the previous
 * sound, then starts the new one. Plain PCM is loaded whole into a PcmVoice, and what cannot be
 * played that way is streamed through an AudioDecoder. g_voice and g_stream hold the current
 * sound, at most one of them set, and g_lock guards both.
 */
#include "platform/media/SystemWave.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/AudioMixer.h"
#include "platform/media/AudioStream.h"
#include "platform/media/MediaHost.h"
#include "platform/media/PcmVoice.h"
#include "platform/media/WaveFile.h"

namespace {

std::mutex g_lock;
std::shared_ptr<PcmVoice> g_voice;
std::shared_ptr<AudioStream> g_stream;

// The caller holds g_lock, which is not recursive. The sound is stopped and taken out of the mixer
// before the last reference here is dropped.
void StopLocked() {
  if (g_voice) {
    g_voice->Stop();
    AudioMixer::Instance().Remove(g_voice.get());
  }
  if (g_stream) {
    g_stream->Cancel();
    AudioMixer::Instance().Remove(g_stream.get());
  }
  g_voice.reset();
  g_stream.reset();
}

// A finished sound stays in its global until the next call, so its state is asked as well as its
// pointer.
bool PlayingLocked() { return (g_voice && g_voice->Playing()) || (g_stream && !g_stream->Ended()); }

}  // namespace

BOOL sndPlaySound(LPCSTR name, UINT flags) {
  std::shared_ptr<PcmVoice> voice;
  std::shared_ptr<AudioStream> stream;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    // A null name skips this test, so it stops the sound even with SND_NOSTOP.
    if ((flags & SND_NOSTOP) && name && PlayingLocked()) return FALSE;
    // Stopping comes before the file is looked at, so a missing or unplayable file still ends the
    // old sound.
    StopLocked();
    if (!name) return TRUE;
    std::string path(name);
    if (!MediaFileExists(path)) return FALSE;
    // Looping needs SND_ASYNC as well, because a synchronous loop would never return: flags 0x9
    // loop, 0x8 alone plays once.
    const bool loop = (flags & SND_LOOP) && (flags & SND_ASYNC);
    WAVEFORMATEX format{};
    std::vector<std::uint8_t> data;
    if (LoadWaveFile(path, &format, &data) && IsPlayablePcm(format)) {
      voice = std::make_shared<PcmVoice>(format, data.size());
      std::copy(data.begin(), data.end(), voice->Bytes());
      voice->Play(loop);
      g_voice = voice;
      AudioMixer::Instance().Add(voice);
    } else {
      // Compressed wave formats go through the decoder.
      auto decoder = std::make_unique<AudioDecoder>();
      if (!decoder->Open(MediaNativePath(path), kMixRate)) return FALSE;
      stream = std::make_shared<AudioStream>(std::move(decoder));
      stream->SetLoop(loop);
      g_stream = stream;
      AudioMixer::Instance().Add(stream);
    }
    TheMediaHost().Log("wave", path);
  }
  if (flags & SND_ASYNC) return TRUE;
  // Synchronous: wait for the end, or for another caller to cut the sound.
  AudioMixer& mixer = AudioMixer::Instance();
  for (;;) {
    {
      // The lock is held only for the check, so another call can replace the sound between waits.
      // The local reference keeps this sound alive, so its address cannot be reused and the
      // comparison is reliable.
      std::lock_guard<std::mutex> hold(g_lock);
      if (voice && (g_voice != voice || !voice->Playing())) break;
      if (stream && (g_stream != stream || stream->Ended())) break;
    }
    mixer.WaitForClock(mixer.Frames(), 50);
  }
  return TRUE;
}

BOOL sndPlaySoundA(LPCSTR name, UINT flags) { return sndPlaySound(name, flags); }
