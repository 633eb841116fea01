#pragma once
// The playing time of a standard MIDI file, from its tracks and tempo changes.

#include <cstdint>
#include <vector>

// Milliseconds from the start to the last event of the longest track; -1
// when the bytes are not a MIDI file with ticks per quarter note.
long MidiFileLengthMs(const std::vector<std::uint8_t>& bytes);
