// Texts the program builds from what users type (names in Find criteria and
// SQL, connection strings with paths) through the layer's readers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ado/ComError.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/FindCriterion.h"
#include "platform/ado/JetSql.h"
#include "platform/ado/OleDate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ado::ParseConnectionString(text);
  ado::ParseDate(text);
  try {
    ado::TranslateQuery(text);
    ado::TranslateStatement(text);
  } catch (const _com_error&) {
  }
  try {
    ado::FindCriterion criterion(text);
    for (VARTYPE type : {VT_EMPTY, VT_BSTR, VT_I2, VT_DATE}) {
      criterion.SetColumnType(type);
      criterion.Matches(_variant_t(text.c_str()));
      criterion.Matches(_variant_t(static_cast<short>(5)));
      criterion.Matches(_variant_t(40506.5, VT_DATE));
    }
  } catch (const _com_error&) {
  }
  return 0;
}
