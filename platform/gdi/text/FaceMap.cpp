// Face names to font files, font files to FreeType faces, and GBK text to
// characters.

#include <sys/stat.h>

#include <array>
#include <cctype>
#include <cstring>

#include "platform/base/CString.h"
#include "platform/base/Encoding.h"
#include "platform/gdi/text/FontEngine.h"

namespace fontengine {

namespace {

// Sorts the face name of a font request into a FaceKind by exact and substring matches, after
// looking among the families registered from files. RealFont then gets a path for that kind from
// DejaVuFile or WenQuanYiFile, or takes the registered one, and opens it with OpenFace. Text goes
// from DecodeGbk through MapVirtualCode to the code point looked up in the face. The FreeType
// library, the registry and the table of converted characters are function-local statics shared by
// these calls, so callers hold FontLock().
const char kDejaVuDir[] = "/usr/share/fonts/truetype/dejavu/";
const char kWenQuanYi[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

bool HostFileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The cast keeps bytes from 0x80 up from reaching tolower as negative values, which is undefined.
// Registry keys and looked-up names both pass through here, so they meet whatever their case.
std::string LowerAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Initialised once, on first use. A failure stays as null and is not retried, so callers test the
// result before opening a face.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

std::map<std::string, FaceFile>& Registered() {
  static std::map<std::string, FaceFile> registered;
  return registered;
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

// The mutex is not recursive and the functions below do not take it: the caller locks once around
// its whole run of calls.
std::mutex& FontLock() {
  static std::mutex lock;
  return lock;
}

// Units keep byte offsets, so a caller can relate them to the original text: the bytes 41 D6 D0
// give offset 0, length 1, U+0041 and offset 1, length 2, U+4E2D.
std::vector<Unit> DecodeGbk(std::string_view gbk, bool singleBytes) {
  // Double-byte characters are converted once each and remembered.
  static std::vector<char32_t> doubleByte(65536, 0);
  std::vector<Unit> units;
  units.reserve(gbk.size());
  for (size_t i = 0; i < gbk.size();) {
    auto lead = static_cast<unsigned char>(gbk[i]);
    if (singleBytes) {
      units.push_back({static_cast<std::uint32_t>(i), 1, lead});
      ++i;
      continue;
    }
    if (IsGbkLeadByte(lead) && i + 1 < gbk.size()) {
      auto trail = static_cast<unsigned char>(gbk[i + 1]);
      char32_t& code = doubleByte[(lead << 8) | trail];
      // Zero means not converted yet. A pair that does not yield exactly one character is stored
      // as U+FFFD, so it is not tried again.
      if (code == 0) {
        std::u32string u = GbkToUtf32(gbk.substr(i, 2));
        code = u.size() == 1 ? u[0] : U'\uFFFD';
      }
      units.push_back({static_cast<std::uint32_t>(i), 2, code});
      i += 2;
      continue;
    }
    // ASCII arrives here, as do bytes that cannot lead a pair and a lead byte that ends the text.
    // Taking one byte each time keeps the loop moving.
    char32_t code = lead < 0x80 ? lead : (lead == 0x80 ? U'\u20AC' : U'\uFFFD');
    units.push_back({static_cast<std::uint32_t>(i), 1, code});
    ++i;
  }
  return units;
}

FaceChoice ChooseFace(const LOGFONT& font) {
  std::string name(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
  FaceChoice choice;
  if (!name.empty()) {
    FaceFile reg;
    // A registered family wins over the built-in names below. The name becomes UTF-8 before it is
    // lower-cased, because the second byte of a GBK character can equal an ASCII capital and would
    // be changed.
    if (FindRegistered(LowerAscii(GbkToUtf8(name)), reg)) {
      choice.kind = FaceKind::Registered;
      choice.regular = reg;
      return choice;
    }
  }
  if (name == "宋体" || name == "新宋体") {
    choice.kind = FaceKind::ChineseMono;
    return choice;
  }
  bool ascii = true;
  for (char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (name.empty() || !ascii) {
    choice.kind = FaceKind::Chinese;
    return choice;
  }
  std::string lower = LowerAscii(name);
  if (lower == "simsun" || lower == "nsimsun") {
    choice.kind = FaceKind::ChineseMono;
  } else if (lower == "simhei" || lower == "kaiti" || lower == "fangsong" || Contains(lower, "gb2312") ||
             Contains(lower, "yahei")) {
    choice.kind = FaceKind::Chinese;
  } else if (lower == "razi") {
    choice.kind = FaceKind::Phonetic;
  } else if (lower == "webdings") {
    choice.kind = FaceKind::Webdings;
  } else if (Contains(lower, "wingdings")) {
    choice.kind = FaceKind::Wingdings;
  } else if (Contains(lower, "courier") || Contains(lower, "mono") || Contains(lower, "console") ||
             Contains(lower, "fixedsys") || Contains(lower, "terminal")) {
    choice.kind = FaceKind::Mono;
  } else if ((Contains(lower, "serif") && !Contains(lower, "sans")) || Contains(lower, "times") ||
             Contains(lower, "roman") || Contains(lower, "georgia") || Contains(lower, "garamond") ||
             Contains(lower, "palatino") || Contains(lower, "antiqua") || Contains(lower, "cambria")) {
    // The order of tests matters: a name containing "mono" has already gone to Mono. "Times New
    // Roman" lands here, while "MS Sans Serif" contains "sans" and falls through to Sans.
    choice.kind = FaceKind::Serif;
  } else {
    choice.kind = FaceKind::Sans;
  }
  return choice;
}

// Kinds other than Serif and Mono get the Sans family. Serif files call their slant Italic, the
// other two Oblique.
FaceFile DejaVuFile(FaceKind kind, bool bold, bool italic) {
  std::string base = kind == FaceKind::Serif ? "DejaVuSerif" : kind == FaceKind::Mono ? "DejaVuSansMono" : "DejaVuSans";
  std::string style;
  if (bold && italic) style = kind == FaceKind::Serif ? "-BoldItalic" : "-BoldOblique";
  else if (bold) style = "-Bold";
  else if (italic) style = kind == FaceKind::Serif ? "-Italic" : "-Oblique";
  std::string path = kDejaVuDir + base + style + ".ttf";
  if (!HostFileExists(path)) return {};
  return {path, 0};
}

FaceFile WenQuanYiFile(bool mono) { return {kWenQuanYi, mono ? 1 : 0}; }

// FreeType maps a font file into memory and reads only the tables a face
// uses, so opening a face of a large collection costs little.
bool RegisterFile(const std::string& path) {
  if (!HostFileExists(path) || !Library()) return false;
  FT_Face face = nullptr;
  // Index -1 opens no particular face and only tells how many the file holds.
  if (FT_New_Face(Library(), path.c_str(), -1, &face) != 0) return false;
  FT_Long count = face->num_faces;
  FT_Done_Face(face);
  bool any = false;
  for (FT_Long i = 0; i < count; ++i) {
    if (FT_New_Face(Library(), path.c_str(), i, &face) != 0) continue;
    if (face->family_name) {
      // Faces sharing a family name share one key, so the last one read stays. Fonts already
      // realised under that name keep their faces until ForgetRealisedFonts.
      Registered()[LowerAscii(face->family_name)] = {path, static_cast<int>(i)};
      any = true;
    }
    FT_Done_Face(face);
  }
  return any;
}

bool FindRegistered(const std::string& lowerFamily, FaceFile& out) {
  auto it = Registered().find(lowerFamily);
  if (it == Registered().end()) return false;
  out = it->second;
  return true;
}

// The caller owns the face and releases it with FT_Done_Face. Null covers an empty path, a missing
// file and a FreeType failure alike.
FT_Face OpenFace(const FaceFile& file) {
  if (file.path.empty() || !HostFileExists(file.path) || !Library()) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(Library(), file.path.c_str(), file.index, &face) != 0) return nullptr;
  return face;
}

char32_t MapVirtualCode(FaceKind kind, char32_t code) {
  switch (kind) {
    case FaceKind::Phonetic:
      switch (code) {
        case 'A': return U'æ';
        case 'B': return U'ð';
        case 'C': return U'ɔ';
        case 'E': return U'ə';
        case 'F': return U'ʃ';
        case 'N': return U'ŋ';
        case 'Q': return U'ɪ';
        case 'T': return U'θ';
        case 'V': return U'ʌ';
        case 'W': return U'ʊ';
        case 'Z': return U'ʒ';
        case '\'': return U'ˈ';
        default: return code;
      }
    case FaceKind::Webdings:
      // Arrow heads.
      switch (code) {
        case '3': return U'◀';
        case '4': return U'▶';
        case '5': return U'▲';
        case '6': return U'▼';
        case '=': return U'■';
        case 'n': return U'●';
        default: return code;
      }
    case FaceKind::Wingdings:
      // Pointing hands, dots, flags and the like.
      switch (code) {
        case 'E': return U'☜';
        case 'F': return U'☞';
        case 'G': return U'☝';
        case 'H': return U'☟';
        case 'J': return U'☺';
        case 'L': return U'☹';
        case 'N': return U'☠';
        case 'O': return U'⚐';
        case 'P': return U'⚑';
        case 'Q': return U'✈';
        case 'R': return U'☼';
        case 'T': return U'❄';
        case 'l': return U'●';
        case 'm': return U'❍';
        case 'n': return U'■';
        case 'o': return U'□';
        case 'q': return U'❑';
        case 'u': return U'◆';
        case 'v': return U'❖';
        // Codes above 0x7F arrive as plain byte values because RealFont::Decode reads Webdings and
        // Wingdings text with singleBytes set.
        case 0xFC: return U'✔';
        case 0xFB: return U'✘';
        default: return code;
      }
    default:
      return code;
  }
}

}  // namespace fontengine
