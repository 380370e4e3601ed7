/*
 * Routes libcrypto's allocate, reallocate and free through the three functions below, set during
 * static initialization. While a FailingAllocations lives, each allocation draws from a shared
 * countdown and, once it runs out, gets null and records the refusal. The constructor resets the
 * refusal and the countdown before it arms, so no allocation counts against the old state.
 */
#include "tests/unit/devicelink/crypto_allocation_faults.h"

#include <openssl/crypto.h>

#include <atomic>
#include <cstdlib>

namespace cryptofaults {
namespace {

std::atomic<bool> armed{false};
std::atomic<long> remaining{0};
std::atomic<bool> refused{false};

bool Refuse() {
  // fetch_sub gives the value before the decrement: with remaining at 2, the first two calls pass
  // and the third is refused.
  if (!armed.load() || remaining.fetch_sub(1) > 0) return false;
  refused = true;
  return true;
}

// As libcrypto's own functions: no block for zero bytes.
void* Allocate(std::size_t n, const char*, int) { return n == 0 || Refuse() ? nullptr : std::malloc(n); }
void* Reallocate(void* p, std::size_t n, const char*, int) {
  if (n == 0) {
    std::free(p);
    return nullptr;
  }
  return Refuse() ? nullptr : std::realloc(p, n);
}
void Release(void* p, const char*, int) { std::free(p); }

const bool installed = CRYPTO_set_mem_functions(Allocate, Reallocate, Release) == 1;

}  // namespace

bool Installed() { return installed; }

FailingAllocations::FailingAllocations(long allowed) {
  refused = false;
  remaining = allowed;
  armed = true;
}

FailingAllocations::~FailingAllocations() { armed = false; }

bool FailingAllocations::refusedAny() const { return refused; }

}  // namespace cryptofaults
