#pragma once
// Reader and writer of tagged courseware documents (".qmd"). A document is GBK
// text: an optional "<mavlen_data" header carrying the version, then elements
// "<tag,field1,...>", some followed by a body and a closing tag. Each element
// becomes one record of string fields; the builder turns records into page
// objects of layer 0 of a page store.

#include <vector>

#include "engine/Fields.h"
#include "platform/base/CString.h"

class CSite;

class CInitCsite {
 public:
  static constexpr int kMaxRecords = 255;
  static constexpr int kMaxFields = 100;
  static constexpr int kMaxFileBytes = 32767;

  CInitCsite() = default;
  virtual ~CInitCsite() = default;
  CInitCsite(const CInitCsite&) = delete;
  CInitCsite& operator=(const CInitCsite&) = delete;

  // Empties the target store's layers, then reads the document into layer 0.
  // 0 when the file was opened (whatever its content), -1 when it was not.
  int LoadFile(const CString& path);

  // 1 when the text was parsed, 0 when the header is malformed (no records).
  int ParseText(const CString& text);

  void BuildObjects();
  void ClearRecords();

  // Writes the text of the last load byte for byte; 0, or -1 when the file
  // cannot be created.
  int SaveFile(const CString& path) const;

  // Field `field` of record `record`; "" outside the table.
  const CString& Field(int record, int field) const;

  CSite* m_pSite = nullptr;  // not owned
  std::vector<CRecord> m_records;
  int m_nRecords = 0;
  int m_nField = 0;
  CString m_strText;
  CString m_strVersion;  // of the last parse: three characters, "0.0" without a header
  // The last parse ended inside the header or an element: the text was cut short.
  bool m_bCutShort = false;

 private:
  void ParseElements(const std::string& text, size_t pos);
};
