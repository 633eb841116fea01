/*
 * Records PCM sound through one interface with two back ends: SDL's default recording device, or
 * an installed fake that makes its own samples. OpenCaptureDevice picks the back end, the caller
 * opens it with a format and a sink, and Start and Stop switch the flow of bytes to that sink.
 * With SDL the sink runs on SDL's audio thread, with the fake on the thread that calls Produce.
 * The fake is a process-wide pointer under its own lock.
 */
#include "platform/media/CaptureDevice.h"

#include "platform/media/AudioMixer.h"
#include "platform/media/SdlAudioLibrary.h"

#include <cmath>
#include <cstring>

namespace {

std::mutex g_fakeLock;
std::shared_ptr<FakeCaptureDevice> g_fake;

class SdlCaptureDevice : public CaptureDevice {
 public:
  explicit SdlCaptureDevice(const SdlAudioLibrary& sdl) : m_sdl(sdl) {}
  ~SdlCaptureDevice() override {
    // Closing comes first because it ends the callbacks, which use this object and m_sink. The
    // subsystem is given back only if Open took it.
    if (m_device) m_sdl.CloseAudioDevice(m_device);
    if (m_initialised) m_sdl.QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Open(const WAVEFORMATEX& format, Sink sink) override {
    if (!IsPlayablePcm(format) || m_device) return false;
    // After a failed open the subsystem stays initialised, so another Open must not take it a
    // second time; the destructor gives it back once.
    if (!m_initialised) {
      if (m_sdl.InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
      m_initialised = true;
    }
    // The callback reads m_sink on SDL's thread, so it has to be in place before the device opens.
    m_sink = std::move(sink);
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(format.nSamplesPerSec);
    want.format = format.wBitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(format.nChannels);
    want.samples = 1024;
    want.callback = [](void* user, Uint8* stream, int len) {
      auto* self = static_cast<SdlCaptureDevice*>(user);
      self->m_sink(stream, static_cast<std::size_t>(len));
    };
    want.userdata = this;
    // SDL converts from whatever the hardware records, so every PCM format is accepted.
    m_device = m_sdl.OpenAudioDevice(nullptr, 1, &want, nullptr, 0);
    return m_device != 0;
  }
  void Start() override {
    // SDL opens a device paused; 0 lets the recording run.
    if (m_device) m_sdl.PauseAudioDevice(m_device, 0);
  }
  void Stop() override {
    if (m_device) m_sdl.PauseAudioDevice(m_device, 1);
  }

 private:
  const SdlAudioLibrary& m_sdl;
  bool m_initialised = false;
  SDL_AudioDeviceID m_device = 0;
  Sink m_sink;
};

}  // namespace

// Outside the unnamed namespace because FakeCaptureDevice names this class as its friend.
class FakeCaptureEndpoint : public CaptureDevice {
 public:
  explicit FakeCaptureEndpoint(std::shared_ptr<FakeCaptureDevice> device) : m_device(std::move(device)) {}
  ~FakeCaptureEndpoint() override {
    std::lock_guard<std::mutex> hold(m_device->m_lock);
    m_device->m_open = false;
    m_device->m_capturing = false;
    m_device->m_sink = nullptr;
  }
  bool Open(const WAVEFORMATEX& format, Sink sink) override {
    std::lock_guard<std::mutex> hold(m_device->m_lock);
    if (!IsPlayablePcm(format) || m_device->m_open) return false;
    if (!m_device->accepted.empty()) {
      bool ok = false;
      for (auto& [rate, bits] : m_device->accepted)
        ok |= rate == format.nSamplesPerSec && bits == format.wBitsPerSample;
      if (!ok) return false;
    }
    m_device->m_open = true;
    m_device->m_format = format;
    m_device->m_sink = std::move(sink);
    return true;
  }
  void Start() override {
    std::lock_guard<std::mutex> hold(m_device->m_lock);
    m_device->m_capturing = m_device->m_open;
  }
  void Stop() override {
    std::lock_guard<std::mutex> hold(m_device->m_lock);
    m_device->m_capturing = false;
  }

 private:
  std::shared_ptr<FakeCaptureDevice> m_device;
};

void FakeCaptureDevice::Produce(int milliseconds) {
  std::vector<std::uint8_t> bytes;
  CaptureDevice::Sink sink;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_capturing || !m_sink) return;
    const WAVEFORMATEX& f = m_format;
    // Whole frames only: at 22050 Hz, 100 ms give 2205 frames, while 1 ms gives 22 and drops the
    // fraction.
    std::uint64_t frames = static_cast<std::uint64_t>(milliseconds) * f.nSamplesPerSec / 1000;
    bytes.reserve(frames * f.nBlockAlign);
    // m_sample is not reset between calls, so the sine goes on in phase from one block to the
    // next.
    for (std::uint64_t i = 0; i < frames; ++i, ++m_sample) {
      double v = 0.5 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(m_sample) / f.nSamplesPerSec);
      for (int c = 0; c < f.nChannels; ++c) {
        if (f.wBitsPerSample == 8) {
          // 8-bit PCM is unsigned around 128, so half scale runs from 65 to 191. 16-bit PCM is
          // signed and goes out low byte first.
          bytes.push_back(static_cast<std::uint8_t>(128 + static_cast<int>(v * 127)));
        } else {
          auto s = static_cast<std::int16_t>(v * 32767);
          bytes.push_back(static_cast<std::uint8_t>(s & 0xFF));
          bytes.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
        }
      }
    }
    // Copied so that the sink is called without m_lock; a sink that calls Stop would otherwise
    // deadlock.
    sink = m_sink;
  }
  if (!bytes.empty()) sink(bytes.data(), bytes.size());
}

bool FakeCaptureDevice::IsOpen() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_open;
}

bool FakeCaptureDevice::IsCapturing() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_capturing;
}

WAVEFORMATEX FakeCaptureDevice::OpenedFormat() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_format;
}

void InstallFakeCaptureDevice(std::shared_ptr<FakeCaptureDevice> device) {
  std::lock_guard<std::mutex> hold(g_fakeLock);
  g_fake = std::move(device);
}

bool CaptureDeviceAvailable() {
  {
    std::lock_guard<std::mutex> hold(g_fakeLock);
    if (g_fake) return true;
  }
  if (const char* wanted = std::getenv("QM_AUDIO"); wanted && std::strcmp(wanted, "null") == 0) return false;
  if (!SoundSystemPresent()) return false;
  const SdlAudioLibrary* sdl = SdlAudio();
  // SDL counts initialisations, so this one and the quit below cancel out and other users of the
  // audio subsystem keep it.
  if (!sdl || sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  // SDL's dummy and disk drivers record nothing from a microphone: there is no device.
  const char* driver = sdl->GetCurrentAudioDriver();
  bool standIn = driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0);
  // The 1 asks for recording devices. SDL answers -1 when it cannot list them, which counts as
  // none here.
  bool any = !standIn && sdl->GetNumAudioDevices(1) > 0;
  sdl->QuitSubSystem(SDL_INIT_AUDIO);
  return any;
}

std::unique_ptr<CaptureDevice> OpenCaptureDevice() {
  {
    std::lock_guard<std::mutex> hold(g_fakeLock);
    if (g_fake) return std::make_unique<FakeCaptureEndpoint>(g_fake);
  }
  // g_fakeLock must be free by now, as CaptureDeviceAvailable takes it again.
  if (!CaptureDeviceAvailable()) return nullptr;
  const SdlAudioLibrary* sdl = SdlAudio();
  return sdl ? std::make_unique<SdlCaptureDevice>(*sdl) : nullptr;
}
