#include "platform/ui/controls/GlobalMemory.h"

#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {
struct Block {
  std::vector<unsigned char> bytes;
};
std::mutex g_lock;
// Blocks live until they are freed, as long as the process if need be (the
// clipboard keeps its own to the end), so the table is never destroyed.
std::unordered_map<HGLOBAL, Block*>& Blocks() {
  static auto* blocks = new std::unordered_map<HGLOBAL, Block*>;
  return *blocks;
}
Block* Find(HGLOBAL h) {
  auto it = Blocks().find(h);
  return it == Blocks().end() ? nullptr : it->second;
}
}  // namespace

HGLOBAL GlobalAlloc(UINT, std::size_t bytes) {
  auto* b = new Block;
  // Blocks are always zeroed: a reader never sees stale bytes.
  b->bytes.assign(bytes, 0);
  auto h = reinterpret_cast<HGLOBAL>(b);
  std::lock_guard<std::mutex> guard(g_lock);
  Blocks()[h] = b;
  return h;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, std::size_t bytes, UINT) {
  std::lock_guard<std::mutex> guard(g_lock);
  Block* b = Find(block);
  if (!b) return nullptr;
  b->bytes.resize(bytes, 0);
  return block;
}

LPVOID GlobalLock(HGLOBAL block) {
  std::lock_guard<std::mutex> guard(g_lock);
  Block* b = Find(block);
  if (!b) return nullptr;
  // An empty block still has an address.
  if (b->bytes.empty()) b->bytes.reserve(1);
  return b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL block) {
  std::lock_guard<std::mutex> guard(g_lock);
  return Find(block) ? TRUE : FALSE;
}

std::size_t GlobalSize(HGLOBAL block) {
  std::lock_guard<std::mutex> guard(g_lock);
  Block* b = Find(block);
  return b ? b->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  std::lock_guard<std::mutex> guard(g_lock);
  Block* b = Find(block);
  if (!b) return block;
  Blocks().erase(block);
  delete b;
  return nullptr;
}
