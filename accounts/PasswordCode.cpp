#include "accounts/PasswordCode.h"

#include <array>

#include "platform/base/Numbers.h"

namespace {

constexpr int kLength = 32;
constexpr int kRows = 16;
constexpr int kKeyAt = 6, kCountAt = 16, kRowAt = 24;

using PositionTable = std::array<std::array<int, kRows>, kRows>;

// Row r takes the free positions (all but the header's) at a stride of 7
// from offset 5r: 7 is prime to their count, 29, so a row never repeats one.
constexpr PositionTable MakeTable() {
  std::array<int, kLength - 3> free{};
  int n = 0;
  for (int p = 0; p < kLength; ++p) {
    if (p != kKeyAt && p != kCountAt && p != kRowAt) free[static_cast<size_t>(n++)] = p;
  }
  PositionTable table{};
  for (int r = 0; r < kRows; ++r) {
    for (int k = 0; k < kRows; ++k) {
      table[static_cast<size_t>(r)][static_cast<size_t>(k)] = free[static_cast<size_t>((5 * r + 7 * k) % n)];
    }
  }
  return table;
}

constexpr PositionTable kTable = MakeTable();

int At(int row, int i) { return kTable[static_cast<size_t>(row)][static_cast<size_t>(i)]; }

CString Encode(const CString& password) {
  int n = password.GetLength();
  if (n > kRows) return CString();
  const char* bytes = password.GetString();
  char out[kLength + 1] = {};
  for (int i = 0; i < kLength; ++i) out[i] = static_cast<char>(rand() % 90 + 35);
  int sum = 0;
  for (int i = 0; i < n; ++i) sum += static_cast<signed char>(bytes[i]);
  int key = (sum & 31) + 1;
  // A password byte equal to the key would become a zero byte and cut the
  // stored text short; the reader takes the key from the header, so any
  // other key of 1 to 32 reads back the same password.
  for (int tries = 0; tries < kLength && password.Find(static_cast<char>(key)) >= 0; ++tries) key = key % kLength + 1;
  int row = n != 0 ? rand() % n : 10;
  for (int i = 0; i < n; ++i) out[At(row, i)] = static_cast<char>(bytes[i] ^ key);
  out[kKeyAt] = static_cast<char>(key);
  out[kCountAt] = static_cast<char>(n + 1);
  out[kRowAt] = static_cast<char>(row + 3);
  return CString(out);
}

CString Decode(const CString& stored) {
  if (stored.GetLength() != kLength) return CString();
  const char* in = stored.GetString();
  int n = static_cast<unsigned char>(in[kCountAt]) - 1;
  int key = static_cast<unsigned char>(in[kKeyAt]);
  int row = static_cast<unsigned char>(in[kRowAt]) - 3;
  if (n <= 0 || n > kRows || row < 0 || row >= kRows) return CString();
  char out[kRows + 1] = {};
  for (int i = 0; i < n; ++i) out[i] = static_cast<char>(in[At(row, i)] ^ key);
  return CString(out, n);
}

}  // namespace

CString CodePassword(const CString& text, int flag) { return flag == 1 ? Encode(text) : Decode(text); }
