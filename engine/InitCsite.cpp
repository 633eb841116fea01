#include "engine/InitCsite.h"

#include <cstring>
#include <string_view>

#include "engine/DocumentFile.h"
#include "engine/KindTable.h"
#include "engine/Site.h"

namespace {

constexpr std::string_view kBodyTags[] = {"QMText", "QMText2", "QMExpression", "QMLink", "QMTS"};

bool IsBodyTag(const CString& tag) {
  for (std::string_view t : kBodyTags) {
    if (tag.view() == t) return true;
  }
  return false;
}

std::string ClosingTag(const CString& tag) { return "</" + tag.str() + ">"; }

// Appends a field unless the record is full; fields past the limit are dropped.
void AppendField(CRecord& record, std::string_view text) {
  if (static_cast<int>(record.size()) < CInitCsite::kMaxFields) record.emplace_back(text);
}

// Puts a body at `index`, moving the fields from there up by one; the field
// pushed past the limit is dropped.
void InsertField(CRecord& record, size_t index, std::string_view text) {
  if (record.size() < index) record.resize(index);
  record.insert(record.begin() + static_cast<std::ptrdiff_t>(index), CString(text));
  if (static_cast<int>(record.size()) > CInitCsite::kMaxFields) record.resize(CInitCsite::kMaxFields);
}

}  // namespace

int CInitCsite::LoadFile(const CString& path) {
  if (m_pSite) {
    for (SHORT layer = 0; layer < m_pSite->m_nLayers && layer < CSite::kLayers; ++layer) {
      m_pSite->ClearLayer(layer);
      m_pSite->m_nCurrent[layer] = -1;
      m_pSite->m_nCount[layer] = 0;
    }
  }
  ClearRecords();
  std::string bytes;
  if (!ReadDocumentBytes(path, kMaxFileBytes, bytes)) return -1;
  const size_t nul = bytes.find('\0');
  if (nul != std::string::npos) bytes.resize(nul);
  m_strText = CString(std::move(bytes));
  ParseText(m_strText);
  BuildObjects();
  return 0;
}

int CInitCsite::ParseText(const CString& text) {
  m_records.clear();
  m_nRecords = 0;
  m_nField = 0;
  m_bCutShort = true;
  std::string s = text.str();
  const size_t nul = s.find('\0');
  if (nul != std::string::npos) s.resize(nul);

  size_t pos = 0;
  const size_t header = s.find("<mavlen_data");
  if (header == std::string::npos) {
    m_strVersion = "0.0";
  } else {
    const size_t close = s.find("</mavlen_data>", header + 13);
    if (close == std::string::npos) return 0;
    const size_t version = s.find("<Version>", header + 13);
    if (version == std::string::npos || version > close) return 0;
    const size_t versionEnd = s.find("</Version>", version);
    if (versionEnd == std::string::npos || versionEnd > close) return 0;
    // "Ver=" could start on a trail byte, so this one search goes by characters.
    const int ver = CString(s).Find("Ver=", static_cast<int>(version + 9));
    if (ver < 0 || static_cast<size_t>(ver) > versionEnd) return 0;
    m_strVersion = CString(s.substr(static_cast<size_t>(ver) + 4, 3));
    pos = close + 14;
  }
  m_bCutShort = false;
  ParseElements(s, pos);
  return 1;
}

// "<", ",", ">" are below 0x40 and can never be a trail byte, so byte searches
// for them find characters.
void CInitCsite::ParseElements(const std::string& s, size_t pos) {
  const bool version10 = m_strVersion == "1.0";
  while (m_nRecords < kMaxRecords) {
    const size_t open = s.find('<', pos);
    if (open == std::string::npos) return;
    const size_t close = s.find('>', open);
    if (close == std::string::npos) {
      m_bCutShort = true;  // a "<" without ">" ends the document
      return;
    }

    CRecord record;
    const std::string_view inside(s.data() + open + 1, close - open - 1);
    size_t start = 0;
    for (;;) {
      const size_t comma = inside.find(',', start);
      AppendField(record, inside.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    m_nField = static_cast<int>(record.size());
    pos = close;
    const CString& tag = record[0];

    // A body without its closing tag ends the element list: the element is
    // dropped, and the text after it is not scanned again as elements.
    if (IsBodyTag(tag)) {
      const std::string closing = ClosingTag(tag);
      const size_t end = s.find(closing, close);
      if (end == std::string::npos) {
        m_bCutShort = true;
        return;
      }
      AppendField(record, std::string_view(s).substr(close + 1, end - close - 1));
      pos = end + closing.size() - 1;
    } else if (tag == "QMMFiller") {
      const size_t end = s.find("</QMMFiller>", close);
      if (end == std::string::npos) {
        m_bCutShort = true;
        return;
      }
      // Three parts split at the first two commas of the body; a missing comma
      // leaves the parts after it empty.
      std::string_view body = std::string_view(s).substr(close + 1, end - close - 1);
      for (int part = 0; part < 3; ++part) {
        const size_t comma = part < 2 ? body.find(',') : std::string_view::npos;
        AppendField(record, body.substr(0, comma));
        body = comma == std::string_view::npos ? std::string_view() : body.substr(comma + 1);
      }
      m_nField = static_cast<int>(record.size()) - 1;
      pos = end + 11;
    } else if (version10 && (tag == "QMFiller" || tag == "QMFServer" || tag == "QMIFELSE")) {
      const std::string closing = ClosingTag(tag);
      const size_t end = s.find(closing, close);
      if (end == std::string::npos) {
        m_bCutShort = true;
        return;
      }
      InsertField(record, tag == "QMIFELSE" ? 19 : 6, std::string_view(s).substr(close + 1, end - close - 1));
      pos = end + closing.size();
    }

    m_records.push_back(std::move(record));
    ++m_nRecords;
    m_nField = 0;
  }
}

void CInitCsite::BuildObjects() {
  if (!m_pSite) return;
  for (CRecord& record : m_records) LoadObjectFromRecord(m_pSite, 0, record);
}

void CInitCsite::ClearRecords() {
  for (CRecord& record : m_records) {
    for (CString& field : record) field.Empty();
  }
}

int CInitCsite::SaveFile(const CString& path) const {
  return WriteDocumentBytes(path, m_strText.str()) ? 0 : -1;
}

const CString& CInitCsite::Field(int record, int field) const {
  static const CString kEmpty;
  if (record < 0 || record >= static_cast<int>(m_records.size())) return kEmpty;
  return FieldAt(m_records[static_cast<size_t>(record)], field);
}
