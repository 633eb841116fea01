#pragma once
// Small videos and sounds made with the FFmpeg libraries for the tests: 64×48 pictures
// at 25 frames a second whose brightness rises frame by frame (frame i has
// luma 30 + 4i), with a sine tone as sound.

#include <string>

// `container` is "avi" (MPEG-4 pictures, PCM sound) or "mpeg" (MPEG-1, MP2).
bool WriteTestVideo(const std::string& path, const std::string& container, int frames);

// Sound alone: a 440 Hz tone in WMA (version 2) in an ASF file.
bool WriteTestWma(const std::string& path, int milliseconds);
