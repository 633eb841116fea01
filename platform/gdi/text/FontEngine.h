#pragma once
// Inside the text module: the FreeType faces a font request resolves to, the
// realised fonts with their glyph caches, and GBK decoding by character.
// Everything here is used under FontLock().

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gdi/text/FontTypes.h"

namespace fontengine {

std::mutex& FontLock();

// One character of GBK text: its bytes in the text and its code point.
struct Unit {
  std::uint32_t offset;
  std::uint8_t length;  // 1 or 2
  char32_t code;
};
// Symbol faces take every byte as one character (singleBytes).
std::vector<Unit> DecodeGbk(std::string_view gbk, bool singleBytes = false);

// What a face name stands for.
enum class FaceKind { ChineseMono, Chinese, Sans, Serif, Mono, Phonetic, Webdings, Wingdings, Registered };

struct FaceFile {
  std::string path;
  int index = 0;
};

struct FaceChoice {
  FaceKind kind = FaceKind::Chinese;
  FaceFile regular;  // for Registered
};
FaceChoice ChooseFace(const LOGFONT& font);

// The file of a DejaVu family in a style, or an empty path when the style's
// file is missing (the caller then synthesises it from the regular file).
FaceFile DejaVuFile(FaceKind kind, bool bold, bool italic);
FaceFile WenQuanYiFile(bool mono);

// Registered font files, by lower-cased family name.
bool RegisterFile(const std::string& path);
bool FindRegistered(const std::string& lowerFamily, FaceFile& out);

// A FreeType face over a file's bytes, which stay loaded for the process.
FT_Face OpenFace(const FaceFile& file);

// Maps a character of a virtual face to the code point it shows.
char32_t MapVirtualCode(FaceKind kind, char32_t code);

// A rendered glyph: coverage 0..255 per pixel (0 or 255 when aliased), placed
// relative to the pen position on the baseline (y grows downwards).
struct GlyphImage {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;
};

// A font request realised: sized faces, metrics and caches.
class RealFont {
 public:
  explicit RealFont(const LOGFONT& request);
  ~RealFont();
  RealFont(const RealFont&) = delete;
  RealFont& operator=(const RealFont&) = delete;

  const TEXTMETRIC& Metrics() const { return m_metrics; }
  std::vector<Unit> Decode(std::string_view gbk) const {
    return DecodeGbk(gbk, m_kind == FaceKind::Webdings || m_kind == FaceKind::Wingdings);
  }
  bool Rotated() const { return m_rotated; }
  double Cos() const { return m_cos; }
  double Sin() const { return m_sin; }
  // Offsets below the baseline (positive down) and thickness of the lines.
  int UnderlineOffset() const { return m_underlineOffset; }
  int StrikeOffset() const { return m_strikeOffset; }
  int LineThickness() const { return m_lineThickness; }
  bool Underline() const { return m_underline; }
  bool StrikeOut() const { return m_strikeOut; }

  int Advance(const Unit& unit);
  const GlyphImage& Image(const Unit& unit, bool aliased);
  // Appends the glyph's contours, flattened, with the pen at (penX, penY)
  // in device pixels.
  void AppendOutline(const Unit& unit, double penX, double penY, std::vector<std::vector<PointF>>& out);

 private:
  struct Slot {
    FT_Face face = nullptr;
    bool bold = false;    // synthesise bold
    bool italic = false;  // synthesise italic
    bool autohint = false;  // hint with FreeType's own hinter rather than the font's
  };
  struct Cached {
    int advance = 0;
    bool haveImage[2] = {false, false};
    GlyphImage image[2];
  };
  void AddSlot(const FaceFile& file, bool wantBold, bool wantItalic, bool boldInFile, bool italicInFile,
               double emX, double emY);
  // The slot and glyph index that draw a unit.
  std::pair<Slot*, FT_UInt> Resolve(const Unit& unit, char32_t code);
  Cached& Entry(const Unit& unit);
  bool LoadOutline(const Unit& unit, FT_Int32 flags, Slot*& slot);
  char32_t Code(const Unit& unit) const;

  FaceKind m_kind;
  std::vector<Slot> m_slots;  // primary first, then fallbacks
  Slot m_half;                 // the half-width ASCII of the mono Chinese face
  bool m_hasHalf = false;
  int m_halfAdvance = 0;
  int m_boldExtra = 0;
  FT_Pos m_boldStrength = 0;
  TEXTMETRIC m_metrics{};
  bool m_rotated = false;
  double m_cos = 1.0;
  double m_sin = 0.0;
  bool m_underline = false;
  bool m_strikeOut = false;
  int m_underlineOffset = 1;
  int m_strikeOffset = 0;
  int m_lineThickness = 1;
  std::unordered_map<std::uint64_t, Cached> m_cache;
};

// The realised font for a request, from the cache. A reference stays valid
// until the next Realise or ForgetRealisedFonts.
RealFont& Realise(const LOGFONT& request);
void ForgetRealisedFonts();

}  // namespace fontengine
