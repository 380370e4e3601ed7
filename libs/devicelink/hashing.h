#pragma once
// SHA-256 and HMAC-SHA-256 from OpenSSL's libcrypto (its EVP interfaces), for
// the login proofs, the session key, the masking of a new password and the
// firmware image's digest. Any of them can fail (libcrypto cannot allocate):
// the result is then empty, never a digest of zeros, and the caller refuses
// what needed it.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

struct evp_md_ctx_st;  // OpenSSL's EVP_MD_CTX, kept out of this header

namespace devicelink {

using Digest = std::array<uint8_t, 32>;

// A digest fed in pieces (a firmware image as it arrives). Owns its libcrypto
// context: movable, not copyable.
class Sha256 {
 public:
  Sha256();
  // False once a step has failed; Finish() then gives nothing.
  bool ok() const { return context_ != nullptr; }
  void Update(std::span<const uint8_t> data);
  void Update(std::string_view text);
  // The digest of everything fed, or nullopt when a step failed. Ends the
  // hasher: a second Finish() gives nullopt.
  std::optional<Digest> Finish();

 private:
  struct ContextFree {
    void operator()(evp_md_ctx_st* context) const;
  };
  std::unique_ptr<evp_md_ctx_st, ContextFree> context_;  // null once failed or finished
};

std::optional<Digest> Sha256Of(std::span<const uint8_t> data);
std::optional<Digest> Sha256Of(std::string_view text);

// HMAC-SHA-256 over the concatenation of the parts.
std::optional<Digest> HmacSha256(std::span<const uint8_t> key, std::initializer_list<std::span<const uint8_t>> parts);

}  // namespace devicelink
