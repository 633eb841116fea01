/*
 * Builds the player's tool bar with an icon strip computed in memory instead of loaded from a
 * resource. DrawPictures paints five 16 × 15 pictures into one strip 80 pixels wide; CreateButtons
 * creates the bar, sets its commands, rearranges the strip to match their order and puts it into
 * the bar's bitmap.
 */
#include "media/video/VideoToolBar.h"

#include <vector>

#include "media/video/Aviwindow.h"
#include "platform/ui/controls/Look.h"

namespace {

constexpr int kImage = 16;
constexpr int kImageHeight = 15;

// Five pictures side by side: a triangle, a square, two bars, and double
// triangles pointing forward and back.
std::vector<std::uint32_t> DrawPictures() {
  // A COLORREF holds red in its lowest byte, while these pixels hold it in bits 16 to 23, so the
  // channels are reordered.
  const std::uint32_t face = (GetRValue(look::kFace) << 16) | (GetGValue(look::kFace) << 8) | GetBValue(look::kFace);
  const std::uint32_t ink = 0x202020;
  std::vector<std::uint32_t> pixels(5 * kImage * kImageHeight, face);
  // Clips to the picture's own cell, so a stray x cannot paint into its neighbour.
  auto put = [&](int image, int x, int y) {
    if (x >= 0 && x < kImage && y >= 0 && y < kImageHeight)
      pixels[static_cast<std::size_t>(y) * 5 * kImage + image * kImage + x] = ink;
  };
  for (int y = 2; y <= 12; ++y) {
    // Grows from 0 at row 2 to 5 at row 7 and shrinks back to 0 at row 12. At row 7 the play
    // triangle would reach x 14 (4 + 5 * 2) but is cut at 13.
    int half = y <= 7 ? y - 2 : 12 - y;
    for (int x = 4; x <= 4 + half * 2 && x < 14; ++x) put(0, x, y);           // play
    for (int x = 3; x <= 12; ++x) put(1, x, y - 0);                             // stop
    for (int x = 4; x <= 6; ++x) put(2, x, y), put(2, x + 5, y);                // pause
    for (int x = 0; x <= half; ++x) put(3, 3 + x, y), put(3, 8 + x, y);         // forward
    for (int x = 0; x <= half; ++x) put(4, 7 - x, y), put(4, 12 - x, y);        // back
  }
  return pixels;
}

}  // namespace

BOOL CVideoToolBar::CreateButtons(CWnd* parent, const CRect& rect) {
  if (!CreateEx(parent, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM)) return FALSE;
  static const UINT kCommands[] = {ID_VIDEO_PLAY, ID_VIDEO_STOP, ID_VIDEO_PAUSE, ID_VIDEO_BACKWARD, ID_VIDEO_FORWARD};
  SetButtons(kCommands, 5);
  std::vector<std::uint32_t> pixels = DrawPictures();
  // The strip's pictures follow the buttons' order.
  std::vector<std::uint32_t> ordered(pixels.size());
  // Button 3 is backward and takes picture 4; button 4 is forward and takes picture 3.
  const int order[5] = {0, 1, 2, 4, 3};
  for (int y = 0; y < kImageHeight; ++y)
    for (int i = 0; i < 5; ++i)
      for (int x = 0; x < kImage; ++x)
        ordered[static_cast<std::size_t>(y) * 5 * kImage + i * kImage + x] =
            pixels[static_cast<std::size_t>(y) * 5 * kImage + order[i] * kImage + x];
  // Drops the bitmap of an earlier call before a new one is made.
  m_bitmap.DeleteObject();
  m_bitmap.CreateBitmap(5 * kImage, kImageHeight, 1, 32, ordered.data());
  SetSizes(CSize(kImage + 8, kImageHeight + 7), CSize(kImage, kImageHeight));
  MoveWindow(rect.left, rect.top, rect.Width(), rect.Height());
  return TRUE;
}
