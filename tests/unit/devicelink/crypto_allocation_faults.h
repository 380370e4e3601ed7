#pragma once
// libcrypto's own allocations made to fail on demand, so that tests meet the
// device link and the simulator with an OpenSSL that cannot allocate. The
// allocator is handed to libcrypto before main (it takes one only before its
// first allocation) and passes everything through until a test arms it. The
// program itself has no such switch: only this test binary installs it.

namespace cryptofaults {

// False when libcrypto had allocated before the allocator could be set.
bool Installed();

// While one lives, libcrypto's allocations on every thread fail after the
// first `allowed`. One at a time.
class FailingAllocations {
 public:
  explicit FailingAllocations(long allowed = 0);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;
  // Whether an allocation has been refused so far.
  bool refusedAny() const;
};

}  // namespace cryptofaults
