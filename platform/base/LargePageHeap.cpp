#include "platform/base/LargePageHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
// Just under the largest threshold the allocator takes, so that the block
// below comes from the heap and grows it.
constexpr int kHeapBlockLimit = 32 << 20;
constexpr std::size_t kReserve = (std::size_t{31} << 20);

}  // namespace

void UseLargePagesForTheHeap() {
  // Large blocks come from the heap instead of mappings of their own, and
  // what is freed stays there for the next surface instead of going back.
  mallopt(M_MMAP_THRESHOLD, kHeapBlockLimit);
  mallopt(M_TRIM_THRESHOLD, 4 * kHeapBlockLimit);
  auto* before = static_cast<char*>(sbrk(0));
  void* block = std::malloc(kReserve);
  asm volatile("" : : "r"(block) : "memory");  // the pair must not be optimised away
  auto* after = static_cast<char*>(sbrk(0));
  std::free(block);
  if (!block || before == reinterpret_cast<char*>(-1) || after <= before) return;
  // Only the address range changes; nothing is touched here.
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(before) + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(after) & ~(kLargePage - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}
