#include "media/JpegFile.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// jpeglib.h needs the stdio declarations first.
#include <jpeglib.h>

#include "media/Dib.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/base/FileSystem.h"

namespace {

// The library's error manager extended by the place its error exit returns to.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

constexpr size_t kMessageSize = 256;

// "JPEG :\nCan't open %s\n" in at most kMessageSize - 1 bytes: a name too
// long (a picture deep in the learner's folders) keeps its end, the file's
// own name, after "...", cut at a character boundary.
void ShowCannotOpen(const CString& fileName) {
  static const char kHead[] = "JPEG :\nCan't open ";
  static const char kTail[] = "\n";
  const size_t room = kMessageSize - 1 - (sizeof kHead - 1) - (sizeof kTail - 1);
  std::string name = fileName.str();
  if (name.size() > room) {
    size_t from = 0;
    while (name.size() - from > room - 3) {
      from += IsGbkLeadByte(static_cast<unsigned char>(name[from])) && from + 1 < name.size() ? 2 : 1;
    }
    name = "..." + name.substr(from);
  }
  char text[kMessageSize];
  std::snprintf(text, sizeof text, "%s%s%s", kHead, name.c_str(), kTail);
  AfxMessageBox(text);
}

void ShowOutOfMemory() { AfxMessageBox("JpegFile :\nOut of memory", MB_OK | MB_ICONERROR); }

// Four-component files hold CMYK as the print programs write it (each ink
// stored inverted, as the library returns it); the row becomes RGB.
void CopyCmykRow(const BYTE* row, UINT width, BYTE* image, UINT rowIndex) {
  BYTE* out = image + static_cast<size_t>(rowIndex) * width * 3;
  for (UINT i = 0; i < width; ++i) {
    unsigned k = row[i * 4 + 3];
    for (int c = 0; c < 3; ++c) out[i * 3 + c] = static_cast<BYTE>(row[i * 4 + c] * k / 255);
  }
}

// The whole file: decoding from memory, a file cut short costs no system
// call each time the library asks for more.
std::vector<BYTE> ReadAll(FILE* file) {
  std::vector<BYTE> bytes;
  BYTE chunk[1 << 16];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  return bytes;
}

// Everything that may jump stays in this frame, which holds only plain data.
BYTE* Decode(const std::vector<BYTE>& bytes, UINT* width, UINT* height) {
  jpeg_decompress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = &JpegFile::OnFatalError;
  // A damaged file is reported in a box or drawn as far as it goes; the
  // library's warnings on the console would tell the learner nothing.
  errors.pub.output_message = [](j_common_ptr) {};
  BYTE* volatile image = nullptr;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    delete[] image;
    *width = 0;
    *height = 0;
    return nullptr;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // Refused before the library sizes its own buffers by them.
  if (info.image_width > static_cast<JDIMENSION>(kMaxPictureSide) ||
      info.image_height > static_cast<JDIMENSION>(kMaxPictureSide) ||
      static_cast<long long>(info.image_width) * info.image_height > kMaxPicturePixels) {
    ShowOutOfMemory();
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  jpeg_start_decompress(&info);
  size_t rowBytes = static_cast<size_t>(info.output_width) * 3;
  size_t size = rowBytes * info.output_height;
  image = new (std::nothrow) BYTE[size];
  if (!image) {
    ShowOutOfMemory();
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  std::memset(image, 0, size);
  *width = info.output_width;
  *height = info.output_height;
  JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                             info.output_width * static_cast<JDIMENSION>(info.output_components), 1);
  while (info.output_scanline < info.output_height) {
    jpeg_read_scanlines(&info, row, 1);
    if (info.output_components == 3)
      JpegFile::CopyRgbRow(row[0], info.output_width, image, info.output_scanline - 1);
    else if (info.output_components == 1)
      JpegFile::CopyGreyRow(row[0], info.output_width, image, info.output_scanline - 1);
    else if (info.output_components == 4)
      CopyCmykRow(row[0], info.output_width, image, info.output_scanline - 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return image;
}

}  // namespace

BYTE* JpegFile::ReadRGB(const CString& fileName, UINT* width, UINT* height) {
  *width = 0;
  *height = 0;
  FILE* file = OpenRegularStream(ToHostPath(fileName), "rb");
  if (!file) {
    ShowCannotOpen(fileName);
    return nullptr;
  }
  const std::vector<BYTE> bytes = ReadAll(file);
  std::fclose(file);
  return Decode(bytes, width, height);
}

void JpegFile::OnFatalError(jpeg_common_struct* info) {
  char text[JMSG_LENGTH_MAX];
  (*info->err->format_message)(info, text);
  MessageBoxA(nullptr, text, "JPEG Fatal Error", MB_OK | MB_ICONERROR);
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

BOOL JpegFile::SwapRedBlue(BYTE* buffer, UINT width, UINT height) {
  if (!buffer) return FALSE;
  size_t n = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < n; ++i) std::swap(buffer[i * 3], buffer[i * 3 + 2]);
  return TRUE;
}

BOOL JpegFile::FlipRows(BYTE* buffer, UINT bytesPerRow, UINT rows) {
  if (!buffer) return FALSE;
  BYTE* temp = new (std::nothrow) BYTE[bytesPerRow ? bytesPerRow : 1];
  if (!temp) return FALSE;
  for (UINT i = 0; i < (rows + 1) / 2; ++i) {
    BYTE* a = buffer + static_cast<size_t>(i) * bytesPerRow;
    BYTE* b = buffer + static_cast<size_t>(rows - 1 - i) * bytesPerRow;
    std::memcpy(temp, a, bytesPerRow);
    std::memmove(a, b, bytesPerRow);
    std::memcpy(b, temp, bytesPerRow);
  }
  delete[] temp;
  return TRUE;
}

BYTE* JpegFile::MakeDwordAligned(const BYTE* buffer, UINT width, UINT height, UINT* stride) {
  if (!buffer) return nullptr;
  size_t step = ((static_cast<size_t>(width) * 24 + 31) / 32) * 4;
  *stride = static_cast<UINT>(step);
  BYTE* out = new (std::nothrow) BYTE[std::max<size_t>(step * height, 1)]();
  if (!out) return nullptr;
  for (UINT y = 0; y < height; ++y)
    std::memcpy(out + y * step, buffer + static_cast<size_t>(y) * width * 3, static_cast<size_t>(width) * 3);
  return out;
}

BYTE* JpegFile::PackRows(const BYTE* buffer, UINT width, UINT stride, UINT rows) {
  if (!buffer || stride < width * 3) return nullptr;
  size_t rowBytes = static_cast<size_t>(width) * 3;
  BYTE* out = new (std::nothrow) BYTE[std::max<size_t>(rowBytes * rows, 1)];
  if (!out) return nullptr;
  for (UINT y = 0; y < rows; ++y) std::memcpy(out + y * rowBytes, buffer + static_cast<size_t>(y) * stride, rowBytes);
  return out;
}

void JpegFile::CopyRgbRow(const BYTE* row, UINT width, BYTE* image, UINT rowIndex) {
  std::memcpy(image + static_cast<size_t>(rowIndex) * width * 3, row, static_cast<size_t>(width) * 3);
}

void JpegFile::CopyGreyRow(const BYTE* row, UINT width, BYTE* image, UINT rowIndex) {
  BYTE* out = image + static_cast<size_t>(rowIndex) * width * 3;
  for (UINT i = 0; i < width; ++i) out[i * 3] = out[i * 3 + 1] = out[i * 3 + 2] = row[i];
}
