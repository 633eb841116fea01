/*
 * Gives the media tests a host that records instead of acting, a mixer clock they move themselves,
 * and small files to play. Code under test reaches the host through SetMediaHost; its messages and
 * log lines collect under one lock, and tests read them as copies. Child windows are kept as
 * handlers that a test calls through Send.
 */
#include "tests/platform/media/MediaTestSupport.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

void FakeMediaHost::PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_messages.push_back({hwnd, message, wParam, lParam});
}

// A null window has no surface, and area is then left alone. Otherwise the 200 by 150 surface
// gives the area (10, 10) to (190, 140).
Surface* FakeMediaHost::SurfaceOf(HWND hwnd, RECT* area) {
  if (!hwnd) return nullptr;
  if (area) *area = RECT{10, 10, surface.Width() - 10, surface.Height() - 10};
  return &surface;
}

HWND FakeMediaHost::CreateChildWindow(HWND parent, const RECT& rect, WindowHandler handler) {
  children.push_back({parent, rect, std::move(handler)});
  // The handle is the index plus 0x1000, so entries must never be removed or reordered.
  return reinterpret_cast<HWND>(0x1000 + children.size() - 1);
}

LRESULT FakeMediaHost::Send(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
  auto index = reinterpret_cast<std::uintptr_t>(child) - 0x1000;
  // at() throws for a handle that was not made here.
  return children.at(index).handler(child, message, wParam, lParam);
}

void FakeMediaHost::Log(const char* kind, const std::string& path) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_log.push_back(std::string(kind) + "\t" + path);
}

std::vector<PostedMessage> FakeMediaHost::Messages() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_messages;
}

std::vector<std::string> FakeMediaHost::LogLines() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_log;
}

void MediaTest::SetUp() {
  AudioMixer::Instance().Start(AudioOutputKind::Manual);
  SetMediaHost(&host);
}

void MediaTest::TearDown() {
  // The host is a member of the fixture, so the global pointer must be gone before the fixture is.
  SetMediaHost(nullptr);
}

static void PutLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

void WriteWaveFile(const std::string& path, DWORD rate, WORD channels, int frames) {
  std::vector<std::uint8_t> data;
  for (int i = 0; i < frames; ++i) {
    auto s = static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 330.0 * i / rate));
    // The cast to 16 bits keeps the sign pattern: -1 is written as FF FF.
    for (int c = 0; c < channels; ++c) PutLe(data, static_cast<std::uint16_t>(s), 2);
  }
  std::vector<std::uint8_t> file;
  file.insert(file.end(), {'R', 'I', 'F', 'F'});
  // For 11025 mono frames the data is 22050 bytes and this field 22086.
  PutLe(file, static_cast<std::uint32_t>(36 + data.size()), 4);
  file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(file, 16, 4);
  PutLe(file, 1, 2);
  PutLe(file, channels, 2);
  PutLe(file, rate, 4);
  PutLe(file, rate * channels * 2, 4);
  PutLe(file, channels * 2u, 2);
  PutLe(file, 16, 2);
  file.insert(file.end(), {'d', 'a', 't', 'a'});
  PutLe(file, static_cast<std::uint32_t>(data.size()), 4);
  file.insert(file.end(), data.begin(), data.end());
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened gives the same empty result as an empty one.
  if (!f) return bytes;
  // An int, so that a byte of 0xFF is not mistaken for EOF.
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
  std::fclose(f);
  return bytes;
}
