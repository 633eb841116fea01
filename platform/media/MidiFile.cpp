/*
 * Works out how long a MIDI file plays without playing it. The header gives the ticks per quarter
 * note, then each track chunk is walked event by event to collect tempo changes and the latest
 * event tick. The tempo map and end tick are shared by all tracks, and only after the last track
 * are ticks turned into time. Reads are checked against the data's end, and a cut-off event makes
 * the result -1.
 */
#include "platform/media/MidiFile.h"

#include <algorithm>
#include <map>

namespace {

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool AtEnd() const { return m_at >= m_size; }
  bool Byte(std::uint8_t* out) {
    if (m_at >= m_size) return false;
    *out = m_data[m_at++];
    return true;
  }
  // Big-endian: the bytes 07 A1 20 give 0x07A120, which is 500000.
  bool Number(int bytes, std::uint32_t* out) {
    *out = 0;
    for (int i = 0; i < bytes; ++i) {
      std::uint8_t b;
      if (!Byte(&b)) return false;
      *out = (*out << 8) | b;
    }
    return true;
  }
  // A variable-length quantity: at most four bytes of seven bits.
  bool Variable(std::uint32_t* out) {
    *out = 0;
    for (int i = 0; i < 4; ++i) {
      std::uint8_t b;
      if (!Byte(&b)) return false;
      *out = (*out << 7) | (b & 0x7F);
      // A clear top bit ends the number: 81 48 gives (1 << 7) | 0x48 = 200.
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  bool Skip(std::uint32_t count) {
    // Comparing with the bytes left, rather than adding to m_at, cannot overflow on a huge count.
    if (count > m_size - m_at) return false;
    m_at += count;
    return true;
  }
  std::size_t Position() const { return m_at; }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

// Reads one track's events: the tempo changes into `tempos` (tick → microseconds
// per quarter note) and the tick of its last event into `end`.
bool ReadTrack(Reader track, std::map<std::uint64_t, std::uint32_t>* tempos, std::uint64_t* end) {
  std::uint64_t tick = 0;
  std::uint8_t status = 0;
  while (!track.AtEnd()) {
    std::uint32_t delta;
    if (!track.Variable(&delta)) return false;
    tick += delta;
    std::uint8_t b;
    if (!track.Byte(&b)) return false;
    if (b == 0xFF) {
      std::uint8_t type;
      std::uint32_t length;
      if (!track.Byte(&type) || !track.Variable(&length)) return false;
      if (type == 0x51 && length == 3) {
        std::uint32_t tempo;
        if (!track.Number(3, &tempo)) return false;
        // A zero tempo is passed over, so the one before stays in force; of two at the same tick,
        // the later read wins.
        if (tempo > 0) (*tempos)[tick] = tempo;
      } else if (!track.Skip(length)) {
        return false;
      }
      *end = std::max(*end, tick);
      if (type == 0x2F) return true;
      continue;
    }
    if (b == 0xF0 || b == 0xF7) {
      std::uint32_t length;
      if (!track.Variable(&length) || !track.Skip(length)) return false;
      // These events move the tick on but do not themselves extend the end.
      continue;
    }
    int dataBytes;
    if (b & 0x80) {
      status = b;
      dataBytes = ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 1 : 2;
    } else {
      if (!status) return false;  // running status without a status
      // The byte just read was already the first data byte, so one fewer remains than after a
      // fresh status.
      dataBytes = ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 0 : 1;
    }
    if (!track.Skip(static_cast<std::uint32_t>(dataBytes))) return false;
    *end = std::max(*end, tick);
  }
  return true;
}

}  // namespace

long MidiFileLengthMs(const std::vector<std::uint8_t>& bytes) {
  Reader file(bytes.data(), bytes.size());
  std::uint32_t id, headerSize, format, tracks, division;
  if (!file.Number(4, &id) || id != 0x4D546864 || !file.Number(4, &headerSize) || headerSize < 6 ||
      !file.Number(2, &format) || !file.Number(2, &tracks) || !file.Number(2, &division) || !file.Skip(headerSize - 6))
    return -1;
  if (division == 0 || (division & 0x8000)) return -1;  // time-code divisions are not used by tunes
  // Until a tempo event says otherwise, a quarter note lasts 500000 microseconds; an event at tick
  // 0 replaces this entry.
  std::map<std::uint64_t, std::uint32_t> tempos{{0, 500000}};
  std::uint64_t end = 0;
  for (std::uint32_t t = 0; t < tracks && !file.AtEnd(); ++t) {
    std::uint32_t chunk, size;
    if (!file.Number(4, &chunk) || !file.Number(4, &size)) return -1;
    std::size_t start = file.Position();
    if (!file.Skip(size)) return -1;
    if (chunk != 0x4D54726B) continue;  // unknown chunks are skipped
    if (!ReadTrack(Reader(bytes.data() + start, size), &tempos, &end)) return -1;
  }
  // Ticks to time, tempo segment by tempo segment.
  double ms = 0;
  auto it = tempos.begin();
  while (it != tempos.end() && it->first < end) {
    auto next = std::next(it);
    std::uint64_t until = next == tempos.end() ? end : std::min(end, next->first);
    // With division 480, 480 ticks at 500000 and 480 more at 250000 give 500 + 250 = 750 ms. Tempo
    // changes at or after the end tick add nothing.
    ms += static_cast<double>(until - it->first) * it->second / division / 1000.0;
    it = next;
  }
  return static_cast<long>(ms + 0.5);
}
