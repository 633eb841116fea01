// A realised font: the faces a request draws with, sized, its metrics, and
// the glyphs rendered so far.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/text/FontEngine.h"

namespace fontengine {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Chinese faces keep the em as their cell; this much of it is above the baseline.
constexpr double kChineseAscent = 0.86;
// The stand-in's Latin letters are drawn this much lower than the em: at full
// height an ascender and the descender of the line above reach over the whole
// em-high line pitch and touch; lower, they keep a gap, as the original face's
// shorter Latin letters do. Their width stays, and so do their stems.
constexpr double kChineseLatinScale = 0.86;
constexpr double kDefaultCell = 16.0;
// From this em on, Chinese glyphs are drawn a pixel shorter than the em.
constexpr double kShortenFrom = 10.0;
constexpr double kMaxEm = 1000.0;
constexpr FT_Fixed kItalicShear = 0x3333;  // 0.2: a 11 degree slant

int Round(double v) { return static_cast<int>(std::lround(v)); }

bool IsChinese(FaceKind kind) { return kind == FaceKind::Chinese || kind == FaceKind::ChineseMono; }

// Flattens FreeType contours (26.6 units, y up) into device points.
struct Flattener {
  std::vector<std::vector<PointF>>* out;
  double penX;
  double penY;
  PointF last{0, 0};

  PointF Device(const FT_Vector* v) const { return {penX + v->x / 64.0, penY - v->y / 64.0}; }
  static int Steps(PointF a, PointF b, PointF c) {
    double len = std::hypot(b.x - a.x, b.y - a.y) + std::hypot(c.x - b.x, c.y - b.y);
    return std::clamp(static_cast<int>(len / 2.0), 2, 16);
  }
  static int MoveTo(const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    f->last = f->Device(to);
    f->out->push_back({f->last});
    return 0;
  }
  static int LineTo(const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    f->last = f->Device(to);
    f->out->back().push_back(f->last);
    return 0;
  }
  static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    PointF a = f->last, b = f->Device(control), c = f->Device(to);
    int n = Steps(a, b, c);
    for (int i = 1; i <= n; ++i) {
      double t = static_cast<double>(i) / n, u = 1 - t;
      f->out->back().push_back({u * u * a.x + 2 * u * t * b.x + t * t * c.x, u * u * a.y + 2 * u * t * b.y + t * t * c.y});
    }
    f->last = c;
    return 0;
  }
  static int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    PointF a = f->last, b = f->Device(c1), c = f->Device(c2), d = f->Device(to);
    int n = std::clamp(Steps(a, b, c) + Steps(b, c, d) / 2, 2, 24);
    for (int i = 1; i <= n; ++i) {
      double t = static_cast<double>(i) / n, u = 1 - t;
      double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
      f->out->back().push_back({w0 * a.x + w1 * b.x + w2 * c.x + w3 * d.x, w0 * a.y + w1 * b.y + w2 * c.y + w3 * d.y});
    }
    f->last = d;
    return 0;
  }
};

int CoverageAt(const GlyphImage& g, int x, int y) {
  const int gx = x - g.left, gy = y - g.top;
  if (gx < 0 || gy < 0 || gx >= g.width || gy >= g.height) return 0;
  return g.coverage[static_cast<size_t>(gy) * static_cast<size_t>(g.width) + static_cast<size_t>(gx)];
}

// A one-bit glyph sets a pixel where the pixel's centre is inside the
// outline, so a stroke about one and a half pixels wide comes out one or two
// pixels across by where it happens to fall: neighbouring glyphs of a line
// then look of different weights. Where the one-bit glyph shows a stroke
// exactly two pixels across and the smoothed glyph says it covers less than
// one and a half, only the darker of the two stays. Strokes keep at least a
// pixel, so nothing breaks up.
void ThinNarrowStrokes(GlyphImage& mono, const GlyphImage& smooth) {
  constexpr int kOneAndAHalf = 255 * 3 / 2;
  auto index = [&](int x, int y) {
    return static_cast<size_t>(y - mono.top) * static_cast<size_t>(mono.width) + static_cast<size_t>(x - mono.left);
  };
  // A pixel left alone across a stroke stays for good, so that a later pass
  // never takes the last pixel of a stroke.
  std::vector<bool> survivor(mono.coverage.size(), false);
  // Across (upright strokes), then down (level strokes), again until nothing
  // changes: a pair is always judged on the pixels shown.
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
      const GlyphImage source = mono;
      auto on = [&](int x, int y) { return CoverageAt(source, x, y) != 0; };
      for (int y = mono.top; y < mono.top + mono.height; ++y) {
        for (int x = mono.left; x < mono.left + mono.width; ++x) {
          if (!on(x, y) || survivor[index(x, y)]) continue;
          int partner = 0;
          if (on(x + dx, y + dy) && !on(x - dx, y - dy) && !on(x + 2 * dx, y + 2 * dy)) partner = 1;
          else if (on(x - dx, y - dy) && !on(x + dx, y + dy) && !on(x - 2 * dx, y - 2 * dy)) partner = -1;
          if (partner == 0) continue;
          const int first = std::min(0, partner);
          int across = 0;
          for (int k = first - 1; k <= first + 2; ++k) across += CoverageAt(smooth, x + k * dx, y + k * dy);
          if (across >= kOneAndAHalf) continue;
          const int px = x + partner * dx, py = y + partner * dy;
          const int mine = CoverageAt(smooth, x, y), other = CoverageAt(smooth, px, py);
          // The lighter pixel goes; of two alike, the one after the other.
          const bool lighter = mine < other || (mine == other && partner < 0);
          if (!lighter && !survivor[index(px, py)]) continue;
          if (lighter && CoverageAt(mono, px, py) == 0) continue;  // its partner went already
          mono.coverage[index(x, y)] = 0;
          survivor[index(px, py)] = true;
          changed = true;
        }
      }
    }
  }
}

}  // namespace

RealFont::RealFont(const LOGFONT& request) {
  FaceChoice choice = ChooseFace(request);
  m_kind = choice.kind;
  const bool chinese = IsChinese(m_kind);
  const bool bold = request.lfWeight >= FW_SEMIBOLD;
  const bool italic = request.lfItalic != 0;

  // The primary file, in the requested style where a file has it.
  FaceFile primary;
  bool boldInFile = false, italicInFile = false;
  if (chinese) {
    primary = WenQuanYiFile(m_kind == FaceKind::ChineseMono);
  } else if (m_kind == FaceKind::Registered) {
    primary = choice.regular;
  } else {
    FaceKind family = (m_kind == FaceKind::Serif || m_kind == FaceKind::Mono) ? m_kind : FaceKind::Sans;
    primary = DejaVuFile(family, bold, italic);
    boldInFile = bold;
    italicInFile = italic;
    if (primary.path.empty() && bold && italic) {
      primary = DejaVuFile(family, true, false);
      italicInFile = false;
    }
    if (primary.path.empty()) {
      primary = DejaVuFile(family, false, false);
      boldInFile = italicInFile = false;
    }
  }

  // Vertical metrics from the primary face.
  FT_Face probe = OpenFace(primary);
  double upem = 2048, winAscent = 1901, winDescent = 483, avgWidth = 1038, maxAdvance = 2048;
  double underlinePos = -85, underlineThick = 90, strikePos = 530;
  if (probe) {
    upem = probe->units_per_EM > 0 ? probe->units_per_EM : 2048;
    winAscent = probe->ascender;
    winDescent = -probe->descender;
    maxAdvance = probe->max_advance_width;
    underlinePos = probe->underline_position;
    underlineThick = probe->underline_thickness;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(probe, FT_SFNT_OS2))) {
      if (os2->usWinAscent + os2->usWinDescent > 0) {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
      }
      if (os2->xAvgCharWidth > 0) avgWidth = os2->xAvgCharWidth;
      strikePos = os2->yStrikeoutPosition;
    }
  }
  if (winAscent + winDescent <= 0) winAscent = upem, winDescent = 0;

  const LONG h = request.lfHeight;
  double em;
  int ascent, descent;
  if (chinese) {
    em = std::clamp(h < 0 ? -static_cast<double>(h) : h > 0 ? static_cast<double>(h) : kDefaultCell, 1.0, kMaxEm);
    ascent = Round(em * kChineseAscent);
    descent = Round(em) - ascent;
  } else {
    double ratio = (winAscent + winDescent) / upem;
    double cell = h > 0 ? static_cast<double>(h) : h == 0 ? kDefaultCell : 0;
    em = std::clamp(cell > 0 ? cell / ratio : -static_cast<double>(h), 1.0, kMaxEm);
    ascent = Round(winAscent * em / upem);
    descent = cell > 0 ? Round(std::min(cell, kMaxEm * ratio)) - ascent : Round(winDescent * em / upem);
  }
  const double naturalAverage = chinese ? em / 2 : avgWidth * em / upem;
  double emX = em;
  int average = Round(naturalAverage);
  if (request.lfWidth != 0 && naturalAverage > 0) {
    double want = std::min(std::abs(static_cast<double>(request.lfWidth)), 4 * em);
    emX = em * want / naturalAverage;
    average = Round(want);
  }
  emX = std::clamp(emX, 1.0, 4 * kMaxEm);

  m_metrics.tmHeight = ascent + descent;
  m_metrics.tmAscent = ascent;
  m_metrics.tmDescent = descent;
  m_metrics.tmInternalLeading = std::max(0, ascent + descent - Round(em));
  m_metrics.tmExternalLeading = 0;
  m_metrics.tmAveCharWidth = std::max(1, average);
  m_metrics.tmMaxCharWidth = std::max(1, chinese ? Round(emX) : Round(maxAdvance * emX / upem));
  m_metrics.tmWeight = request.lfWeight > 0 ? request.lfWeight : FW_NORMAL;
  m_metrics.tmOverhang = 0;
  m_metrics.tmDigitizedAspectX = kLogPixelsPerInch;
  m_metrics.tmDigitizedAspectY = kLogPixelsPerInch;
  m_metrics.tmFirstChar = 0x20;
  m_metrics.tmLastChar = 0xFF;
  m_metrics.tmDefaultChar = 0x1F;
  m_metrics.tmBreakChar = 0x20;
  m_metrics.tmItalic = italic ? 1 : 0;
  m_metrics.tmUnderlined = request.lfUnderline ? 1 : 0;
  m_metrics.tmStruckOut = request.lfStrikeOut ? 1 : 0;
  // The low bit set means variable pitch; 0x06 marks a scalable TrueType font.
  const bool fixed = m_kind == FaceKind::ChineseMono || m_kind == FaceKind::Mono;
  m_metrics.tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : 1) | 0x06 | (request.lfPitchAndFamily & 0xF0));
  m_metrics.tmCharSet = request.lfCharSet == DEFAULT_CHARSET ? (chinese ? GB2312_CHARSET : ANSI_CHARSET)
                                                              : request.lfCharSet;

  m_underline = request.lfUnderline != 0;
  m_strikeOut = request.lfStrikeOut != 0;
  if (chinese) {
    m_lineThickness = std::max(1, Round(em / 16));
    m_underlineOffset = std::max(1, descent / 2);
    m_strikeOffset = -Round(em * 0.3);
  } else {
    m_lineThickness = std::max(1, Round(underlineThick * em / upem));
    m_underlineOffset = std::max(1, Round(-underlinePos * em / upem));
    m_strikeOffset = -Round(strikePos * em / upem);
  }
  if (m_underlineOffset + m_lineThickness > descent) m_underlineOffset = std::max(1, descent - m_lineThickness);

  if (request.lfEscapement % 3600 != 0) {
    m_rotated = true;
    double angle = request.lfEscapement / 10.0 * kPi / 180.0;
    m_cos = std::cos(angle);
    m_sin = std::sin(angle);
  }
  if (bold) {
    int strength = std::max(1, Round(em / 20));
    m_boldStrength = strength * 64;
    m_boldExtra = strength;
  }
  if (probe) FT_Done_Face(probe);

  // Faces: the primary, then fallbacks for characters it lacks.
  // The Chinese face's glyphs fill their whole em from top to bottom, so
  // lines one em apart would touch: they are drawn a pixel shorter, which
  // leaves blank rows between lines and keeps their width and advance.
  AddSlot(primary, bold, italic, boldInFile, italicInFile, emX, chinese && em >= kShortenFrom ? em - 1 : em);
  if (chinese) {
    FaceFile sans = DejaVuFile(FaceKind::Sans, bold, false);
    bool sansBold = bold && !sans.path.empty();
    if (sans.path.empty()) sans = DejaVuFile(FaceKind::Sans, false, false);
    AddSlot(sans, bold, italic, sansBold, false, emX, em);
  } else {
    AddSlot(WenQuanYiFile(false), bold, italic, false, false, emX, em);
    if (m_kind == FaceKind::Registered) AddSlot(DejaVuFile(FaceKind::Sans, false, false), bold, italic, false, false, emX, em);
  }
  // The mono Chinese face: ASCII narrowed to exactly half the em, and lower.
  if (m_kind == FaceKind::ChineseMono && !m_slots.empty() && m_slots[0].face) {
    FT_Face face = m_slots[0].face;
    FT_UInt a = FT_Get_Char_Index(face, 'A');
    if (a && FT_Load_Glyph(face, a, FT_LOAD_NO_SCALE) == 0 && face->glyph->metrics.horiAdvance > 0) {
      double halfUnits = face->units_per_EM / 2.0;
      double narrowX = emX * halfUnits / static_cast<double>(face->glyph->metrics.horiAdvance);
      m_half.face = OpenFace(primary);
      if (m_half.face) {
        m_half.bold = bold;
        m_half.italic = italic;
        m_half.autohint = true;
        FT_Set_Char_Size(m_half.face, static_cast<FT_F26Dot6>(narrowX * 64),
                         static_cast<FT_F26Dot6>(em * kChineseLatinScale * 64), 72, 72);
        m_hasHalf = true;
        m_halfAdvance = std::max(1, Round(emX / 2));
      }
    }
  }
}

RealFont::~RealFont() {
  for (Slot& s : m_slots)
    if (s.face) FT_Done_Face(s.face);
  if (m_half.face) FT_Done_Face(m_half.face);
}

void RealFont::AddSlot(const FaceFile& file, bool wantBold, bool wantItalic, bool boldInFile, bool italicInFile,
                       double emX, double emY) {
  FT_Face face = OpenFace(file);
  if (!face) return;
  FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(emX * 64), static_cast<FT_F26Dot6>(emY * 64), 72, 72);
  // WenQuanYi's own hints make uneven stroke weights in one-bit rendering;
  // the automatic hinter keeps 12 to 16 pixel Chinese even and readable.
  m_slots.push_back({face, wantBold && !boldInFile, wantItalic && !italicInFile, file.path == WenQuanYiFile(false).path});
}

char32_t RealFont::Code(const Unit& unit) const { return MapVirtualCode(m_kind, unit.code); }

std::pair<RealFont::Slot*, FT_UInt> RealFont::Resolve(const Unit& unit, char32_t code) {
  if (m_hasHalf && unit.length == 1) {
    if (FT_UInt g = FT_Get_Char_Index(m_half.face, code)) return {&m_half, g};
  }
  for (Slot& s : m_slots)
    if (FT_UInt g = FT_Get_Char_Index(s.face, code)) return {&s, g};
  // Not in any face: the primary face's missing-glyph box.
  if (!m_slots.empty()) return {&m_slots[0], 0};
  return {nullptr, 0};
}

static bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F; }

RealFont::Cached& RealFont::Entry(const Unit& unit) {
  char32_t code = Code(unit);
  bool half = m_hasHalf && unit.length == 1;
  std::uint64_t key = (static_cast<std::uint64_t>(code) << 1) | (half ? 1 : 0);
  auto it = m_cache.find(key);
  if (it != m_cache.end()) return it->second;
  if (m_cache.size() > 8192) m_cache.clear();
  Cached entry;
  if (!IsControl(code)) {
    auto [slot, glyph] = Resolve(unit, code);
    if (slot == &m_half) {
      entry.advance = m_halfAdvance + (m_half.bold ? m_boldExtra : 0);
    } else if (slot && FT_Load_Glyph(slot->face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
      entry.advance = Round(slot->face->glyph->linearHoriAdvance / 65536.0) + (slot->bold ? m_boldExtra : 0);
    }
  }
  return m_cache.emplace(key, std::move(entry)).first->second;
}

int RealFont::Advance(const Unit& unit) { return Entry(unit).advance; }

bool RealFont::LoadOutline(const Unit& unit, FT_Int32 flags, Slot*& slot) {
  char32_t code = Code(unit);
  if (IsControl(code)) return false;
  auto [s, glyph] = Resolve(unit, code);
  slot = s;
  if (!slot || FT_Load_Glyph(slot->face, glyph, flags | FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot g = slot->face->glyph;
  if (g->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  if (slot->bold) FT_Outline_EmboldenXY(&g->outline, m_boldStrength, 0);
  if (slot->italic) {
    FT_Matrix shear{0x10000, kItalicShear, 0, 0x10000};
    FT_Outline_Transform(&g->outline, &shear);
  }
  if (m_rotated) {
    FT_Matrix rotate{static_cast<FT_Fixed>(std::lround(m_cos * 65536)), static_cast<FT_Fixed>(std::lround(-m_sin * 65536)),
                     static_cast<FT_Fixed>(std::lround(m_sin * 65536)), static_cast<FT_Fixed>(std::lround(m_cos * 65536))};
    FT_Outline_Transform(&g->outline, &rotate);
  }
  return true;
}

const GlyphImage& RealFont::Image(const Unit& unit, bool aliased) {
  Cached& entry = Entry(unit);
  int which = aliased ? 1 : 0;
  if (entry.haveImage[which]) return entry.image[which];
  entry.haveImage[which] = true;
  GlyphImage& image = entry.image[which];
  // The one-bit glyph is thinned against the smoothed one, so that one is
  // made first (its cache entry already exists: the reference stays valid).
  const GlyphImage* smooth = aliased && !m_rotated ? &Image(unit, false) : nullptr;
  Slot* slot = nullptr;
  {
    auto resolved = Resolve(unit, Code(unit));
    slot = resolved.first;
  }
  FT_Int32 flags = FT_LOAD_TARGET_LIGHT;
  if (slot && slot->autohint) flags |= FT_LOAD_FORCE_AUTOHINT;
  if (m_rotated) flags |= FT_LOAD_NO_HINTING;
  if (!LoadOutline(unit, flags, slot)) return image;
  FT_GlyphSlot g = slot->face->glyph;
  if (FT_Render_Glyph(g, aliased ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return image;
  const FT_Bitmap& bm = g->bitmap;
  if (bm.pitch <= 0 || bm.rows == 0 || bm.width == 0) return image;
  image.left = g->bitmap_left;
  image.top = -g->bitmap_top;
  image.width = static_cast<int>(bm.width);
  image.height = static_cast<int>(bm.rows);
  image.coverage.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
  for (int y = 0; y < image.height; ++y) {
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    std::uint8_t* dst = image.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width);
    for (int x = 0; x < image.width; ++x) {
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
        dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      else
        dst[x] = row[x];
    }
  }
  if (smooth) ThinNarrowStrokes(image, *smooth);
  return image;
}

void RealFont::AppendOutline(const Unit& unit, double penX, double penY, std::vector<std::vector<PointF>>& out) {
  Slot* slot = nullptr;
  if (!LoadOutline(unit, FT_LOAD_NO_HINTING, slot)) return;
  Flattener flattener{&out, penX, penY};
  FT_Outline_Funcs funcs{};
  funcs.move_to = &Flattener::MoveTo;
  funcs.line_to = &Flattener::LineTo;
  funcs.conic_to = &Flattener::ConicTo;
  funcs.cubic_to = &Flattener::CubicTo;
  size_t first = out.size();
  FT_Outline_Decompose(&slot->face->glyph->outline, &funcs, &flattener);
  // Contours are closed implicitly; drop the degenerate ones.
  out.erase(std::remove_if(out.begin() + static_cast<ptrdiff_t>(first), out.end(),
                           [](const std::vector<PointF>& c) { return c.size() < 3; }),
            out.end());
}

namespace {
std::unordered_map<std::string, std::unique_ptr<RealFont>>& Fonts() {
  static std::unordered_map<std::string, std::unique_ptr<RealFont>> fonts;
  return fonts;
}
}  // namespace

void ForgetRealisedFonts() { Fonts().clear(); }

RealFont& Realise(const LOGFONT& request) {
  auto& fonts = Fonts();
  LOGFONT key = request;
  size_t nameLength = strnlen(request.lfFaceName, sizeof request.lfFaceName);
  std::memset(key.lfFaceName, 0, sizeof key.lfFaceName);
  std::memcpy(key.lfFaceName, request.lfFaceName, std::min(nameLength, sizeof key.lfFaceName - 1));
  std::string bytes(reinterpret_cast<const char*>(&key), sizeof key);
  auto it = fonts.find(bytes);
  if (it != fonts.end()) return *it->second;
  if (fonts.size() >= 256) fonts.clear();
  return *fonts.emplace(bytes, std::make_unique<RealFont>(key)).first->second;
}

}  // namespace fontengine
