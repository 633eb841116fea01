// The decorations at a line's ends: an arrow head, a pointing hand or a dot,
// one glyph per quadrant, turned to point away from the line.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/LineObjects.h"
#include "engine/ObjectFont.h"
#include "platform/gdi/GdiApi.h"

namespace {

// The program's value for a right angle: it places the glyphs.
constexpr double kRightAngle = 1.57;

// Glyphs and offset columns follow the quadrant numbers of DecorationAngle, while sizes and offset
// rows follow WidthRow, so a change to either numbering must reorder this table too.
struct DecorationKind {
  const char* name;
  const char* face;
  const char* glyphs;  // one per quadrant
  int sizes[3];        // points, for widths 1-6, 7-11, 12 and more
  POINT offsets[3][4]; // origin from the centre, per width row and quadrant
};

const DecorationKind kKinds[] = {
    {"箭头", "Webdings", "4536", {12, 23, 36},
     {{{-6, -9}, {-8, -10}, {-9, -9}, {-8, -8}},
      {{-12, -15}, {-14, -19}, {-16, -16}, {-14, -13}},
      {{-18, -23}, {-23, -27}, {-27, -24}, {-22, -20}}}},
    {"手", "Wingdings", "FGEH", {12, 22, 32},
     {{{-3, -7}, {-4, -14}, {-13, -7}, {-4, -3}},
      {{-4, -14}, {-8, -24}, {-22, -14}, {-8, -5}},
      {{-7, -22}, {-12, -35}, {-35, -22}, {-12, -6}}}},
    {"圆点", "Wingdings", "llll", {12, 20, 32},
     {{{-2, -8}, {-5, -11}, {-9, -8}, {-5, -5}},
      {{-4, -13}, {-9, -13}, {-8, -13}, {-9, -7}},
      {{-24, -23}, {-17, -32}, {-25, -22}, {-17, -13}}}},
};

// Names must match exactly. For any other name the null makes SetupDecoration give glyph 0, and
// DrawGlyph then draws nothing.
const DecorationKind* FindKind(const CString& decoration) {
  for (const DecorationKind& k : kKinds)
    if (decoration == k.name) return &k;
  return nullptr;
}

// Pens of width 0 or less decorate as the thinnest row.
int WidthRow(int width) { return width >= 12 ? 2 : (width >= 7 ? 1 : 0); }

}  // namespace

int CQMLine::DecorationAngle(POINT first, POINT second, int* angle) {
  const double a = first.x, b = first.y, c = second.x, d = second.y;
  int quadrant = 0;
  double radians = 0;
  if (c < a && d >= b) {
    quadrant = 0;
    radians = std::atan((d - b) / (a - c));
  }
  if (c >= a && d > b) {
    quadrant = 1;
    radians = std::atan((c - a) / (d - b));
  }
  if (c > a && d <= b) {
    quadrant = 2;
    radians = std::atan((b - d) / (c - a));
  }
  if (c <= a && d < b) {
    quadrant = 3;
    radians = std::atan((a - c) / (b - d));
  }
  if (angle) *angle = static_cast<int>(radians / kRightAngle * 900);
  return quadrant;
}

void CQMLine::SetupDecoration(int quadrant, POINT centre, POINT* origin, CString* face, char* glyph,
                              int* size) const {
  const DecorationKind* kind = FindKind(m_strCurrentDecoration);
  const int q = std::clamp(quadrant, 0, 3);
  if (!kind) {
    if (origin) *origin = centre;
    if (face) face->Empty();
    if (glyph) *glyph = 0;
    if (size) *size = 0;
    return;
  }
  const int row = WidthRow(m_nWidth);
  const POINT offset = kind->offsets[row][q];
  if (origin) *origin = POINT{centre.x + offset.x, centre.y + offset.y};
  if (face) *face = kind->face;
  if (glyph) *glyph = kind->glyphs[q];
  if (size) *size = kind->sizes[row];
}

void CQMLine::DrawGlyph(CDC* dc, char glyph, POINT origin, POINT centre, int angle, int quadrant, int size,
                        const CString& face) const {
  if (!glyph) return;
  LOGFONT lf{};
  // A negative height asks GDI for the character height, not the cell height: 12 points at 96
  // pixels per inch give -16.
  lf.lfHeight = -MulDiv(size, dc->GetDeviceCaps(LOGPIXELSY), 72);
  lf.lfEscapement = angle;
  lf.lfOrientation = angle;
  lf.lfWeight = 300;
  lf.lfCharSet = 1;
  lf.lfOutPrecision = OUT_TT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = PROOF_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH;
  std::strncpy(lf.lfFaceName, face.GetString(), LF_FACESIZE - 1);
  ObjectFont font(dc, lf);
  const COLORREF oldColour = dc->SetTextColor(m_crColor);
  const int oldMode = dc->SetBkMode(TRANSPARENT);

  // GDI turns the text about its origin, so the origin itself is turned about the centre by the
  // same angle to keep the glyph on the line's end. The sign is reversed because y grows
  // downwards. A thin arrow in quadrant 0 at angle 450, with centre (50,50) and offset (-6,-9),
  // lands at (39,47); the adjustment below then makes y 49.
  const double e = angle / -900.0 * kRightAngle;
  const double dx = origin.x - centre.x, dy = origin.y - centre.y;
  int x = static_cast<int>(centre.x + std::cos(e) * dx - std::sin(e) * dy);
  int y = static_cast<int>(centre.y + std::sin(e) * dx + std::cos(e) * dy);
  if (m_strCurrentDecoration == "箭头" && angle > 100 && m_nWidth < 7) {
    if (quadrant == 0) y += 2;
    if (quadrant == 2) {
      x += 1;
      y += 1;
    }
  }
  const char text[2] = {glyph, 0};
  dc->TextOut(x, y, text, 1);
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
}

void CQMLine::DrawDecorations(CDC* memory) {
  const int n = std::clamp(m_nPoints, 0, kMaxPoints);
  if (n < 2) return;
  // PrepareEffect or the shape's Draw must have set this rectangle, as the glyph centres are
  // relative to its corner.
  const CPoint origin = m_picEffect.m_rcObj.TopLeft();
  auto inBitmap = [&](POINT p) { return POINT{p.x - origin.x, p.y - origin.y}; };
  auto decorate = [&](const CString& decoration, POINT end, POINT toward) {
    if (decoration == "无修饰") return;
    // SetupDecoration and DrawGlyph both read this member, so it is set before either call.
    m_strCurrentDecoration = decoration;
    int angle = 0;
    const int quadrant = DecorationAngle(end, toward, &angle);
    POINT glyphOrigin{};
    CString face;
    char glyph = 0;
    int size = 0;
    const POINT centre = inBitmap(end);
    SetupDecoration(quadrant, centre, &glyphOrigin, &face, &glyph, &size);
    DrawGlyph(memory, glyph, glyphOrigin, centre, angle, quadrant, size, face);
  };
  decorate(m_strStartDecoration, m_points[0], m_points[1]);
  // A plain line ends at point 1 even when more points are stored. For a Bezier the neighbour is a
  // control point, which gives the curve's direction at its end.
  const size_t last = m_nLineType == 0 ? 1 : static_cast<size_t>(n) - 1;
  decorate(m_strEndDecoration, m_points[last], m_points[last - 1]);
}
