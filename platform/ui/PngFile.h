#pragma once
// Screenshots as PNG files (8-bit RGB).

#include <string>

#include "platform/gdi/Surface.h"

bool WriteSurfaceToPng(const Surface& surface, const std::string& utf8Path);
