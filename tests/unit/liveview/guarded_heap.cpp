/*
 * Replaces malloc and its kin for a test executable. Blocks of kGuardedBlockBytes or more, aligned
 * to at most a page, come from one large PROT_NONE reservation. Each such block gets a header
 * page, data pages made readable and writable, and a trailing guard page left inaccessible, with
 * the block ending flush against the guard. Smaller or more strictly aligned blocks go to glibc's
 * __libc_ functions. IsGuarded, a range check on the reservation, routes free, realloc and
 * malloc_usable_size. Freed large blocks are remapped inaccessible, and their addresses are never
 * handed out again. NameWhatRuns installs a one-shot SIGSEGV/SIGBUS handler that prints the fault
 * address and the current label.
 */
#include "tests/unit/liveview/guarded_heap.h"

#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

// glibc's own allocator, for the small blocks.
extern "C" {
void* __libc_malloc(std::size_t size);
void __libc_free(void* p);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace guardedheap {
namespace {

// The page size is fixed at 4096, not asked of the system.
constexpr std::size_t kPage = 4096;
// Address space for the large blocks, taken once and never reused: a block
// freed goes back to faulting on any access.
constexpr std::size_t kReserveBytes = std::size_t{1} << 40;

// A spin lock over regionNext and the one-time reservation. regionStart and regionEnd are atomics
// because IsGuarded reads them without the lock.
constinit std::atomic_flag taking = ATOMIC_FLAG_INIT;
constinit std::atomic<uintptr_t> regionStart{0};
constinit std::atomic<uintptr_t> regionEnd{0};
// The next unused address in the reservation. It is touched only under `taking` and only grows.
constinit uintptr_t regionNext = 0;

// In the page before a block's first page: what its mapping takes.
struct Header {
  // The whole span to remap on free: the header page, the data pages and the guard page.
  std::size_t mapped;
  // The size the caller asked for, used by realloc's copy and by malloc_usable_size.
  std::size_t size;
};

std::size_t RoundUp(std::size_t value, std::size_t step) { return (value + step - 1) / step * step; }

// A header page, the block's pages, a guard page; the block ends where the guard begins.
void* Take(std::size_t size, std::size_t alignment, bool zero) {
  // Example: size 5000, alignment 16 gives rounded 5008, dataBytes 8192 and mapped 16384. The
  // block starts 5008 bytes before the guard. rounded is a multiple of the alignment and the guard
  // is page-aligned, so the start is aligned for any alignment up to a page.
  const std::size_t rounded = RoundUp(std::max<std::size_t>(size, 1), std::max<std::size_t>(alignment, 16));
  const std::size_t dataBytes = RoundUp(rounded, kPage);
  const std::size_t mapped = kPage + dataBytes + kPage;
  while (taking.test_and_set(std::memory_order_acquire)) {
  }
  // The first caller reserves the region. If mmap fails, regionStart stays 0, this large request
  // fails with ENOMEM, and the next one tries the reservation again.
  if (regionStart.load() == 0) {
    void* region = mmap(nullptr, kReserveBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region != MAP_FAILED) {
      regionNext = reinterpret_cast<uintptr_t>(region);
      regionEnd.store(regionNext + kReserveBytes);
      regionStart.store(regionNext);
    }
  }
  uintptr_t base = 0;
  // Space taken from the reservation is never returned, so once it runs out every large request
  // fails.
  if (regionStart.load() != 0 && regionEnd.load() - regionNext >= mapped) {
    base = regionNext;
    regionNext += mapped;
  }
  taking.clear(std::memory_order_release);
  // Only the header and data pages become accessible. The guard page keeps the reservation's
  // PROT_NONE. mprotect runs after the lock is released, because this range now belongs to this
  // call alone.
  if (base == 0 || mprotect(reinterpret_cast<void*>(base), kPage + dataBytes, PROT_READ | PROT_WRITE) != 0) {
    errno = ENOMEM;
    return nullptr;
  }
  *reinterpret_cast<Header*>(base) = {mapped, size};
  auto* block = reinterpret_cast<uint8_t*>(base + kPage + dataBytes - rounded);
  // Fresh anonymous pages read as zero, so calloc needs no fill.
  if (zero) return block;  // fresh pages are zero
  // Fills the block with a non-zero pattern, so bytes read before any write show it.
  for (std::size_t i = 0; i < rounded; ++i) block[i] = static_cast<uint8_t>(0xA5 ^ (i * 29));
  return block;
}

Header& HeaderOf(const void* p) {
  // The block starts inside its first data page. Rounding the start down to a page and stepping
  // back one page reaches the header.
  return *reinterpret_cast<Header*>(reinterpret_cast<uintptr_t>(p) / kPage * kPage - kPage);
}

void Give(void* p) {
  const uintptr_t base = reinterpret_cast<uintptr_t>(p) / kPage * kPage - kPage;
  // The header is read before the remap below discards it.
  const std::size_t mapped = HeaderOf(p).mapped;
  // MAP_FIXED replaces the pages with fresh PROT_NONE ones, so any later access to the freed block
  // faults. regionNext never moves back, so the addresses are not reused.
  mmap(reinterpret_cast<void*>(base), mapped, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1,
       0);
}

// Take's layout aligns only up to a page, so stricter alignments go to glibc.
bool Large(std::size_t size, std::size_t alignment) { return size >= kGuardedBlockBytes && alignment <= kPage; }

char whatRuns[512];

// Builds the message by hand in a stack buffer and sends it with write, without allocating or
// using stdio inside the signal handler.
void OnFault(int, siginfo_t* info, void*) {
  char message[768];
  int length = 0;
  auto add = [&](const char* text) {
    while (*text && length < static_cast<int>(sizeof message) - 1) message[length++] = *text++;
  };
  add("\nguarded heap: a fault at ");
  char address[19] = "0x";
  auto value = reinterpret_cast<uintptr_t>(info->si_addr);
  // Prints all 16 hex digits, most significant nibble first.
  for (int i = 0; i < 16; ++i) address[2 + i] = "0123456789abcdef"[(value >> (60 - 4 * i)) & 15];
  address[18] = 0;
  add(address);
  add(IsGuarded(info->si_addr) ? " (a guarded block's guard page or a freed block)" : "");
  add(" while: ");
  add(whatRuns);
  add("\n");
  (void)!write(STDERR_FILENO, message, static_cast<std::size_t>(length));
  // SA_RESETHAND put the default back: the access faults again and ends the program.
}

}  // namespace

void NameWhatRuns(const char* what) {
  static bool installed = false;
  if (!installed) {
    struct sigaction action {};
    action.sa_sigaction = &OnFault;
    // SA_SIGINFO supplies si_addr. SA_RESETHAND restores the default action after the first fault,
    // so the repeated access ends the process.
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigaction(SIGSEGV, &action, nullptr);
    sigaction(SIGBUS, &action, nullptr);
    installed = true;
  }
  // At most 511 bytes are copied, and the last byte of the zero-initialised buffer is never
  // written, so the label stays terminated. Longer text is cut short.
  std::strncpy(whatRuns, what, sizeof whatRuns - 1);
}

bool IsGuarded(const void* p) {
  const auto a = reinterpret_cast<uintptr_t>(p);
  // Before any reservation both bounds are 0, so every pointer reads as not guarded.
  return a >= regionStart.load() && a < regionEnd.load();
}

}  // namespace guardedheap

using guardedheap::IsGuarded;

extern "C" {

void* malloc(std::size_t size) {
  return guardedheap::Large(size, 16) ? guardedheap::Take(size, 16, false) : __libc_malloc(size);
}

void free(void* p) {
  if (!p) return;
  if (IsGuarded(p)) guardedheap::Give(p);
  else __libc_free(p);
}

void* calloc(std::size_t count, std::size_t size) {
  // Refuses a count times size that would wrap size_t. For example, size 2 with count SIZE_MAX/2 +
  // 1 fails with ENOMEM.
  if (size && count > SIZE_MAX / size) {
    errno = ENOMEM;
    return nullptr;
  }
  return guardedheap::Large(count * size, 16) ? guardedheap::Take(count * size, 16, true) : __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size) {
  if (!p) return malloc(size);
  if (!IsGuarded(p)) return __libc_realloc(p, size);
  // A guarded block is never resized in place. Size 0 frees it and returns null.
  if (size == 0) {
    free(p);
    return nullptr;
  }
  // The new block may come from glibc if the new size is small. Only the smaller of the two sizes
  // is copied, and the old pages then fault.
  void* moved = malloc(size);
  if (!moved) return nullptr;
  std::memcpy(moved, p, std::min(size, guardedheap::HeaderOf(p).size));
  free(p);
  return moved;
}

void* reallocarray(void* p, std::size_t count, std::size_t size) {
  if (size && count > SIZE_MAX / size) {
    errno = ENOMEM;
    return nullptr;
  }
  return realloc(p, count * size);
}

void* memalign(std::size_t alignment, std::size_t size) {
  return guardedheap::Large(size, alignment) ? guardedheap::Take(size, alignment, false)
                                             : __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  // Alignment must be a power of two and at least pointer-sized. Errors are returned, not set in
  // errno, and *out is left alone on failure.
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

void* valloc(std::size_t size) { return memalign(guardedheap::kPage, size); }

void* pvalloc(std::size_t size) { return memalign(guardedheap::kPage, guardedheap::RoundUp(size, guardedheap::kPage)); }

std::size_t malloc_usable_size(void* p) {
  if (!p) return 0;
  // Reports the requested size rounded up to 16. That never exceeds `rounded` in Take, so the
  // reported bytes stay before the guard page.
  if (IsGuarded(p)) return guardedheap::RoundUp(guardedheap::HeaderOf(p).size, 16);
  using Usable = std::size_t (*)(void*);
  // Looked up once; if glibc's symbol is not found, the result is 0.
  static Usable glibc = reinterpret_cast<Usable>(dlsym(RTLD_NEXT, "malloc_usable_size"));
  return glibc ? glibc(p) : 0;
}

}  // extern "C"
