#pragma once
// What the review records read of a lesson's word list: its row count and the
// text of a cell. The lesson's list control implements it.

#include "platform/base/CString.h"

class CWordListRows {
 public:
  virtual ~CWordListRows() = default;
  virtual int GetItemCount() const = 0;
  virtual CString GetItemText(int row, int column) const = 0;
};
