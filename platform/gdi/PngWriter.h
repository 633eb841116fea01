#pragma once
// Writes a surface as an 8-bit RGB PNG file (tests and screenshots).

#include <string>

#include "platform/gdi/Surface.h"

// hostPath is a path of the host file system (UTF-8). False when the file
// cannot be written.
bool WriteSurfacePng(const Surface& surface, const std::string& hostPath);
