// Measuring, drawing and outlining one line of text.

#include "platform/gdi/text/TextRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/text/FontEngine.h"

using fontengine::FontLock;
using fontengine::RealFont;
using fontengine::Realise;
using fontengine::Unit;

namespace {

// charExtra also follows the last character: three 10-pixel advances with an extra of 2 give 36.
// The pen in the drawing loops moves by the same sums.
int LineWidth(RealFont& font, const std::vector<Unit>& units, int charExtra) {
  int width = 0;
  for (const Unit& u : units) width += font.Advance(u) + charExtra;
  return width;
}

// The clip rectangle limited to the surface.
RECT Bounds(const Surface& surface, const RECT& clip) {
  // A clip wholly off the surface yields left >= right or top >= bottom, which the caller must
  // test for.
  return {std::max<LONG>(clip.left, 0), std::max<LONG>(clip.top, 0), std::min<LONG>(clip.right, surface.Width()),
          std::min<LONG>(clip.bottom, surface.Height())};
}

// Rows are written without a check against the surface, so bounds must already lie within it. The
// inner max turns a reversed span into an empty one, which std::fill requires.
void FillRect(Surface& surface, const RECT& bounds, int left, int top, int right, int bottom, std::uint32_t pixel) {
  left = std::max<int>(left, bounds.left);
  top = std::max<int>(top, bounds.top);
  right = std::min<int>(right, bounds.right);
  bottom = std::min<int>(bottom, bounds.bottom);
  for (int y = top; y < bottom; ++y) std::fill(surface.Row(y) + left, surface.Row(y) + std::max(left, right), pixel);
}

// Fills the parallelogram origin + s*d + t*n, s in [0, length), t in
// [t0, t1): an underline or strike-out of rotated text.
void FillBand(Surface& surface, const RECT& bounds, double ox, double oy, double dx, double dy, double length,
              double t0, double t1, std::uint32_t pixel) {
  // (dx, dy) must have unit length, so that s and t below are distances in pixels.
  const double nx = -dy, ny = dx;  // the downward normal of the baseline direction
  double xs[4], ys[4];
  const double ss[4] = {0, length, length, 0}, ts[4] = {t0, t0, t1, t1};
  for (int i = 0; i < 4; ++i) {
    xs[i] = ox + ss[i] * dx + ts[i] * nx;
    ys[i] = oy + ss[i] * dy + ts[i] * ny;
  }
  // The box around the four corners only limits the search; the test on s and t decides each
  // pixel.
  int top = std::max<int>(bounds.top, static_cast<int>(std::floor(*std::min_element(ys, ys + 4))));
  int bottom = std::min<int>(bounds.bottom, static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))) + 1);
  int left = std::max<int>(bounds.left, static_cast<int>(std::floor(*std::min_element(xs, xs + 4))));
  int right = std::min<int>(bounds.right, static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))) + 1);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      // Tests the pixel's centre against half-open ranges. Unrotated, with oy = 10 and a band from
      // 2 to 3, only row 12 passes, its centre lying at t = 2.5, so a one-pixel line is one row
      // thick.
      double px = x + 0.5 - ox, py = y + 0.5 - oy;
      double s = px * dx + py * dy, t = px * nx + py * ny;
      if (s >= 0 && s < length && t >= t0 && t < t1) surface.Row(y)[x] = pixel;
    }
}

void Blit(Surface& surface, const RECT& bounds, const fontengine::GlyphImage& image, int x, int y, std::uint32_t pixel,
          bool aliased) {
  const int x0 = std::max<int>(x, bounds.left), x1 = std::min<int>(x + image.width, bounds.right);
  const int y0 = std::max<int>(y, bounds.top), y1 = std::min<int>(y + image.height, bounds.bottom);
  const std::uint32_t cr = (pixel >> 16) & 0xFF, cg = (pixel >> 8) & 0xFF, cb = pixel & 0xFF;
  for (int py = y0; py < y1; ++py) {
    // Coverage is indexed from the image's own corner, not the clipped one, so a glyph cut at the
    // left or top still shows the right part.
    const std::uint8_t* cov = image.coverage.data() + static_cast<size_t>(py - y) * static_cast<size_t>(image.width);
    std::uint32_t* row = surface.Row(py);
    for (int px = x0; px < x1; ++px) {
      const std::uint32_t a = cov[px - x];
      if (a == 0) continue;
      // In aliased mode even faint coverage paints the full colour, so no mixed shades arise.
      if (aliased || a == 255) {
        row[px] = pixel;
        continue;
      }
      const std::uint32_t d = row[px];
      const std::uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
      // The 127 rounds the division to nearest. Coverage 128 of a channel at 255 over 0 gives
      // (32640 + 127) / 255 = 128.
      const std::uint32_t r = (cr * a + dr * (255 - a) + 127) / 255;
      const std::uint32_t g = (cg * a + dg * (255 - a) + 127) / 255;
      const std::uint32_t b = (cb * a + db * (255 - a) + 127) / 255;
      row[px] = (r << 16) | (g << 8) | b;
    }
  }
}

// Where the baseline starts, measured along the baseline (along) and down
// from it (down), for the alignment and the text width.
void Reference(UINT align, int width, const TEXTMETRIC& tm, double& along, double& down) {
  // TA_CENTER includes the TA_RIGHT bit and TA_BASELINE includes the TA_BOTTOM bit, so each serves
  // as the mask and is compared whole; a plain bit test would confuse the two. The halving is in
  // integers: a width of 15 moves the start by -7.
  along = (align & TA_CENTER) == TA_CENTER ? -width / 2 : (align & TA_CENTER) == TA_RIGHT ? -width : 0;
  down = (align & TA_BASELINE) == TA_BASELINE ? 0 : (align & TA_BASELINE) == TA_BOTTOM ? -tm.tmDescent : tm.tmAscent;
}

}  // namespace

bool RegisterFontFile(const std::string& path) {
  std::lock_guard<std::mutex> guard(FontLock());
  if (!fontengine::RegisterFile(path)) return false;
  // Dropping the cache makes names realised earlier get looked up again with the new file present.
  // A RealFont reference must therefore not be kept beyond the lock.
  fontengine::ForgetRealisedFonts();
  return true;
}

TEXTMETRIC GetFontMetrics(const LOGFONT& font) {
  std::lock_guard<std::mutex> guard(FontLock());
  // The metrics are copied into the return value before the guard releases the lock.
  return Realise(font).Metrics();
}

SIZE MeasureGbkText(const LOGFONT& font, std::string_view gbk, int charExtra) {
  std::lock_guard<std::mutex> guard(FontLock());
  RealFont& f = Realise(font);
  return {LineWidth(f, f.Decode(gbk), charExtra), f.Metrics().tmHeight};
}

SIZE DrawGbkText(Surface& surface, const RECT& clip, int x, int y, const LOGFONT& font, std::string_view gbk,
                 const TextPaint& paint) {
  std::lock_guard<std::mutex> guard(FontLock());
  RealFont& f = Realise(font);
  const TEXTMETRIC& tm = f.Metrics();
  const std::vector<Unit> units = f.Decode(gbk);
  const int width = LineWidth(f, units, paint.charExtra);
  const RECT bounds = Bounds(surface, clip);
  // Text that is entirely clipped still reports its full extent, as a caller moving the current
  // position relies on it.
  if (bounds.left >= bounds.right || bounds.top >= bounds.bottom) return {width, tm.tmHeight};
  const std::uint32_t pixel = ColorToPixel(paint.color);
  const bool aliased = paint.aliased || font.lfQuality == NONANTIALIASED_QUALITY;
  double along, down;
  Reference(paint.align, width, tm, along, down);

  // Unrotated text stays in whole pixels throughout, so its background and lines can be filled as
  // plain rectangles.
  if (!f.Rotated()) {
    const int left = x + static_cast<int>(along);
    const int baseline = y + static_cast<int>(down);
    if (paint.opaque)
      FillRect(surface, bounds, left, baseline - tm.tmAscent, left + width, baseline + tm.tmDescent,
               ColorToPixel(paint.background));
    int pen = left;
    for (const Unit& u : units) {
      const fontengine::GlyphImage& image = f.Image(u, aliased);
      // A glyph without coverage, such as a blank, draws nothing but still advances the pen below.
      if (!image.coverage.empty()) Blit(surface, bounds, image, pen + image.left, baseline + image.top, pixel, aliased);
      pen += f.Advance(u) + paint.charExtra;
    }
    if (f.Underline())
      FillRect(surface, bounds, left, baseline + f.UnderlineOffset(), left + width,
               baseline + f.UnderlineOffset() + f.LineThickness(), pixel);
    if (f.StrikeOut())
      FillRect(surface, bounds, left, baseline + f.StrikeOffset(), left + width,
               baseline + f.StrikeOffset() + f.LineThickness(), pixel);
  } else {
    // The baseline runs along (cos, -sin) on the screen; down is its normal.
    const double dx = f.Cos(), dy = -f.Sin();
    const double ox = x + along * dx - down * dy, oy = y + along * dy + down * dx;
    double pen = 0;
    for (const Unit& u : units) {
      const fontengine::GlyphImage& image = f.Image(u, aliased);
      // Each glyph is rounded from the exact pen position, so rounding errors do not add up along
      // the line.
      const int px = static_cast<int>(std::lround(ox + pen * dx)), py = static_cast<int>(std::lround(oy + pen * dy));
      if (!image.coverage.empty()) Blit(surface, bounds, image, px + image.left, py + image.top, pixel, aliased);
      pen += f.Advance(u) + paint.charExtra;
    }
    if (f.Underline())
      FillBand(surface, bounds, ox, oy, dx, dy, width, f.UnderlineOffset(), f.UnderlineOffset() + f.LineThickness(), pixel);
    if (f.StrikeOut())
      FillBand(surface, bounds, ox, oy, dx, dy, width, f.StrikeOffset(), f.StrikeOffset() + f.LineThickness(), pixel);
  }
  // Reports the whole clipped area as changed, not just the box of the text.
  surface.MarkDirty(CRect(bounds));
  return {width, tm.tmHeight};
}

// Uses the same reference point and advances as DrawGbkText, but keeps fractional positions where
// that rounds each glyph to a pixel.
std::vector<std::vector<PointF>> GbkTextOutline(const LOGFONT& font, int x, int y, std::string_view gbk, UINT align,
                                                int charExtra) {
  std::lock_guard<std::mutex> guard(FontLock());
  RealFont& f = Realise(font);
  const TEXTMETRIC& tm = f.Metrics();
  const std::vector<Unit> units = f.Decode(gbk);
  const int width = LineWidth(f, units, charExtra);
  double along, down;
  Reference(align, width, tm, along, down);
  const double dx = f.Cos(), dy = -f.Sin();
  const double ox = x + along * dx - down * dy, oy = y + along * dy + down * dx;
  std::vector<std::vector<PointF>> contours;
  double pen = 0;
  for (const Unit& u : units) {
    f.AppendOutline(u, ox + pen * dx, oy + pen * dy, contours);
    pen += f.Advance(u) + charExtra;
  }
  // Builds the rectangle that FillBand would fill, as four corners running along the t0 edge and
  // back along the t1 edge; the first corner is not repeated.
  auto band = [&](double t0, double t1) {
    const double nx = -dy, ny = dx;
    contours.push_back({{ox + t0 * nx, oy + t0 * ny},
                        {ox + width * dx + t0 * nx, oy + width * dy + t0 * ny},
                        {ox + width * dx + t1 * nx, oy + width * dy + t1 * ny},
                        {ox + t1 * nx, oy + t1 * ny}});
  };
  // Empty text would otherwise add a rectangle of no width.
  if (width > 0 && f.Underline()) band(f.UnderlineOffset(), f.UnderlineOffset() + f.LineThickness());
  if (width > 0 && f.StrikeOut()) band(f.StrikeOffset(), f.StrikeOffset() + f.LineThickness());
  return contours;
}
