#pragma once
// A retained 32-bit software surface: every window, memory bitmap and DIB
// section draws into one. Pixels are 0x00RRGGBB. The surface remembers the
// box of what was drawn on it, so that the window layer presents only that.

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/base/Geometry.h"

class Surface {
 public:
  Surface() = default;
  Surface(int width, int height) { Resize(width, height); }

  void Resize(int width, int height) {
    m_width = width > 0 ? width : 0;
    m_height = height > 0 ? height : 0;
    m_fillPending = false;
    m_pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0);
    MarkDirty();
  }
  // Resized and all one colour. The memory is taken when the pixels are first
  // read or drawn, so a window that stays hidden costs none.
  void ResizeFilled(int width, int height, std::uint32_t xrgb) {
    m_width = width > 0 ? width : 0;
    m_height = height > 0 ? height : 0;
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    m_fill = xrgb;
    m_fillPending = true;
    MarkDirty();
  }

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

  std::uint32_t* Row(int y) { return Data() + static_cast<size_t>(y) * static_cast<size_t>(m_width); }
  const std::uint32_t* Row(int y) const { return Data() + static_cast<size_t>(y) * static_cast<size_t>(m_width); }
  std::uint32_t Pixel(int x, int y) const {
    if (!Contains(x, y)) return 0;
    return m_fillPending ? m_fill : Row(y)[x];
  }
  void SetPixel(int x, int y, std::uint32_t xrgb) {
    if (Contains(x, y)) Row(y)[x] = xrgb;
  }
  std::uint32_t* Data() {
    if (m_fillPending) [[unlikely]] TakeMemory();
    return m_pixels.data();
  }
  const std::uint32_t* Data() const {
    if (m_fillPending) [[unlikely]] TakeMemory();
    return m_pixels.data();
  }

  // Drawing marks the surface (all of it, or the box drawn in); the window
  // layer takes the mark when it presents.
  void MarkDirty() { m_dirty = CRect(0, 0, m_width, m_height); }
  void MarkDirty(const CRect& area) {
    CRect part;
    if (!part.IntersectRect(area, CRect(0, 0, m_width, m_height))) return;
    if (m_dirty.IsRectEmpty()) {
      m_dirty = part;
    } else {
      m_dirty.UnionRect(m_dirty, part);
    }
  }
  bool TakeDirty() { return !TakeDirtyArea().IsRectEmpty(); }
  CRect TakeDirtyArea() {
    CRect was = m_dirty;
    m_dirty.SetRectEmpty();
    return was;
  }

 private:
  void TakeMemory() const {
    m_pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), m_fill);
    m_fillPending = false;
  }

  int m_width = 0;
  int m_height = 0;
  // Filled on first use when a fill is pending; until then the surface is
  // its size and colour without memory.
  mutable std::vector<std::uint32_t> m_pixels;
  mutable bool m_fillPending = false;
  std::uint32_t m_fill = 0;
  CRect m_dirty;
};

// The one lock that guards every surface: the user-interface thread presents
// under it, and a worker thread that draws takes it first.
inline std::recursive_mutex& SurfaceLock() {
  static std::recursive_mutex lock;
  return lock;
}

// COLORREF (0x00BBGGRR) to and from surface pixels (0x00RRGGBB).
constexpr std::uint32_t ColorToPixel(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF PixelToColor(std::uint32_t p) {
  return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}
