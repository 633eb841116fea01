/*
 * Checks the life of drawing objects around a context: what selecting returns, what deleting does
 * to a selected or stock object, and which context may hold a bitmap. Other tests cover pattern
 * brushes, palettes, MulDiv rounding, a PNG written and read back through libpng, and a context
 * attached to another's handle. Most of them select an object, draw on a small Canvas and read
 * pixels back.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/gdi/PngWriter.h"
#include "tests/platform/gdi/Canvas.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(Objects, SelectReturnsWhatWasSelected) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CPen red(PS_SOLID, 1, RGB(255, 0, 0));
  CPen* old = dc.SelectObject(&red);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->m_hObject, GetStockObject(BLACK_PEN));
  // Selecting gives back the very CPen object that was selected, not just an equal handle.
  EXPECT_EQ(dc.SelectObject(old), &red);
  CBrush blue(RGB(0, 0, 255));
  CBrush* oldBrush = dc.SelectObject(&blue);
  EXPECT_EQ(oldBrush->m_hObject, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(dc.GetCurrentBrush(), &blue);
  EXPECT_EQ(SelectObject(&dc, GetStockObject(NULL_BRUSH)), static_cast<HGDIOBJ>(blue));
  // A deleted or unknown handle selects nothing.
  CPen gone(PS_SOLID, 1, RGB(0, 0, 0));
  // The value is kept because DeleteObject clears the handle inside the pen.
  HGDIOBJ handle = gone;
  gone.DeleteObject();
  EXPECT_EQ(SelectObject(&dc, handle), nullptr);
  EXPECT_EQ(gone.m_hObject, nullptr);
}

TEST(Objects, DeletingASelectedObjectKeepsTheContextSafe) {
  Canvas canvas(4, 4, RGB(0, 0, 0));
  {
    CBrush brush(RGB(0, 255, 0));
    canvas.dc.SelectObject(&brush);
  }  // deleted while selected
  // Without a pen the rectangle stops one pixel short, so 0 to 5 fills columns 0 to 3 with the
  // brush.
  canvas.dc.SelectStockObject(NULL_PEN);
  canvas.dc.Rectangle(0, 0, 5, 5);
  EXPECT_EQ(canvas.At(1, 1), RGB(0, 255, 0));
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // stock objects stay
  EXPECT_NE(CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), nullptr);
}

TEST(Objects, MemoryContextsAndBitmaps) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap* initial = dc.GetCurrentBitmap();
  ASSERT_NE(initial, nullptr);
  BITMAP bm{};
  initial->GetBitmap(&bm);
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmHeight, 1);

  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 800, 600));
  bitmap.GetBitmap(&bm);
  EXPECT_EQ(bm.bmWidth, 800);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(dc.SelectObject(&bitmap)->m_hObject, initial->m_hObject);
  EXPECT_EQ(dc.GetSurface(), bitmap.GetSurface());
  // A bitmap is in one context at a time.
  CDC other;
  other.CreateCompatibleDC(&dc);
  EXPECT_EQ(other.SelectObject(&bitmap), nullptr);
  // Putting the first bitmap back releases the other one, which is why the same call on the next
  // line now succeeds.
  dc.SelectObject(initial);
  EXPECT_NE(other.SelectObject(&bitmap), nullptr);
  // A context made through the handle functions is freed by DeleteDC.
  HDC made = CreateCompatibleDC(&dc);
  EXPECT_TRUE(DeleteDC(made));
}

TEST(Objects, PatternBrushesAndMonochromeBitmaps) {
  Canvas canvas(8, 2, RGB(0, 0, 0));
  const unsigned char bits[] = {0xA0, 0x00};  // one row: 1 0 1 0 then zeros, padded to 16 bits
  CBitmap mono;
  ASSERT_TRUE(mono.CreateBitmap(4, 1, 1, 1, bits));
  CBrush brush(&mono);
  canvas.dc.SetTextColor(RGB(255, 0, 0));
  canvas.dc.SetBkColor(RGB(0, 0, 255));
  CRect all(0, 0, 8, 2);
  // The colours come from the context at the time of the fill, not from the brush, which was made
  // before they were set. 0xA0 starts with bits 1 0 1 0, so column 0 is blue and column 1 red.
  canvas.dc.FillRect(&all, &brush);
  // Clear bits take the text colour and set bits the background colour; the tile repeats.
  const COLORREF expect[] = {RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 0, 0)};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(canvas.At(x, 1), expect[x % 4]) << x;
}

TEST(Objects, PalettesAreBookkeeping) {
  // LOGPALETTE declares one entry; the two in more lie directly behind it, so CreatePalette reads
  // three in a row.
  struct {
    LOGPALETTE head;
    PALETTEENTRY more[2];
  } lp{{0x300, 3, {{255, 0, 0, 0}}}, {{0, 255, 0, 0}, {0, 0, 255, 0}}};
  CPalette pal;
  ASSERT_TRUE(pal.CreatePalette(&lp.head));
  EXPECT_EQ(pal.GetEntryCount(), 3);
  EXPECT_EQ(pal.GetNearestPaletteIndex(RGB(10, 240, 10)), 1u);
  Canvas canvas(2, 1);
  CPalette* old = canvas.dc.SelectPalette(&pal, TRUE);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(canvas.dc.RealizePalette(), 3u);
  // The index is looked up in the selected palette, and the bitmap receives the resulting colour,
  // entry 2, blue.
  canvas.dc.SetPixel(0, 0, PALETTEINDEX(2));
  EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 255));
  CPalette halftone;
  EXPECT_TRUE(halftone.CreateHalftonePalette(&canvas.dc));
  EXPECT_GT(halftone.GetEntryCount(), 200);
  canvas.dc.SelectPalette(old, FALSE);
}

TEST(Objects, DeviceCapsAndMulDiv) {
  CDC dc;
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 32);
  // Halves round away from zero: 5 / 2 gives 3 and -5 / 2 gives -3. The result is -1 for a zero
  // divisor and for a quotient that does not fit an int, as with 2147483647 * 2.
  struct {
    int a, b, c, expect;
  } cases[] = {{12, 96, 72, 16}, {-9, 96, 72, -12}, {10, 1, 3, 3}, {5, 1, 2, 3}, {-5, 1, 2, -3}, {1, 1, 0, -1},
               {2147483647, 2, 1, -1}};
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expect) << c.a << "*" << c.b << "/" << c.c;
}

TEST(PngWriter, WritesPixelsThatReadBack) {
  Surface s(3, 2);
  s.SetPixel(0, 0, 0xFF0000);
  // Surface values are 0xRRGGBB, so this is green 0xB0 and blue 0x9B. In the file it is pixel 1 *
  // 3 + 2 = 5, whose three bytes start at 15.
  s.SetPixel(2, 1, 0x00B09B);
  const TempFolder temp("gdi_png_test");
  const auto path = temp.Path() / "shot.png";
  ASSERT_TRUE(WriteSurfacePng(s, path.string()));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.string().c_str()));
  // Must be set before PNG_IMAGE_SIZE, which works from it: 3 * 2 pixels of 3 bytes make 18.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  EXPECT_EQ(rgb[0], 0xFF);
  EXPECT_EQ(rgb[1], 0x00);
  EXPECT_EQ(rgb[(1 * 3 + 2) * 3 + 1], 0xB0);
  EXPECT_EQ(rgb[(1 * 3 + 2) * 3 + 2], 0x9B);
  std::filesystem::remove(path);
  EXPECT_FALSE(WriteSurfacePng(s, "/nonexistent-folder/x.png"));
  EXPECT_FALSE(WriteSurfacePng(Surface(), path.string()));
}

}  // namespace

namespace {

TEST(Objects, AttachedContextDrawsThroughTheOther) {
  Canvas canvas(10, 10, RGB(0, 0, 0));
  canvas.dc.IntersectClipRect(0, 0, 5, 10);
  CDC dc;
  ASSERT_TRUE(dc.Attach(canvas.dc.GetSafeHdc()));
  EXPECT_EQ(dc.GetSafeHdc(), canvas.dc.GetSafeHdc());
  CRect all(0, 0, 10, 10);
  CBrush white(RGB(255, 255, 255));
  dc.FillRect(&all, &white);
  // Detaching before dc goes out of scope leaves canvas.dc as the one holder of the handle.
  EXPECT_EQ(dc.Detach(), canvas.dc.GetSafeHdc());
  canvas.dc.SelectClipRgn(nullptr);
  // The fill covered the whole canvas, but canvas.dc's clip applied through the shared handle: 5 *
  // 10 pixels.
  EXPECT_EQ(canvas.Count(RGB(255, 255, 255)), 50);
  EXPECT_EQ(dc.GetSurface(), nullptr);
}

}  // namespace
