#pragma once
// File access of the document reader and writer: a program path (GBK, "\"
// separators) read whole up to a byte limit, or written whole.

#include <string>

#include "platform/base/CString.h"

bool ReadDocumentBytes(const CString& path, size_t maxBytes, std::string& out);
bool WriteDocumentBytes(const CString& path, const std::string& bytes);
