/*
 * Converts text between GB18030 and UTF-8 with iconv, replacing what does not convert and carrying
 * on. Two Converter objects, one per direction, are created on first use and shared by all
 * threads. The validity checks run the same conversion and keep only its verdict, and GbkToUtf32
 * decodes the UTF-8 that GbkToUtf8 produced.
 */
#include "platform/base/Encoding.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace {

// iconv descriptors are not thread-safe; each conversion direction keeps one
// descriptor guarded by its own lock.
class Converter {
 public:
  Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~Converter() {
    if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
  }
  // The destructor closes the descriptor, so a copy would close it twice.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`; on an invalid or incomplete sequence, appends `bad` and
  // skips `skip` input bytes. Returns false if any input was replaced.
  bool Convert(std::string_view in, std::string& out, std::string_view bad, size_t skip) {
    std::lock_guard<std::mutex> guard(m_lock);
    bool clean = true;
    // Puts the shared descriptor back in its initial state, so nothing left from an earlier text
    // affects this one.
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[1024];
    while (srcLeft > 0) {
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
      // iconv has advanced src and dst past whatever it converted before it stopped, so that
      // output is kept even when the call reports an error.
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (r == static_cast<size_t>(-1)) {
        // The output buffer was merely full; the loop goes on from src with an empty one.
        if (errno == E2BIG) continue;
        clean = false;
        out.append(bad);
        size_t n = skip < srcLeft ? skip : srcLeft;
        src += n;
        srcLeft -= n;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
      }
    }
    // A last call without input writes out anything iconv still holds back.
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    iconv(m_cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    return clean;
  }

 private:
  iconv_t m_cd;
  std::mutex m_lock;
};

Converter& FromGbk() {
  static Converter c("UTF-8", "GB18030");
  return c;
}
Converter& ToGbk() {
  static Converter c("GB18030", "UTF-8");
  return c;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  std::string out;
  // Room for the common case, in which a two-byte character becomes three bytes of UTF-8.
  out.reserve(gbk.size() * 3 / 2);
  // Skipping a single byte after an error means a stray byte does not swallow the valid character
  // behind it.
  FromGbk().Convert(gbk, out, "\xEF\xBF\xBD", 1);
  return out;
}

std::string Utf8ToGbk(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  ToGbk().Convert(utf8, out, "?", 1);
  return out;
}

bool IsValidGbk(std::string_view gbk) {
  std::string out;
  return FromGbk().Convert(gbk, out, "", 1);
}

bool IsValidUtf8(std::string_view utf8) {
  std::string out;
  return ToGbk().Convert(utf8, out, "", 1);
}

std::u32string GbkToUtf32(std::string_view gbk) {
  const std::string utf8 = GbkToUtf8(gbk);
  std::u32string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp;
    size_t n;
    // The lead byte gives the length and the top bits, and each following byte adds six more. E4
    // B8 AD starts with 4, then becomes 0x138, then 0x4E2D. The input comes from GbkToUtf8, so
    // continuation bytes are not checked again.
    if (c < 0x80) { cp = c; n = 1; }
    else if ((c >> 5) == 0x6) { cp = c & 0x1F; n = 2; }
    else if ((c >> 4) == 0xE) { cp = c & 0x0F; n = 3; }
    else { cp = c & 0x07; n = 4; }
    if (i + n > utf8.size()) break;
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}
