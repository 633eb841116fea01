// Recording as the sound engine does it: formats tried from 22050 Hz 16-bit
// down, a six-second ring with notifications at its middle, end and stop, and
// each finished part appended to a RIFF WAVE file through direct buffer access.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/base/Sync.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/DirectSound.h"
#include "platform/media/Mmio.h"
#include "tests/platform/media/MediaTestSupport.h"

namespace {

// Records from a capture buffer into a wave file. Start opens both and leaves the data chunk open;
// OnNotify, called with the index of the signalled event, appends the bytes captured since the
// previous call; Finish closes the chunks and fills in the sample count. Stop merely stops the
// buffer: the file is completed when the stop event reaches OnNotify, or by the destructor.
class Recorder {
 public:
  Recorder(const std::string& path, const HANDLE* events) : m_path(path), m_events(events) {}
  ~Recorder() { Finish(); }

  bool Start() {
    if (FAILED(DirectSoundCaptureCreate(nullptr, &m_capture, nullptr))) return false;
    // Tag, channels, samples per second, bytes per second, bytes per sample frame, bits, extra
    // size. For 22050 Hz 16-bit mono that is 22050 × 2 = 44100 bytes per second.
    const WAVEFORMATEX tries[] = {{1, 1, 22050, 44100, 2, 16, 0}, {1, 1, 22050, 22050, 1, 8, 0},
                                  {1, 1, 11025, 22050, 2, 16, 0}, {1, 1, 11025, 11025, 1, 8, 0},
                                  {1, 1, 8000, 16000, 2, 16, 0},  {1, 1, 8000, 8000, 1, 8, 0}};
    for (const WAVEFORMATEX& f : tries) {
      // Copied into the member because the accepted format is needed later, for the fmt chunk and
      // for the sample count.
      m_format = f;
      // Six seconds in bytes: 6 × 22050 = 132300 for 22050 Hz 8-bit.
      DSCBUFFERDESC desc{sizeof(DSCBUFFERDESC), 0, 6 * f.nAvgBytesPerSec, 0, &m_format, 0, nullptr};
      if (SUCCEEDED(m_capture->CreateCaptureBuffer(&desc, &m_buffer, nullptr))) {
        m_size = desc.dwBufferBytes;
        break;
      }
    }
    if (!m_buffer) return false;
    IDirectSoundNotify* notify = nullptr;
    if (FAILED(m_buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)))) return false;
    // The positions are the last byte of each half, 66149 and 132299 in a ring of 132300, and must
    // agree with the ends that OnNotify computes.
    DSBPOSITIONNOTIFY at[3] = {
        {m_size / 2 - 1, m_events[0]}, {m_size - 1, m_events[1]}, {DSBPN_OFFSETSTOP, m_events[2]}};
    // Positions are set while the buffer is stopped, as DirectSound requires, so this comes before
    // Start.
    HRESULT hr = notify->SetNotificationPositions(3, at);
    notify->Release();
    if (FAILED(hr)) return false;

    MMIOINFO info{};
    // MMIO_ALLOCBUF provides the I/O buffer that OnNotify later fills directly through m_info.
    m_file = mmioOpen(const_cast<char*>(m_path.c_str()), &info, MMIO_CREATE | MMIO_READWRITE | MMIO_ALLOCBUF);
    if (!m_file) return false;
    m_riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    // The size is unknown here; ascending from the chunk in Finish writes the real one.
    m_riff.cksize = 0;
    if (mmioCreateChunk(m_file, &m_riff, MMIO_CREATERIFF)) return false;
    MMCKINFO chunk{};
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    // The 16 bytes of a PCM format, which leave out the trailing cbSize of WAVEFORMATEX.
    chunk.cksize = 16;
    if (mmioCreateChunk(m_file, &chunk, 0) || mmioWrite(m_file, reinterpret_cast<char*>(&m_format), 16) != 16 ||
        mmioAscend(m_file, &chunk, 0))
      return false;
    chunk.ckid = mmioFOURCC('f', 'a', 'c', 't');
    chunk.cksize = 4;
    // Holds the place of the sample count, which Finish overwrites once the total is known.
    DWORD placeholder = 0xFFFFFFFF;
    if (mmioCreateChunk(m_file, &chunk, 0) || mmioWrite(m_file, reinterpret_cast<char*>(&placeholder), 4) != 4 ||
        mmioAscend(m_file, &chunk, 0))
      return false;
    m_data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    m_data.cksize = 0;
    // The data chunk stays open, and mmioGetInfo comes after its creation so that pchNext points
    // at the first data byte. From here until mmioSetInfo in Finish, m_info holds the current
    // write position.
    if (mmioCreateChunk(m_file, &m_data, 0) || mmioGetInfo(m_file, &m_info, 0)) return false;
    // Capturing starts last, when the file is ready to take the first notification.
    return SUCCEEDED(m_buffer->Start(DSCBSTART_LOOPING));
  }

  void OnNotify(int index) {
    if (!m_buffer) return;
    // The offset is inclusive: the last byte of the half that has just been filled.
    DWORD end = index == 0 ? m_size / 2 - 1 : m_size - 1;
    if (index == 2) {
      DWORD capture = 0, read = 0;
      m_buffer->GetCurrentPosition(&capture, &read);
      // The read position is one past the last captured byte. If it is 0 and m_readOffset is 0
      // too, the unsigned arithmetic wraps and gives a length of 0, so nothing is written.
      end = read - 1;
    }
    // In a ring of 132300 the middle gives 66149 - 0 + 1 = 66150 bytes and the end 132299 - 66150
    // + 1 = 66150.
    DWORD length = end - m_readOffset + 1;
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    if (length > 0 && SUCCEEDED(m_buffer->Lock(m_readOffset, length, &p1, &n1, &p2, &n2, 0))) {
      // With notices handled in order, the range ends within the ring and does not wrap, so the
      // first part holds all of it.
      const char* bytes = static_cast<const char*>(p1);
      for (DWORD i = 0; i < n1; ++i) {
        if (m_info.pchNext == m_info.pchEndWrite) {
          // mmioAdvance writes the full buffer to disk only if it is marked dirty; without the
          // flag these bytes would be lost.
          m_info.dwFlags |= MMIO_DIRTY;
          ASSERT_EQ(mmioAdvance(m_file, &m_info, MMIO_WRITE), 0u);
        }
        *m_info.pchNext++ = bytes[i];
      }
      m_written += n1;
      m_buffer->Unlock(p1, n1, p2, n2);
    }
    m_readOffset += length;
    // After the end notice the offset is 132300, which becomes 0 for the next pass.
    if (m_readOffset >= m_size) m_readOffset -= m_size;
    if (index == 2) Finish();
  }

  // May be called repeatedly: the pointers are cleared, and without an open file it returns after
  // the releases. Both the stop notice and the destructor rely on this.
  void Finish() {
    if (m_buffer) m_buffer->Release();
    if (m_capture) m_capture->Release();
    m_buffer = nullptr;
    m_capture = nullptr;
    if (!m_file) return;
    // Hands the direct writes back to the file before any other mmio call; the dirty flag makes
    // the partly filled buffer count.
    m_info.dwFlags |= MMIO_DIRTY;
    mmioSetInfo(m_file, &m_info, 0);
    // The inner chunk is closed before the outer, since the RIFF size includes the data chunk.
    mmioAscend(m_file, &m_data, 0);
    mmioAscend(m_file, &m_riff, 0);
    // Goes back to the start to find the fact chunk again and replace its placeholder.
    mmioSeek(m_file, 0, SEEK_SET);
    MMCKINFO riff{}, fact{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(m_file, &riff, nullptr, MMIO_FINDRIFF) == 0) {
      fact.ckid = mmioFOURCC('f', 'a', 'c', 't');
      if (mmioDescend(m_file, &fact, &riff, MMIO_FINDCHUNK) == 0) {
        // Bytes over bytes per sample; this equals the sample count because the formats tried are
        // all mono.
        DWORD samples = m_written / (m_format.wBitsPerSample / 8);
        mmioWrite(m_file, reinterpret_cast<char*>(&samples), 4);
        mmioAscend(m_file, &fact, 0);
        mmioAscend(m_file, &riff, 0);
      }
    }
    mmioClose(m_file, 0);
    m_file = nullptr;
  }

  void Stop() {
    if (m_buffer) m_buffer->Stop();
  }
  DWORD Written() const { return m_written; }
  const WAVEFORMATEX& Format() const { return m_format; }

 private:
  std::string m_path;
  // Borrowed array of three handles (middle, end, stop); it must outlive the recorder, which does
  // not close them.
  const HANDLE* m_events;
  IDirectSoundCapture* m_capture = nullptr;
  IDirectSoundCaptureBuffer* m_buffer = nullptr;
  WAVEFORMATEX m_format{};
  DWORD m_size = 0;
  // Ring offset of the first byte not yet copied to the file.
  DWORD m_readOffset = 0;
  DWORD m_written = 0;
  HMMIO m_file = nullptr;
  MMCKINFO m_riff{}, m_data{};
  MMIOINFO m_info{};
};

class CaptureTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    for (HANDLE& event : events) event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  }
  void TearDown() override {
    for (HANDLE event : events) CloseHandle(event);
    // The fake device and the environment variable outlast a fixture object, so they are undone
    // here for the tests that follow.
    InstallFakeCaptureDevice(nullptr);
    unsetenv("QM_AUDIO");
    MediaTest::TearDown();
  }

  // Hands each signalled event to the recorder, as the message loop does; returns how many.
  int Deliver(Recorder& recorder) {
    int count = 0;
    // With a zero timeout this drains what is pending and stops at WAIT_TIMEOUT, which is above
    // the three event indexes. The lowest signalled index is returned first, so an end notice is
    // handled before a stop notice.
    for (DWORD got; (got = WaitForMultipleObjects(3, events, FALSE, 0)) < WAIT_OBJECT_0 + 3; ++count)
      recorder.OnNotify(static_cast<int>(got - WAIT_OBJECT_0));
    return count;
  }

  HANDLE events[3] = {};  // middle, end, stop: auto-reset
};

TEST_F(CaptureTest, WithoutADeviceCreationFailsAndNothingIsLeft) {
  // Told there is no sound device, or given SDL's stand-in driver that records nothing.
  const std::pair<const char*, const char*> settings[] = {{"QM_AUDIO", "null"}, {"SDL_AUDIODRIVER", "dummy"}};
  for (auto [name, value] : settings) {
    setenv(name, value, 1);
    // Starts as a non-null value so that the check below proves the failed call cleared it.
    IDirectSoundCapture* capture = reinterpret_cast<IDirectSoundCapture*>(1);
    EXPECT_EQ(DirectSoundCaptureCreate(nullptr, &capture, nullptr), DSERR_NODRIVER) << name;
    EXPECT_EQ(capture, nullptr);
    unsetenv(name);
  }
}

TEST_F(CaptureTest, FakeDeviceRecordsAValidWaveFile) {
  auto device = std::make_shared<FakeCaptureDevice>();
  device->accepted = {{22050, 8}};  // refuses 16-bit at 22050 Hz
  InstallFakeCaptureDevice(device);
  std::string path = dir + "/recordqmtmp.wav";
  Recorder recorder(path, events);
  ASSERT_TRUE(recorder.Start());
  EXPECT_EQ(recorder.Format().wBitsPerSample, 8);
  EXPECT_EQ(recorder.Format().nSamplesPerSec, 22050u);
  int notices = 0;
  // At 22050 bytes per second the six-second ring signals its middle at 3 s and its end at 6 s,
  // hence two notices.
  for (int i = 0; i < 70; ++i) {  // 7 s: middle, end, and one second into the next pass
    device->Produce(100);
    notices += Deliver(recorder);
  }
  EXPECT_EQ(notices, 2);
  // Stopping signals the stop event, which writes what was captured since the end notice.
  recorder.Stop();
  Deliver(recorder);
  // One byte per sample, so 154350 is both the byte count and the sample count.
  const DWORD expected = 7 * 22050;
  EXPECT_EQ(recorder.Written(), expected);

  // Read it back: RIFF WAVE, "fmt " of 16 bytes, "fact" with the sample count, "data".
  HMMIO file = mmioOpen(const_cast<char*>(path.c_str()), nullptr, MMIO_READ | MMIO_ALLOCBUF);
  ASSERT_NE(file, nullptr);
  MMCKINFO riff{}, chunk{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  ASSERT_EQ(mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF), 0u);
  chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
  ASSERT_EQ(mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK), 0u);
  EXPECT_EQ(chunk.cksize, 16u);
  WAVEFORMATEX format{};
  ASSERT_EQ(mmioRead(file, reinterpret_cast<char*>(&format), 16), 16);
  EXPECT_EQ(format.wBitsPerSample, 8);
  EXPECT_EQ(format.nChannels, 1);
  // Moves to the end of the fmt chunk, so that the next search starts at the chunk after it.
  mmioAscend(file, &chunk, 0);
  chunk.ckid = mmioFOURCC('f', 'a', 'c', 't');
  ASSERT_EQ(mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK), 0u);
  DWORD samples = 0;
  mmioRead(file, reinterpret_cast<char*>(&samples), 4);
  EXPECT_EQ(samples, expected);
  mmioAscend(file, &chunk, 0);
  chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
  ASSERT_EQ(mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK), 0u);
  EXPECT_EQ(chunk.cksize, expected);
  std::vector<char> data(chunk.cksize);
  EXPECT_EQ(mmioRead(file, data.data(), static_cast<LONG>(data.size())), static_cast<LONG>(data.size()));
  int peak = 0;
  // 8-bit PCM is unsigned with silence at 128, so the cast has to come before the subtraction.
  for (char c : data) peak = std::max(peak, std::abs(static_cast<unsigned char>(c) - 128));
  EXPECT_GT(peak, 50);  // the sine wave, not silence
  mmioClose(file, 0);
  auto bytes = ReadFileBytes(path);
  ASSERT_GE(bytes.size(), 12u);
  DWORD riffSize;
  std::memcpy(&riffSize, bytes.data() + 4, 4);
  // The RIFF size leaves out the chunk's own id and size fields, 8 bytes.
  EXPECT_EQ(riffSize + 8, bytes.size());
}

TEST_F(CaptureTest, StopSignalsTheStopEventAndAFullRingStopsWithoutLooping) {
  auto device = std::make_shared<FakeCaptureDevice>();
  InstallFakeCaptureDevice(device);
  IDirectSoundCapture* capture = nullptr;
  ASSERT_EQ(DirectSoundCaptureCreate(nullptr, &capture, nullptr), DS_OK);
  WAVEFORMATEX f{1, 1, 8000, 16000, 2, 16, 0};
  // 16000 bytes at 16000 bytes per second make a ring of one second.
  DSCBUFFERDESC desc{sizeof(DSCBUFFERDESC), 0, 16000, 0, &f, 0, nullptr};
  IDirectSoundCaptureBuffer* buffer = nullptr;
  ASSERT_EQ(capture->CreateCaptureBuffer(&desc, &buffer, nullptr), DS_OK);
  IDirectSoundNotify* notify = nullptr;
  ASSERT_EQ(buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)), S_OK);
  DSBPOSITIONNOTIFY stopOnly{DSBPN_OFFSETSTOP, events[2]};
  ASSERT_EQ(notify->SetNotificationPositions(1, &stopOnly), DS_OK);
  notify->Release();
  ASSERT_EQ(buffer->Start(0), DS_OK);
  device->Produce(250);
  DWORD capturePos = 0, readPos = 0;
  buffer->GetCurrentPosition(&capturePos, &readPos);
  // 250 ms × 16000 bytes per second = 4000 bytes.
  EXPECT_EQ(readPos, 4000u);
  device->Produce(1000);  // past the end of a non-looping ring
  DWORD status = 1;
  buffer->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2);
  // The first wait reset the event, so a timeout here shows that the stop was signalled once.
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);
  buffer->Release();
  // Releasing the buffer is what closes the device; the capture object is still alive here.
  EXPECT_FALSE(device->IsOpen());
  capture->Release();
}

}  // namespace
