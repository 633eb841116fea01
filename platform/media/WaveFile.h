#pragma once
// Reads a RIFF WAVE file whole: its format and its "data" chunk.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/WaveFormat.h"

// `path` is a program path. False when the file does not open or is not a
// RIFF WAVE file with "fmt " and "data" chunks.
bool LoadWaveFile(const std::string& path, WAVEFORMATEX* format, std::vector<std::uint8_t>* data);
