#pragma once
// A heap for the test executable that links guarded_heap.cpp, which replaces
// malloc and its kin: every block of kGuardedBlockBytes or more ends flush
// against a page that faults on any access, starts full of a pattern nobody
// writes, and is never handed out again once freed. So a write or read past
// the end of a large block, even inside a library no sanitizer instruments,
// stops the program at once, and bytes nobody wrote show as the pattern.
// It owns the allocator: never linked into a sanitizer build.

#include <cstddef>

namespace guardedheap {

inline constexpr std::size_t kGuardedBlockBytes = 4096;

// Named in the message a fault prints before the program ends (a literal,
// or text that lives until the next call).
void NameWhatRuns(const char* what);

// Whether the block at `p` is one of the guarded ones.
bool IsGuarded(const void* p);

}  // namespace guardedheap
