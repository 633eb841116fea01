/*
 * Chooses an error's text; generic texts are stored in the object so the returned pointer outlives
 * the call.
 */
#include "platform/ado/ComError.h"

#include <cstdio>

const char* _com_error::ErrorMessage() const {
  if (!m_description.empty()) return m_description.c_str();
  if (m_hr == E_FAIL) {
    m_message = "未指定的错误";
  } else {
    char text[40];
    std::snprintf(text, sizeof text, "未知错误 0x%08X", static_cast<unsigned>(m_hr));
    m_message = text;
  }
  return m_message.c_str();
}
