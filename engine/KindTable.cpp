/*
 * Maps kind bytes to tags and record tags to loaders, both from the rows of kQMKindTable.
 */
#include "engine/KindTable.h"

#include <array>

namespace {

constexpr auto kTags = std::apply([](const auto&... rows) { return std::array<const char*, kQMKindCount>{rows.tag...}; },
                                  kQMKindTable);

}  // namespace

const char* QMKindTag(int kind) { return kind >= 0 && kind < kQMKindCount ? kTags[static_cast<size_t>(kind)] : ""; }

bool LoadObjectFromRecord(CSite* site, int layer, CRecord& record) {
  const CString& tag = FieldAt(record, 0);
  return std::apply(
      [&](const auto&... rows) {
        // The fold stops at the first matching tag; the comma makes it true whatever the loader
        // gives.
        return ((tag == rows.tag ? (std::remove_cvref_t<decltype(rows)>::kLoad(site, layer, record), true) : false) || ...);
      },
      kQMKindTable);
}
