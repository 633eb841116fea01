// A surface resized to one colour takes no memory until its pixels are used,
// and then holds that colour everywhere; a plain resize clears it as before.

#include <gtest/gtest.h>

#include "platform/gdi/Surface.h"

namespace {

TEST(SurfaceTest, AFilledSurfaceShowsItsColourWhicheverWayItIsFirstUsed) {
  enum class FirstUse { Pixel, ConstRow, Data, Copy };
  for (FirstUse use : {FirstUse::Pixel, FirstUse::ConstRow, FirstUse::Data, FirstUse::Copy}) {
    SCOPED_TRACE(static_cast<int>(use));
    Surface surface(2, 2);
    surface.SetPixel(0, 0, 0x123456);
    surface.ResizeFilled(5, 3, 0xFFFFFF);
    EXPECT_EQ(surface.Width(), 5);
    EXPECT_EQ(surface.Height(), 3);
    EXPECT_EQ(surface.TakeDirtyArea(), CRect(0, 0, 5, 3));
    Surface used = use == FirstUse::Copy ? surface : Surface();
    Surface& target = use == FirstUse::Copy ? used : surface;
    switch (use) {
      case FirstUse::Pixel: EXPECT_EQ(target.Pixel(4, 2), 0xFFFFFFu); break;
      case FirstUse::ConstRow: EXPECT_EQ(static_cast<const Surface&>(target).Row(2)[4], 0xFFFFFFu); break;
      default: break;
    }
    target.SetPixel(1, 1, 0x00FF00);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(target.Data()[y * 5 + x], x == 1 && y == 1 ? 0x00FF00u : 0xFFFFFFu);
    target.Resize(5, 3);
    EXPECT_EQ(target.Pixel(4, 2), 0u) << "a plain resize clears";
  }
}

}  // namespace
