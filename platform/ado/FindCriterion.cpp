/*
 * Parses a criterion once into a field, an operator and the value's text, then tests variants
 * against it. SetColumnType has to run before Matches for a comparison by number or date; without
 * a parsed number or date, Matches compares texts instead. LIKE, comparison and folding step
 * through text by GBK character, so that a trail byte in the ASCII range is not taken for a letter
 * or a wildcard.
 */
#include "platform/ado/FindCriterion.h"

#include <cmath>
#include <cstdlib>

#include "platform/ado/ComError.h"
#include "platform/ado/OleDate.h"
#include "platform/base/CString.h"

namespace ado {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// The number must fill the whole text: " 2.5 " gives 2.5, while "12a", an empty text, an infinity
// or a NaN gives nothing.
std::optional<double> WholeNumber(std::string_view text) {
  std::string s(Trim(text));
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}

// One character of GBK text: one byte, or a lead byte and its trail.
size_t CharLength(std::string_view s, size_t i) {
  // A lead byte at the very end counts as one byte, so callers do not step past the text.
  return IsGbkLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// Two-byte characters must agree byte for byte; folding their trail bytes would make different
// characters equal.
bool SameChar(std::string_view a, size_t i, size_t na, std::string_view b, size_t j, size_t nb) {
  if (na != nb) return false;
  if (na == 1) return Fold(static_cast<unsigned char>(a[i])) == Fold(static_cast<unsigned char>(b[j]));
  return a.substr(i, na) == b.substr(j, nb);
}

// LIKE with "*" or "%" for any run of characters and "?" or "_" for one.
bool LikeMatch(std::string_view text, std::string_view pattern) {
  // One point of return is enough: starP is the pattern position after the latest star, and starT
  // is the text position up to which that star has swallowed characters.
  size_t t = 0, p = 0;
  size_t starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '%')) {
      starP = ++p;
      starT = t;
      continue;
    }
    size_t nt = CharLength(text, t);
    if (p < pattern.size()) {
      size_t np = CharLength(pattern, p);
      if ((np == 1 && (pattern[p] == '?' || pattern[p] == '_')) || SameChar(text, t, nt, pattern, p, np)) {
        t += nt;
        p += np;
        continue;
      }
    }
    // On a mismatch the latest star takes one more character and matching resumes after it. With
    // text "abcbd" and pattern "a*bd", the first "b" fits but "c" is not "d", so the star grows
    // over "b" and then "c", and "bd" fits at the end.
    if (starP == std::string_view::npos) return false;
    p = starP;
    starT += CharLength(text, starT);
    t = starT;
  }
  while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '%')) ++p;
  // Stars left over match an empty run; anything else left in the pattern means no match.
  return p == pattern.size();
}

}  // namespace

int CompareTextNoCase(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    size_t na = CharLength(a, i), nb = CharLength(b, j);
    if (!SameChar(a, i, na, b, j, nb)) {
      unsigned char ca = Fold(static_cast<unsigned char>(a[i])), cb = Fold(static_cast<unsigned char>(b[j]));
      if (ca != cb) return ca < cb ? -1 : 1;
      // Same lead byte: the trail bytes decide.
      unsigned char ta = na > 1 ? static_cast<unsigned char>(a[i + 1]) : 0;
      // A lead byte cut off at the end of its text gets trail 0, and so sorts before the same lead
      // byte with its trail.
      unsigned char tb = nb > 1 ? static_cast<unsigned char>(b[j + 1]) : 0;
      return ta < tb ? -1 : 1;
    }
    i += na;
    j += nb;
  }
  // When one text is the beginning of the other, the shorter sorts first.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

std::string FoldTextCase(std::string_view text) {
  std::string folded(text);
  for (size_t i = 0; i < folded.size(); i += CharLength(text, i)) {
    // A trail byte may be an ASCII letter; only a character of one byte folds.
    if (CharLength(text, i) == 1) folded[i] = static_cast<char>(Fold(static_cast<unsigned char>(folded[i])));
  }
  return folded;
}

FindCriterion::FindCriterion(std::string_view text) {
  auto bad = [&] { return _com_error(E_INVALIDARG, "参数类型不正确，或不在可以接受的范围之内，或与其他参数冲突。"); };
  text = Trim(text);
  // The field: a name (GBK bytes of a name are never "<", "=", ">" or a blank)
  // or a [bracketed] name.
  size_t i = 0;
  if (!text.empty() && text[0] == '[') {
    size_t close = text.find(']');
    if (close == std::string_view::npos) throw bad();
    // Brackets let a name hold blanks and operators: "[a b] = 1" gives the field a b. An empty
    // pair is rejected below.
    m_field = std::string(text.substr(1, close - 1));
    i = close + 1;
  } else {
    while (i < text.size() && text[i] != '=' && text[i] != '<' && text[i] != '>' && text[i] != ' ' &&
           text[i] != '\t') {
      i += CharLength(text, i);
    }
    m_field = std::string(text.substr(0, i));
  }
  if (m_field.empty()) throw bad();
  std::string_view rest = Trim(text.substr(i));
  auto starts = [&](std::string_view op) { return rest.substr(0, op.size()) == op; };
  size_t opLength = 1;
  // The two-character operators are tried first; otherwise "<=5" would be read as "<" with the
  // value "=5".
  if (starts("<>")) {
    m_op = Op::NotEqual, opLength = 2;
  } else if (starts("<=")) {
    m_op = Op::LessEqual, opLength = 2;
  } else if (starts(">=")) {
    m_op = Op::GreaterEqual, opLength = 2;
  } else if (starts("=")) {
    m_op = Op::Equal;
  } else if (starts("<")) {
    m_op = Op::Less;
  } else if (starts(">")) {
    m_op = Op::Greater;
  } else if (rest.size() > 4 && CompareTextNoCase(rest.substr(0, 4), "like") == 0 &&
             (rest[4] == ' ' || rest[4] == '\'' || rest[4] == '#')) {
    // The test on the fifth character keeps a word that merely begins with "like" from passing as
    // the operator.
    m_op = Op::Like, opLength = 4;
  } else {
    throw bad();
  }
  std::string_view value = Trim(rest.substr(opLength));
  // The length check keeps a single "#" from serving as both delimiters; it is then taken as plain
  // text.
  if (value.size() >= 2 && value.front() == '#' && value.back() == '#') {
    m_text = std::string(value.substr(1, value.size() - 2));
  } else if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front()) {
    char quote = value.front();
    std::string_view inner = value.substr(1, value.size() - 2);
    // The first quote of a doubled pair is kept and the second skipped, so it''s becomes it's.
    for (size_t k = 0; k < inner.size(); ++k) {
      m_text += inner[k];
      if (inner[k] == quote && k + 1 < inner.size() && inner[k + 1] == quote) ++k;
    }
  } else {
    m_text = std::string(value);
  }
}

// Both parsed values are cleared first, so a criterion prepared for another column carries nothing
// over. VT_EMPTY tries the number and the date alike, leaving the choice to the type of each value
// in Matches. Other types, such as text, leave both unset.
void FindCriterion::SetColumnType(VARTYPE type) {
  m_number.reset();
  m_date.reset();
  switch (type) {
    case VT_I2:
    case VT_I4:
    case VT_R8:
    case VT_BOOL:
    case VT_EMPTY:
      m_number = WholeNumber(m_text);
      break;
    default:
      break;
  }
  if (type == VT_DATE || type == VT_EMPTY) m_date = ParseDate(m_text);
}

bool FindCriterion::Holds(int c) const {
  switch (m_op) {
    case Op::Equal:
      return c == 0;
    case Op::NotEqual:
      return c != 0;
    case Op::Less:
      return c < 0;
    case Op::Greater:
      return c > 0;
    case Op::LessEqual:
      return c <= 0;
    case Op::GreaterEqual:
      return c >= 0;
    // Matches handles LIKE before it would get here, as a three-way result cannot express a
    // pattern match.
    case Op::Like:
      return false;
  }
  return false;
}

bool FindCriterion::Matches(const _variant_t& value) const {
  auto compare = [](double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); };
  switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL:
      // This comes before the operator is looked at, so "<>" does not match a missing value
      // either.
      return false;  // a missing value equals nothing, as in SQL
    case VT_I2:
    case VT_I4:
    case VT_R8:
    case VT_BOOL:
      // LIKE, or a criterion that is not a number, drops out of the switch to the text comparison
      // below.
      if (m_op == Op::Like || !m_number) break;
      return Holds(compare(static_cast<double>(value), *m_number));
    case VT_DATE:
      // Days times 86400 are seconds, so 0.5 becomes 43200; rounding both sides keeps a tiny
      // floating-point remainder from spoiling equality.
      if (m_op == Op::Like || !m_date) break;
      // Dates are stored to the second.
      return Holds(compare(std::round(value.date * 86400.0), std::round(*m_date * 86400.0)));
    default:
      break;
  }
  std::string text = value.vt == VT_BSTR ? value.Text() : VariantToCString(value).str();
  if (m_op == Op::Like) return LikeMatch(text, m_text);
  return Holds(CompareTextNoCase(text, m_text));
}

}  // namespace ado
