// Recording from the microphone: mono PCM into a six-second circular capture
// buffer, woken at its middle, its end and when capture stops; each finished
// part is appended to a RIFF WAVE file ("fmt ", "fact", "data"). Everything
// runs on the user-interface thread, driven by the message pump's wait on the
// capture events.

#include <cstring>

#include "media/sound/DDSound.h"
#include "platform/base/FileSystem.h"
#include "platform/base/MessageBox.h"

namespace {

// Format codes: kHz × 1000 + channels × 100 + bits, by index.
constexpr int kFormatCodes[16] = {8108,  8208,  8116,  8216,  11108, 11208, 11116, 11216,
                                  22108, 22208, 22116, 22216, 44108, 44208, 44116, 44216};

constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');

}  // namespace

// Takes the code apart by division and remainder. For 22116, 22116 / 11000 is 2, so the rate is 2
// × 11025 = 22050; the last two digits give 16 bits and 116 / 100 gives 1 channel, so a block is 2
// bytes and a second 44100 bytes. The 8 kHz codes need their own case because 8116 / 11000 is 0.
void CDDSound::DecodeFormatCode(int code, WAVEFORMATEX* format) {
  format->nSamplesPerSec = code / 1000 == 8 ? 8000 : static_cast<DWORD>(code / 11000) * 11025;
  format->wBitsPerSample = static_cast<WORD>(code % 100);
  format->nChannels = static_cast<WORD>((code % 1000) / 100);
  format->nBlockAlign = static_cast<WORD>(format->nChannels * (format->wBitsPerSample / 8));
  format->nAvgBytesPerSec = format->nBlockAlign * format->nSamplesPerSec;
}

// On failure the pieces already made stay in the members; StartRecording then calls
// FinishRecording, which releases them. A capture object that already exists makes the call fail
// at once.
BOOL CDDSound::CreateCaptureBuffer() {
  if (!m_pDirectSound || m_pCapture) return FALSE;
  if (FAILED(DirectSoundCaptureCreate(nullptr, &m_pCapture, nullptr)) || !m_pCapture) {
    m_pCapture = nullptr;
    return FALSE;
  }
  m_captureFormat = WAVEFORMATEX{};
  m_captureFormat.wFormatTag = WAVE_FORMAT_PCM;
  DWORD size = 0;
  // Runs from the highest mono format down: index 11 is stereo and skipped, 10 is 22050 Hz 16-bit,
  // and 8108 at index 0 is the last resort. The format accepted stays in m_captureFormat, which
  // the file's header and sample count depend on.
  for (int index = 11; index >= 0; --index) {
    DecodeFormatCode(kFormatCodes[index], &m_captureFormat);
    if (m_captureFormat.nChannels > 1) continue;
    DSCBUFFERDESC desc{sizeof(DSCBUFFERDESC), 0, 6 * m_captureFormat.nAvgBytesPerSec, 0, &m_captureFormat, 0,
                       nullptr};
    if (SUCCEEDED(m_pCapture->CreateCaptureBuffer(&desc, &m_pCaptureBuffer, nullptr)) && m_pCaptureBuffer) {
      size = desc.dwBufferBytes;
      break;
    }
    m_pCaptureBuffer = nullptr;
  }
  if (!m_pCaptureBuffer) return FALSE;
  // Auto-reset and unsignalled at first, so a successful wait in ServiceCaptureEvents also
  // consumes the signal.
  for (HANDLE& event : m_hCaptureEvents) {
    event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    if (!event) return FALSE;
  }
  // For a buffer of 264600 bytes (six seconds at 22050 Hz, 16-bit) the offsets are 132299 and
  // 264599, the last byte of each half. The stop entry is no real offset and has to come last in
  // the array.
  m_notifyPositions[0] = {size / 2 - 1, m_hCaptureEvents[0]};
  m_notifyPositions[1] = {size - 1, m_hCaptureEvents[1]};
  m_notifyPositions[2] = {DSBPN_OFFSETSTOP, m_hCaptureEvents[2]};
  if (FAILED(m_pCaptureBuffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&m_pCaptureNotify))) ||
      !m_pCaptureNotify) {
    m_pCaptureNotify = nullptr;
    return FALSE;
  }
  if (FAILED(m_pCaptureNotify->SetNotificationPositions(3, m_notifyPositions))) {
    m_pCaptureNotify->Release();
    m_pCaptureNotify = nullptr;
    return FALSE;
  }
  // Set last: OnCaptureNotify ignores events while the size is 0.
  m_dwCaptureBufferSize = size;
  return TRUE;
}

// The buffer comes before the file because the header is written from the format the device
// accepted. Capture starts only when the data chunk is open to receive samples.
BOOL CDDSound::StartRecording(const CString& path) {
  if (CreateCaptureBuffer()) {
    m_dwBytesWritten = 0;
    // Every recording reads its buffer from the start, however the last one ended.
    m_dwCaptureReadOffset = 0;
    if (CreateWaveFile(path) && StartDataChunk()) {
      if (SUCCEEDED(m_pCaptureBuffer->Start(DSCBSTART_LOOPING))) return TRUE;
    }
    // The file must be closed before it can be deleted.
    CloseWaveFile();
    DeleteFile(path);
  }
  FinishRecording();
  return FALSE;
}

// Stops the device but finishes nothing here: the stop event later brings OnCaptureNotify, which
// writes the remaining samples and closes the file.
BOOL CDDSound::StopCapture() {
  if (m_pCaptureBuffer) m_pCaptureBuffer->Stop();
  return TRUE;
}

void CDDSound::OnCaptureNotify(int index) {
  if (!m_pCaptureBuffer || index < 0 || index > 2 || m_dwCaptureBufferSize == 0) return;
  const DWORD size = m_dwCaptureBufferSize;
  // The stop marker is the largest DWORD, so adding one to it would wrap to 0; the device's read
  // position serves as the end instead.
  const bool stopped = m_notifyPositions[index].dwOffset == DSBPN_OFFSETSTOP;
  DWORD end;  // one past the last byte to copy
  if (stopped) {
    DWORD capture = 0, read = 0;
    m_pCaptureBuffer->GetCurrentPosition(&capture, &read);
    end = read;
  } else {
    end = m_notifyPositions[index].dwOffset + 1;
  }
  // A region that wraps round the end of the buffer is copied whole.
  DWORD length;
  if (stopped) {
    // With size 264600, read offset 132300 and end 10000 this gives 142300 bytes, across the wrap.
    // An end equal to the read offset means nothing new and gives 0.
    length = (end % size + size - m_dwCaptureReadOffset) % size;
  } else {
    // Here an end equal to the read offset counts as a full lap, not as nothing. In the usual case
    // the middle event takes bytes 0 to 132299 and the end event the other 132300.
    length = end > m_dwCaptureReadOffset ? end - m_dwCaptureReadOffset : end + size - m_dwCaptureReadOffset;
  }
  if (length > 0) {
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    // A region that crosses the end of the buffer comes back as two parts, which are written in
    // order.
    if (SUCCEEDED(m_pCaptureBuffer->Lock(m_dwCaptureReadOffset, length, &part1, &bytes1, &part2, &bytes2, 0))) {
      WriteData(static_cast<const std::uint8_t*>(part1), bytes1);
      if (part2 && bytes2) WriteData(static_cast<const std::uint8_t*>(part2), bytes2);
      m_dwBytesWritten += bytes1 + bytes2;
      m_pCaptureBuffer->Unlock(part1, bytes1, part2, bytes2);
    } else {
      OutputDebugString("Capture lock failure\n");
    }
    // Moves on even when the lock failed, so the next part still starts where this one ended.
    // After the end event the remainder brings the offset back to 0.
    m_dwCaptureReadOffset = (m_dwCaptureReadOffset + length) % size;
  }
  // The limit is tested after the part has been written, so a recording may run past it by part of
  // a buffer.
  if (stopped || m_dwBytesWritten > kRecordingLimit) {
    m_dwCaptureReadOffset = 0;
    FinishRecording();
  }
}

int CDDSound::ServiceCaptureEvents() {
  int serviced = 0;
  for (int index = 0; index < 3; ++index) {
    // Tested on every pass, because OnCaptureNotify may finish the recording, which releases the
    // buffer and closes the remaining events.
    if (!m_pCaptureBuffer) break;
    HANDLE event = m_hCaptureEvents[index];
    if (event && WaitForSingleObject(event, 0) == WAIT_OBJECT_0) {
      OnCaptureNotify(index);
      ++serviced;
    }
  }
  return serviced;
}

// Each member is cleared as it is released, so this works on a half-built recording and may be
// repeated. The event handles are closed after the buffer that signals them is gone.
void CDDSound::FinishRecording() {
  if (m_pCaptureNotify) m_pCaptureNotify->Release();
  m_pCaptureNotify = nullptr;
  if (m_pCaptureBuffer) m_pCaptureBuffer->Release();
  m_pCaptureBuffer = nullptr;
  if (m_pCapture) m_pCapture->Release();
  m_pCapture = nullptr;
  CloseWaveFile();
  for (HANDLE& event : m_hCaptureEvents) {
    if (event) CloseHandle(event);
    event = nullptr;
  }
  m_dwCaptureBufferSize = 0;
}

// ---- the record file ---------------------------------------------------------

BOOL CDDSound::CreateWaveFile(const CString& path) {
  CloseWaveFile();
  m_hRecordFile = mmioOpen(path, nullptr, MMIO_CREATE | MMIO_READWRITE | MMIO_ALLOCBUF);
  if (!m_hRecordFile) return FALSE;
  m_recordRiff = MMCKINFO{};
  m_recordRiff.fccType = kWave;
  if (mmioCreateChunk(m_hRecordFile, &m_recordRiff, MMIO_CREATERIFF) != 0) return FALSE;
  MMCKINFO chunk{};
  chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
  // The first 16 bytes of WAVEFORMATEX are the whole PCM format; cbSize is left out.
  chunk.cksize = 16;
  if (mmioCreateChunk(m_hRecordFile, &chunk, 0) != 0) return FALSE;
  if (mmioWrite(m_hRecordFile, reinterpret_cast<const char*>(&m_captureFormat), 16) != 16) return FALSE;
  if (mmioAscend(m_hRecordFile, &chunk, 0) != 0) return FALSE;
  chunk = MMCKINFO{};
  chunk.ckid = mmioFOURCC('f', 'a', 'c', 't');
  chunk.cksize = 4;
  if (mmioCreateChunk(m_hRecordFile, &chunk, 0) != 0) return FALSE;
  // Holds the place of the sample count, which is not known until CloseWaveFile overwrites it.
  const DWORD placeholder = 0xFFFFFFFF;
  if (mmioWrite(m_hRecordFile, reinterpret_cast<const char*>(&placeholder), 4) != 4) return FALSE;
  return mmioAscend(m_hRecordFile, &chunk, 0) == 0;
}

BOOL CDDSound::StartDataChunk() {
  if (!m_hRecordFile) return FALSE;
  m_recordData = MMCKINFO{};
  m_recordData.ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (mmioCreateChunk(m_hRecordFile, &m_recordData, 0) != 0) return FALSE;
  // From here on WriteData fills the file's i/o buffer directly through m_recordInfo, so this must
  // follow the chunk header.
  return mmioGetInfo(m_hRecordFile, &m_recordInfo, 0) == 0;
}

BOOL CDDSound::WriteData(const std::uint8_t* bytes, DWORD count) {
  if (!m_hRecordFile) return FALSE;
  while (count > 0) {
    if (m_recordInfo.pchNext == m_recordInfo.pchEndWrite) {
      // Without the dirty flag mmioAdvance would not write the full buffer to disk before reusing
      // it.
      m_recordInfo.dwFlags |= MMIO_DIRTY;
      if (mmioAdvance(m_hRecordFile, &m_recordInfo, MMIO_WRITE) != 0) return FALSE;
    }
    DWORD run = static_cast<DWORD>(m_recordInfo.pchEndWrite - m_recordInfo.pchNext);
    if (run > count) run = count;
    std::memcpy(m_recordInfo.pchNext, bytes, run);
    m_recordInfo.pchNext += run;
    m_recordInfo.dwFlags |= MMIO_DIRTY;
    bytes += run;
    count -= run;
  }
  return TRUE;
}

// Safe to call twice: a failed start closes the file and then finishes.
void CDDSound::CloseWaveFile() {
  if (!m_hRecordFile) return;
  HMMIO file = m_hRecordFile;
  m_hRecordFile = nullptr;
  m_recordInfo.dwFlags |= MMIO_DIRTY;
  // Hands the buffer position back to the file first, so that the ascends see everything WriteData
  // copied. Data is ascended before RIFF, the inner chunk first, and each ascend corrects the size
  // in its header.
  bool ok = mmioSetInfo(file, &m_recordInfo, 0) == 0;
  ok = ok && mmioAscend(file, &m_recordData, 0) == 0;
  ok = ok && mmioAscend(file, &m_recordRiff, 0) == 0;
  ok = ok && mmioSeek(file, 0, SEEK_SET) == 0;
  MMCKINFO riff{};
  riff.fccType = kWave;
  ok = ok && mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) == 0;
  MMCKINFO fact{};
  fact.ckid = mmioFOURCC('f', 'a', 'c', 't');
  ok = ok && mmioDescend(file, &fact, &riff, MMIO_FINDCHUNK) == 0;
  if (ok) {
    const WORD bytesPerSample = m_captureFormat.wBitsPerSample / 8;
    // The capture is mono, so bytes over bytes per sample is the count: 264600 / 2 = 132300, six
    // seconds at 22050 Hz.
    const DWORD samples = bytesPerSample ? m_dwBytesWritten / bytesPerSample : 0;
    ok = mmioWrite(file, reinterpret_cast<const char*>(&samples), 4) == 4;
    ok = ok && mmioAscend(file, &fact, 0) == 0;
    ok = ok && mmioAscend(file, &riff, 0) == 0;
  }
  mmioClose(file, 0);
  m_recordInfo = MMIOINFO{};
}
