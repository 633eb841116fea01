#pragma once
// Drawing one page object as the page walk does, for the demo-page tests.

#include <concepts>

#include "engine/KindTable.h"

// The object's drawing result for the kinds that draw; -100 for the others,
// which draw nothing.
inline int DrawPageObject(CPageObject* object, BYTE kind, CDC* dc) {
  int result = -100;
  VisitObject(object, kind, [&](auto& o) {
    if constexpr (requires { { o.Draw(dc) } -> std::same_as<int>; }) result = o.Draw(dc);
  });
  return result;
}
