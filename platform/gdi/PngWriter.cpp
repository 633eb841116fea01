/*
 * Encodes a surface as a PNG through libpng, converting one row at a time. WriteSurfacePng holds
 * the surface lock throughout, owns the file, the libpng structs and the row buffer, and lends
 * them to WriteRows, which turns a libpng error into a false result.
 */
#include "platform/gdi/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace {

struct FileCloser {
  std::FILE* f;
  ~FileCloser() {
    if (f) std::fclose(f);
  }
};

// Kept out of the function that calls setjmp, so no local is live across longjmp.
bool WriteRows(png_structp png, png_infop info, std::FILE* file, const Surface& s,
               std::vector<png_byte>& row) {
  // libpng reports an error by jumping back here with a nonzero value, so a failure in the calls
  // below ends as false and the caller does the cleanup.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(s.Width()), static_cast<png_uint_32>(s.Height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < s.Height(); ++y) {
    const std::uint32_t* src = s.Row(y);
    for (int x = 0; x < s.Width(); ++x) {
      // Red comes first in the file: the pixel 0x00FF8000 becomes the bytes 255, 128, 0.
      row[static_cast<size_t>(x) * 3] = static_cast<png_byte>((src[x] >> 16) & 0xFF);
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>((src[x] >> 8) & 0xFF);
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(src[x] & 0xFF);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool WriteSurfacePng(const Surface& surface, const std::string& hostPath) {
  if (surface.Width() <= 0 || surface.Height() <= 0) return false;
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  FileCloser file{std::fopen(hostPath.c_str(), "wb")};
  if (!file.f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> row(static_cast<size_t>(surface.Width()) * 3);
  bool ok = info && WriteRows(png, info, file.f, surface, row);
  // Reached after success and failure alike; info may be null here if its creation failed.
  png_destroy_write_struct(&png, info ? &info : nullptr);
  if (std::fflush(file.f) != 0) ok = false;
  return ok;
}
