#pragma once
// Small pictures made by the tests: BMP files built byte by byte (so that
// headers can lie), a file over memory, a surface with a context on it, and
// capture of message boxes and pauses.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/File.h"
#include "platform/base/MessageBox.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Surface.h"

// A CFile over bytes in memory; reads past the end return what is left.
class MemoryFile : public CFile {
 public:
  MemoryFile() = default;
  explicit MemoryFile(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
  UINT Read(void* buffer, UINT count) override {
    std::size_t n = std::min<std::size_t>(count, m_pos < m_bytes.size() ? m_bytes.size() - m_pos : 0);
    if (n) std::memcpy(buffer, m_bytes.data() + m_pos, n);
    m_pos += n;
    return static_cast<UINT>(n);
  }
  void Write(const void* buffer, UINT count) override {
    if (m_pos + count > m_bytes.size()) m_bytes.resize(m_pos + count);
    if (count) std::memcpy(m_bytes.data() + m_pos, buffer, count);
    m_pos += count;
  }
  ULONGLONG Seek(LONGLONG offset, UINT from) override {
    LONGLONG base = from == begin ? 0 : from == current ? static_cast<LONGLONG>(m_pos) : static_cast<LONGLONG>(m_bytes.size());
    m_pos = static_cast<std::size_t>(std::max<LONGLONG>(0, base + offset));
    return m_pos;
  }
  ULONGLONG GetPosition() const override { return m_pos; }
  ULONGLONG GetLength() const override { return m_bytes.size(); }
  const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

 private:
  std::vector<std::uint8_t> m_bytes;
  std::size_t m_pos = 0;
};

// A BMP file described field by field; Build() writes exactly what it says.
struct BmpLayout {
  int width = 4;
  int height = 3;  // negative: top-down
  int bitCount = 24;
  DWORD compression = BI_RGB;
  DWORD colorsUsed = 0;
  DWORD headerSize = 40;
  std::vector<RGBQUAD> table;       // written after the header
  std::vector<DWORD> masks;         // written after the header, before the table
  std::vector<std::uint8_t> bits;   // written at the offset
  int gap = 0;                      // bytes between the table and the bits
  long long offsetOverride = -1;    // the offset field, when lying
  long long sizeImage = -1;         // the image-size field; -1: bits.size()
  long long truncateTo = -1;        // cut the file to this many bytes

  std::vector<std::uint8_t> Build() const {
    std::vector<std::uint8_t> out;
    auto put = [&](std::uint32_t v, int bytes) {
      for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    std::size_t tableBytes = masks.size() * 4 + table.size() * 4;
    std::size_t offset = 14 + headerSize + tableBytes + static_cast<std::size_t>(gap);
    put(0x4D42, 2);
    put(static_cast<std::uint32_t>(offset + bits.size()), 4);
    put(0, 4);
    put(static_cast<std::uint32_t>(offsetOverride >= 0 ? offsetOverride : static_cast<long long>(offset)), 4);
    put(headerSize, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(static_cast<std::uint32_t>(bitCount), 2);
    put(compression, 4);
    put(static_cast<std::uint32_t>(sizeImage >= 0 ? sizeImage : static_cast<long long>(bits.size())), 4);
    put(2834, 4);
    put(2834, 4);
    put(colorsUsed, 4);
    put(0, 4);
    for (std::size_t i = 40; i < headerSize; ++i) out.push_back(0);
    for (DWORD m : masks) put(m, 4);
    for (const RGBQUAD& q : table) {
      out.push_back(q.rgbBlue);
      out.push_back(q.rgbGreen);
      out.push_back(q.rgbRed);
      out.push_back(0);
    }
    out.resize(out.size() + static_cast<std::size_t>(gap), 0xEE);
    out.insert(out.end(), bits.begin(), bits.end());
    if (truncateTo >= 0) out.resize(static_cast<std::size_t>(truncateTo));
    return out;
  }
};

inline std::size_t Stride(int width, int bitCount) { return ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4; }

// The bytes of a 24-bit BMP file whose every byte of pixels is `fill`.
inline std::string FlatBmpFile(int width, int height, std::uint8_t fill = 0x40) {
  BmpLayout bmp;
  bmp.width = width;
  bmp.height = height;
  bmp.bits.assign(Stride(width, 24) * static_cast<std::size_t>(height), fill);
  auto bytes = bmp.Build();
  return std::string(bytes.begin(), bytes.end());
}

// A surface filled with one colour and a window-like context drawing on it.
struct Canvas {
  Surface surface;
  CDC dc;
  Canvas(int w, int h, std::uint32_t fill = 0x123456) : surface(w, h) {
    std::fill(surface.Data(), surface.Data() + static_cast<std::size_t>(w) * h, fill);
    dc.AttachSurface(&surface, CPoint(0, 0), CRect(0, 0, w, h), nullptr);
  }
  std::uint32_t At(int x, int y) const { return surface.Pixel(x, y) & 0xFFFFFF; }
};

// Message boxes shown while it lives, answered OK.
struct BoxCatcher {
  std::vector<std::string> texts;
  std::vector<std::string> captions;
  BoxCatcher() {
    SetMessageBoxHandler([this](HWND, const char* text, const char* caption, UINT) {
      texts.push_back(text ? text : "");
      captions.push_back(caption ? caption : "");
      return IDOK;
    });
  }
  ~BoxCatcher() { SetMessageBoxHandler({}); }
};

// Pauses taken while it lives: each Sleep is counted and advances a fake
// clock instead of waiting. onPause runs at each pause (after a step).
struct FakeSleep {
  std::vector<DWORD> pauses;
  std::uint64_t elapsedMs = 0;
  std::function<void(int pause)> onPause;
  FakeSleep() {
    SetSleepHook([this](DWORD ms) {
      pauses.push_back(ms);
      elapsedMs += ms;
      if (onPause) onPause(static_cast<int>(pauses.size()));
    });
  }
  ~FakeSleep() { SetSleepHook({}); }
};
