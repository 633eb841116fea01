#pragma once
// The one table of page-object kinds: for each kind byte its document tag, the
// class the store holds and the loader that builds it from a record. Adding a
// kind means its class, its loader and one row here (plus its name in
// engine/ObjectKind.h); the static_asserts below refuse a table that misses one.
//
// `VisitObject` is the one place that turns a stored object and its kind byte
// back into its class: every dispatcher on the kind calls it.

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/ActionObjects.h"
#include "engine/AnimObjects.h"
#include "engine/FillerObjects.h"
#include "engine/LineObjects.h"
#include "engine/Loaders.h"
#include "engine/MediaObjects.h"
#include "engine/ObjectKind.h"
#include "engine/PictureObjects.h"
#include "engine/QMButton.h"
#include "engine/TextObjects.h"

template <QMKind K, class T, auto Load>
struct QMKindRow {
  static constexpr QMKind kKind = K;
  using Class = T;
  static constexpr auto kLoad = Load;
  const char* tag;
};

inline constexpr std::tuple kQMKindTable{
    QMKindRow<QMK_TEXT, CQMText, AddTextObject>{"QMText"},
    QMKindRow<QMK_TEXT2, CQMText2, AddText2Object>{"QMText2"},
    QMKindRow<QMK_BMP, CQMBmp, AddBmpObject>{"QMBmp"},
    QMKindRow<QMK_BMP2, CQMBmp2, AddBmp2Object>{"QMBmp2"},
    QMKindRow<QMK_EXPRESSION, CQMExpression, AddExpressionObject>{"QMExpression"},
    QMKindRow<QMK_WAV, CQMWav, AddWavObject>{"QMWav"},
    QMKindRow<QMK_AVI, CQMAVI, AddAviObject>{"QMAvi"},
    QMKindRow<QMK_ANI, CQMAni, AddAniObject>{"QMAni"},
    QMKindRow<QMK_COOR, CQMCoor, AddCoorObject>{"QMCoor"},
    QMKindRow<QMK_COORFUNC, CQMCoorFunc, AddCoorFuncObject>{"QMCoorFunc"},
    QMKindRow<QMK_LINK, CQMLink, AddLinkObject>{"QMLink"},
    QMKindRow<QMK_ERASE, CQMErase, AddEraseObject>{"QMErase"},
    QMKindRow<QMK_SELECT, CQMSelect, AddSelectObject>{"QMSelect"},
    QMKindRow<QMK_IFELSE, CQMIFELSE, AddIfElseObject>{"QMIFELSE"},
    QMKindRow<QMK_POPWND, CQMPopwnd, AddPopwndObject>{"QMPopwnd"},
    QMKindRow<QMK_FILLER, CQMFiller, AddFillerObject>{"QMFiller"},
    QMKindRow<QMK_FSERVER, CQMFServer, AddFServerObject>{"QMFServer"},
    QMKindRow<QMK_BUTTON, CQMButton, AddButtonObject>{"QMButton"},
    QMKindRow<QMK_VAR, CQMvar, AddVarObject>{"QMvar"},
    QMKindRow<QMK_GIF, CQMGif, AddGifObject>{"QMGif"},
    QMKindRow<QMK_MFILLER, CQMMFiller, AddMFillerObject>{"QMMFiller"},
    QMKindRow<QMK_LINE, CQMLine, AddLineObject>{"QMLine"},
    QMKindRow<QMK_SHAPE, CQMShape, AddShapeObject>{"QMShape"},
    QMKindRow<QMK_TS, CQMTS, AddTSObject>{"QMTS"},
    QMKindRow<QMK_TSEND, CQMTSEnd, AddTSEndObject>{"QMTSEND"},
    QMKindRow<QMK_X, CQMX, AddXObject>{"QMX"},
};

using QMKindTableType = std::remove_const_t<decltype(kQMKindTable)>;

static_assert(std::tuple_size_v<QMKindTableType> == kQMKindCount, "one row per kind");
static_assert([]<size_t... I>(std::index_sequence<I...>) {
  return ((std::tuple_element_t<I, QMKindTableType>::kKind == static_cast<int>(I)) && ...);
}(std::make_index_sequence<kQMKindCount>()), "rows in kind order");

// The class the store holds for kind K.
template <int K>
using QMKindClass = typename std::tuple_element_t<static_cast<size_t>(K), QMKindTableType>::Class;

namespace kind_table_detail {
template <class F, size_t... I>
void VisitAs(CPageObject& object, int kind, F& f, std::index_sequence<I...>) {
  using Call = void (*)(CPageObject&, F&);
  static constexpr Call kCalls[] = {[](CPageObject& o, F& g) { g(static_cast<QMKindClass<I>&>(o)); }...};
  kCalls[kind](object, f);
}
}  // namespace kind_table_detail

// Calls `f` with the object as its kind's class. A null object or a kind byte
// outside the table calls nothing and gives false.
template <class F>
bool VisitObject(CPageObject* object, int kind, F&& f) {
  if (!object || kind < 0 || kind >= kQMKindCount) return false;
  kind_table_detail::VisitAs(*object, kind, f, std::make_index_sequence<kQMKindCount>());
  return true;
}

// Builds the object of the record's tag (field 0) into the layer through its
// kind's loader; false when no kind has that tag.
bool LoadObjectFromRecord(CSite* site, int layer, CRecord& record);
