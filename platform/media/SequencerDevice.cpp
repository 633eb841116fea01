// The "sequencer" device: a MIDI file played by the codec module's
// synthesiser, rendered into the mixer at the mixer's pace.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/media/AudioMixer.h"
#include "platform/media/CodecModule.h"
#include "platform/media/MciDevice.h"
#include "platform/media/MediaHost.h"
#include "platform/media/MidiFile.h"

namespace {

// Plays one MIDI file by handing it to a synthesiser source that the mixer pulls sound from. Open
// must succeed before the playback methods are called, since they use m_source unchecked; it is
// set only once the file has loaded. Play rewinds only for a start of 0, hooks up the end callback
// and adds the source to the mixer before starting it. Pause is the same as Stop, and Resume
// starts the source again without rewinding. The destructor takes the source out of the mixer.
class SequencerDevice : public MciDevice {
 public:
  ~SequencerDevice() override {
    // The source is null when Open failed or was not called.
    if (m_source) AudioMixer::Instance().Remove(m_source.get());
  }

  MCIERROR Open(const std::string& path, HWND) override {
    if (!MediaFileExists(path)) return MCIERR_FILE_NOT_FOUND;
    std::shared_ptr<MidiSourceBackend> source = NewMidiSource();
    if (!source || !source->Load(MediaNativePath(path))) return MCIERR_INVALID_FILE;
    m_path = path;
    m_source = source;
    // The file is read a second time only to work out its length; if it cannot be opened here,
    // Open still succeeds and the length stays 0.
    if (FILE* f = MediaOpenFile(path, "rb")) {
      std::vector<std::uint8_t> bytes;
      // c is an int so that the byte 255 stays distinct from EOF.
      for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
      std::fclose(f);
      m_lengthMs = std::max(0L, MidiFileLengthMs(bytes));
    }
    return 0;
  }

  MCIERROR Play(long from, long, bool) override {
    if (from == 0) m_source->Rewind();
    m_source->SetOnEnd(m_onPlayEnd);
    AudioMixer::Instance().Add(m_source);
    m_source->Play();
    TheMediaHost().Log("midi", m_path);
    return 0;
  }
  MCIERROR Stop() override {
    m_source->Stop();
    return 0;
  }
  MCIERROR Pause() override { return Stop(); }
  MCIERROR Resume() override {
    m_source->Play();
    return 0;
  }
  MCIERROR Seek(long position) override {
    // Only a return to the start is supported; other positions are refused and leave playback as
    // it was.
    if (position != 0) return MCIERR_UNSUPPORTED_FUNCTION;
    m_source->Rewind();
    return 0;
  }
  long LengthMs() override { return m_lengthMs; }
  long PositionMs() override { return m_source->PositionMs(); }
  DWORD Mode() override { return m_source->Playing() ? MCI_MODE_PLAY : MCI_MODE_STOP; }

 private:
  std::string m_path;
  std::shared_ptr<MidiSourceBackend> m_source;
  long m_lengthMs = 0;
};

}  // namespace

std::unique_ptr<MciDevice> MakeSequencerDevice() { return std::make_unique<SequencerDevice>(); }
