#pragma once
// `_com_error`: what a failed call of the database layer throws. Description()
// is the text shown to the user in the caller's warning box.

#include <string>

#include "platform/ado/Bstr.h"
#include "platform/ado/ComTypes.h"

// Not derived from std::exception: callers catch it by value, as a plain
// value type.
class _com_error {
 public:
  explicit _com_error(HRESULT hr, std::string description = std::string())
      : m_hr(hr), m_description(std::move(description)) {}

  HRESULT Error() const { return m_hr; }
  _bstr_t Description() const { return _bstr_t(m_description); }
  // The description, or a general text for the result code when there is none.
  const char* ErrorMessage() const;

 private:
  HRESULT m_hr;
  std::string m_description;
  mutable std::string m_message;
};
