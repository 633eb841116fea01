#pragma once
// The kind byte the page store keeps beside each page object. What each kind
// is made of (its tag, its class, its loader) is the one table in
// engine/KindTable.h; this header is the light part that the store needs.

#include "platform/base/WinTypes.h"

// Kind bytes: the contract of every dispatcher on page objects.
enum QMKind : BYTE {
  QMK_TEXT = 0,
  QMK_TEXT2 = 1,
  QMK_BMP = 2,
  QMK_BMP2 = 3,
  QMK_EXPRESSION = 4,
  QMK_WAV = 5,
  QMK_AVI = 6,
  QMK_ANI = 7,
  QMK_COOR = 8,
  QMK_COORFUNC = 9,
  QMK_LINK = 10,
  QMK_ERASE = 11,
  QMK_SELECT = 12,
  QMK_IFELSE = 13,
  QMK_POPWND = 14,
  QMK_FILLER = 15,
  QMK_FSERVER = 16,
  QMK_BUTTON = 17,
  QMK_VAR = 18,
  QMK_GIF = 19,
  QMK_MFILLER = 20,
  QMK_LINE = 21,
  QMK_SHAPE = 22,
  QMK_TS = 23,
  QMK_TSEND = 24,
  QMK_X = 25,
};
constexpr int kQMKindCount = 26;

// The document tag of the kind; "" outside the table.
const char* QMKindTag(int kind);
