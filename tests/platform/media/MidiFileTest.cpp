/*
 * Builds small standard MIDI files in memory, byte by byte, and compares the length in
 * milliseconds that MidiFileLengthMs reports with the one worked out by hand. Header and Track
 * make the chunks, Join strings them into a file and Cut shortens one, so a row of the table is a
 * whole file with its expected time. Input that cannot be measured must give -1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "platform/media/MidiFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Format and track count fill one byte each, so they must stay below 256. Division is stored high
// byte first: 0xE728 becomes 0xE7 0x28, and the top bit set there marks time code instead of ticks
// a quarter note.
Bytes Header(int format, int tracks, int division) {
  return {'M',
          'T',
          'h',
          'd',
          0,
          0,
          0,
          6,
          0,
          static_cast<std::uint8_t>(format),
          0,
          static_cast<std::uint8_t>(tracks),
          static_cast<std::uint8_t>(division >> 8),
          static_cast<std::uint8_t>(division & 0xFF)};
}

Bytes Track(std::initializer_list<std::uint8_t> events) {
  // Chunk lengths are big-endian and just the last byte is filled here, so a track can hold at
  // most 255 bytes of events.
  const std::uint8_t head[8] = {'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(events.size())};
  Bytes t(head, head + 8);
  for (std::uint8_t e : events) t.push_back(e);
  return t;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes Cut(Bytes bytes, std::size_t count) {
  // The count is clamped, so cutting more than there is leaves an empty file.
  bytes.erase(bytes.end() - static_cast<std::ptrdiff_t>(std::min(count, bytes.size())), bytes.end());
  return bytes;
}

TEST(MidiFileTest, LengthFollowsTicksAndTempo) {
  // One note of 96 ticks at 96 ticks a quarter note.
  const Bytes note = Track({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
  struct Case {
    const char* what;
    Bytes file;
    long ms;
  };
  // Length is ticks / division * tempo: 96 / 96 * 500000 microseconds is 500 ms. Tempo bytes 0F 42
  // 40 are 1000000 microseconds. The delta 0x81 0x40 is 1 * 128 + 64 = 192 ticks, two quarters.
  // Cutting 3 bytes leaves 9 of the 12 the track promises.
  const Case cases[] = {
      {"default tempo, 120 a minute", Join({Header(0, 1, 96), note}), 500},
      {"tempo of a second a quarter",
       Join({Header(0, 1, 96), Track({0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0,
                                      0x00, 0xFF, 0x2F, 0x00})}),
       1000},
      {"running status and a two-byte delta",
       Join({Header(0, 1, 96), Track({0x00, 0x90, 60, 100, 0x81, 0x40, 60, 0, 0x00, 0xFF, 0x2F, 0x00})}), 1000},
      {"the longest of two tracks, tempo from the first",
       Join({Header(1, 2, 96), Track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00}), note}), 500},
      {"cut short", Cut(Join({Header(0, 1, 96), note}), 3), -1},
      {"time-code division", Join({Header(0, 1, 0xE728), note}), -1},
      {"not a MIDI file", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(MidiFileLengthMs(c.file), c.ms) << c.what;
}

}  // namespace
