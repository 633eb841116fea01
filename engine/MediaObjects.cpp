/*
 * Parses a timed sequence's settings, so "sf=12;endshow=true" stores 12 and returns 1; a missing
 * "sf=" stores 0, and only lowercase "true" counts.
 */
#include "engine/MediaObjects.h"

#include "engine/Fields.h"

BOOL CQMTS::ParseSettings() {
  m_nSf = 0;
  const int sf = m_strSettings.Find("sf=");
  if (sf >= 0) {
    const int start = sf + 3;
    const int end = m_strSettings.Find(';', start);
    const CString value = end >= 0 ? m_strSettings.Mid(start, end - start) : m_strSettings.Mid(start);
    m_nSf = LeadingInt(value.GetString());
  }
  const int endShow = m_strSettings.Find("endshow=");
  if (endShow < 0) return 0;
  return m_strSettings.Mid(endShow + 8, 4) == "true" ? 1 : 0;
}
