#pragma once
// Recording devices behind the capture buffers: SDL's default recording
// device, or a fake device (a sine wave) that tests install in its place.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/media/WaveFormat.h"

class CaptureDevice {
 public:
  using Sink = std::function<void(const std::uint8_t* bytes, std::size_t count)>;
  virtual ~CaptureDevice() = default;
  // Opens the device for one format; false when the device refuses it.
  virtual bool Open(const WAVEFORMATEX& format, Sink sink) = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
};

// A device whose samples the test makes: a sine wave of 440 Hz at half
// scale, in the opened format, delivered when the test calls Produce.
class FakeCaptureDevice {
 public:
  // Formats the device accepts, as (samples per second, bits); empty = all.
  std::vector<std::pair<DWORD, WORD>> accepted;

  void Produce(int milliseconds);
  bool IsOpen();
  bool IsCapturing();
  WAVEFORMATEX OpenedFormat();

 private:
  friend class FakeCaptureEndpoint;
  std::mutex m_lock;
  bool m_open = false;
  bool m_capturing = false;
  WAVEFORMATEX m_format{};
  CaptureDevice::Sink m_sink;
  std::uint64_t m_sample = 0;
};

// Installs a fake device in place of SDL's (null: back to SDL).
void InstallFakeCaptureDevice(std::shared_ptr<FakeCaptureDevice> device);

// The device new capture buffers record from; null when there is none.
bool CaptureDeviceAvailable();
std::unique_ptr<CaptureDevice> OpenCaptureDevice();
