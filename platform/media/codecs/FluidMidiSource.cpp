// The codec module's MIDI player: FluidSynth with the General MIDI sound
// font, rendered into the mixer at the mixer's pace.

#include "platform/media/codecs/FluidMidiSource.h"

#include <fluidsynth.h>

#include <mutex>
#include <vector>

namespace {

// Tried in this order; the first that FluidSynth accepts as a sound font is used.
const char* const kSoundFonts[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2"};

// Log functions are set for the whole process, so once is enough; a null one drops the messages of
// its level.
void QuietFluidSynth() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) fluid_set_log_function(level, nullptr, nullptr);
  });
}

// m_lock keeps the control calls and Mix from touching the player at the same time. Load takes no
// lock, so it must finish before the source is shared.
class FluidMidiSource : public MidiSourceBackend {
 public:
  ~FluidMidiSource() override {
    // The player uses the synth and the synth uses the settings, so they go in that order.
    if (m_player) delete_fluid_player(m_player);
    if (m_synth) delete_fluid_synth(m_synth);
    if (m_settings) delete_fluid_settings(m_settings);
  }

  bool Load(const std::string& nativePath) override {
    QuietFluidSynth();
    if (!fluid_is_midifile(nativePath.c_str())) return false;
    const char* font = nullptr;
    for (const char* candidate : kSoundFonts) {
      if (fluid_is_soundfont(candidate)) {
        font = candidate;
        break;
      }
    }
    if (!font) return false;
    m_path = nativePath;
    m_settings = new_fluid_settings();
    if (!m_settings) return false;
    fluid_settings_setnum(m_settings, "synth.sample-rate", kMixRate);
    // The player's clock is the samples rendered, so the tune keeps the mixer's time.
    fluid_settings_setstr(m_settings, "player.timing-source", "sample");
    fluid_settings_setint(m_settings, "synth.lock-memory", 0);
    m_synth = new_fluid_synth(m_settings);
    if (!m_synth || fluid_synth_sfload(m_synth, font, 1) == FLUID_FAILED) return false;
    return NewPlayer();
  }

  void SetOnEnd(std::function<void()> onEnd) override {
    std::lock_guard<std::mutex> hold(m_lock);
    m_onEnd = std::move(onEnd);
  }

  // After Stop the tune goes on from where it was; after its end a new player starts it from the
  // beginning.
  void Play() override {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_ended) {
      NewPlayer();
      m_framesPlayed = 0;
    }
    fluid_player_play(m_player);
    m_playing = true;
  }

  void Stop() override {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_playing) return;
    fluid_player_stop(m_player);
    // Channel -1 means all channels; a held note would otherwise still sound when rendering
    // resumes.
    fluid_synth_all_notes_off(m_synth, -1);
    m_playing = false;
  }

  void Rewind() override {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_playing) fluid_player_stop(m_player);
    fluid_synth_all_notes_off(m_synth, -1);
    NewPlayer();
    m_playing = false;
    m_framesPlayed = 0;
  }

  bool Playing() override {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_playing;
  }

  long PositionMs() override {
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<long>(m_framesPlayed * 1000 / kMixRate);
  }

  // Adds to what `out` already holds, so other sources in it survive; while stopped it leaves the
  // buffer alone.
  bool Mix(float* out, int frames) override {
    std::function<void()> onEnd;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      if (!m_playing) return true;
      m_scratch.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
      // Left starts at 0 and right at 1, both in steps of 2: frame 1 fills elements 2 and 3.
      fluid_synth_write_float(m_synth, frames, m_scratch.data(), 0, 2, m_scratch.data(), 1, 2);
      for (std::size_t i = 0; i < m_scratch.size(); ++i) out[i] += m_scratch[i];
      m_framesPlayed += static_cast<std::uint64_t>(frames);
      // The player itself lingers for seconds after the last event; the tune ends at its last tick.
      int total = fluid_player_get_total_ticks(m_player);
      // The total is 0 until the player has read the file; without that check tick 0 would count
      // as the end.
      if (fluid_player_get_status(m_player) == FLUID_PLAYER_DONE ||
          (total > 0 && fluid_player_get_current_tick(m_player) >= total)) {
        fluid_player_stop(m_player);
        m_playing = false;
        m_ended = true;
        onEnd = m_onEnd;
      }
    }
    // Called with the lock released, because a callback that calls Play or Rewind would otherwise
    // wait on it forever.
    if (onEnd) onEnd();
    return true;
  }

 private:
  // Replaces the player to get back to the first tick. Needs m_synth and m_path; the file is
  // queued but does not play yet.
  bool NewPlayer() {
    if (m_player) delete_fluid_player(m_player);
    m_player = new_fluid_player(m_synth);
    m_ended = false;
    return m_player && fluid_player_add(m_player, m_path.c_str()) == FLUID_OK;
  }

  std::mutex m_lock;
  std::string m_path;
  fluid_settings_t* m_settings = nullptr;
  fluid_synth_t* m_synth = nullptr;
  fluid_player_t* m_player = nullptr;
  std::vector<float> m_scratch;
  std::function<void()> m_onEnd;
  bool m_playing = false;
  bool m_ended = false;
  std::uint64_t m_framesPlayed = 0;
};

}  // namespace

MidiSourceBackend* NewFluidMidiSource() { return new FluidMidiSource(); }
