#include "common/curve_stores.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t Rounded(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

}  // namespace

void* AllocatePopulated(std::size_t bytes) {
  if (bytes == 0) return nullptr;
  // Mapped on a huge-page boundary, so that the system can back it with 2 MB pages (one fault each).
  const std::size_t size = Rounded(bytes, kHugePage);
  void* raw = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = Rounded(start, kHugePage);
  if (aligned > start) ::munmap(raw, aligned - start);
  const std::uintptr_t end = aligned + size;
  if (start + size + kHugePage > end) ::munmap(reinterpret_cast<void*>(end), start + size + kHugePage - end);
  auto* block = reinterpret_cast<char*>(aligned);
#ifdef MADV_HUGEPAGE
  ::madvise(block, size, MADV_HUGEPAGE);
#endif
  // Every page mapped in one call where the system can; else touched one by one.
#ifdef MADV_POPULATE_WRITE
  if (::madvise(block, size, MADV_POPULATE_WRITE) == 0) return block;
#endif
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  for (std::size_t at = 0; at < size; at += page) block[at] = 0;
  return block;
}

void FreePopulated(void* block, std::size_t bytes) {
  if (block != nullptr) ::munmap(block, Rounded(bytes, kHugePage));
}
