#pragma once
// The JPEG reader: decodes a whole file into a buffer of packed RGB rows, top
// to bottom, and the buffer operations that turn that into a picture's bits.
// It keeps no state. Buffers are new[] arrays; the caller deletes them.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

struct jpeg_common_struct;

class JpegFile {
 public:
  // Null on failure, with the width and height 0; each failure shows its
  // message box.
  static BYTE* ReadRGB(const CString& fileName, UINT* width, UINT* height);
  static BOOL SwapRedBlue(BYTE* buffer, UINT width, UINT height);
  static BOOL FlipRows(BYTE* buffer, UINT bytesPerRow, UINT rows);
  // Rows padded to whole 32-bit words; the pad bytes are zero.
  static BYTE* MakeDwordAligned(const BYTE* buffer, UINT width, UINT height, UINT* stride);
  static BYTE* PackRows(const BYTE* buffer, UINT width, UINT stride, UINT rows);
  static void CopyRgbRow(const BYTE* row, UINT width, BYTE* image, UINT rowIndex);
  static void CopyGreyRow(const BYTE* row, UINT width, BYTE* image, UINT rowIndex);
  // The library's error exit: shows its text and returns to ReadRGB.
  [[noreturn]] static void OnFatalError(jpeg_common_struct* info);
};
