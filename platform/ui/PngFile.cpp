/*
 * Encodes a surface as an 8-bit RGB file through libpng, converting and writing one row at a time.
 * An error inside libpng jumps back to the setjmp test, so success and failure share the same
 * cleanup at the end.
 */
#include "platform/ui/PngFile.h"

#include <png.h>

#include <cstdio>
#include <vector>

bool WriteSurfaceToPng(const Surface& surface, const std::string& utf8Path) {
  if (surface.Width() <= 0 || surface.Height() <= 0) return false;
  std::FILE* file = std::fopen(utf8Path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  // Built before setjmp, so a jump out of libpng does not skip its destructor.
  std::vector<png_byte> row(static_cast<size_t>(surface.Width()) * 3);
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.Width()), static_cast<png_uint_32>(surface.Height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < surface.Height(); ++y) {
      const std::uint32_t* src = surface.Row(y);
      for (int x = 0; x < surface.Width(); ++x) {
        // The top byte is dropped: 0x00123456 becomes the bytes 12, 34, 56.
        row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(src[x] >> 16);
        row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
        row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(src[x]);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // fclose comes first so that it runs even after a failed encode; a failed final flush also
  // counts as failure.
  return std::fclose(file) == 0 && ok;
}
