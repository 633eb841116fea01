#pragma once
// The criterion of Recordset::Find, "field op value", read once and then
// matched against field values. Values are compared, never run as SQL, so
// any character may stand in them: with "#...#" the value runs to the last
// "#", with '...' to the last quote (a doubled quote inside stands for one).

#include <optional>
#include <string>
#include <string_view>

#include "platform/ado/Variant.h"

namespace ado {

class FindCriterion {
 public:
  // Throws _com_error when the text is not of the form "field op value".
  explicit FindCriterion(std::string_view text);

  const std::string& FieldName() const { return m_field; }
  // Prepares the value for a column of the given variant type.
  void SetColumnType(VARTYPE type);
  bool Matches(const _variant_t& value) const;

 private:
  enum class Op { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Like };

  bool Holds(int comparison) const;

  std::string m_field;
  Op m_op = Op::Equal;
  std::string m_text;
  std::optional<double> m_number;
  std::optional<double> m_date;
};

// Three-way comparison of code-page-936 texts, folding ASCII letters only.
int CompareTextNoCase(std::string_view a, std::string_view b);
// The text with its single-byte ASCII letters in lower case: two texts compare
// equal above exactly when their folded texts are the same bytes, so the
// folded text can key a map of rows that Find would match with "=".
std::string FoldTextCase(std::string_view text);

}  // namespace ado
