#include "libs/devicelink/hashing.h"

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/params.h>

namespace devicelink {
namespace {

// A failed call leaves its reasons on this thread's error queue; nobody here
// reads them, and they must not be mistaken for a later call's.
void ForgetErrors() { ERR_clear_error(); }
std::nullopt_t Failed() {
  ForgetErrors();
  return std::nullopt;
}

struct MacFree {
  void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
};
struct MacContextFree {
  void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};

}  // namespace

void Sha256::ContextFree::operator()(evp_md_ctx_st* context) const { EVP_MD_CTX_free(context); }

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
  if (context_ && !EVP_DigestInit_ex2(context_.get(), EVP_sha256(), nullptr)) context_.reset();
  if (!context_) ForgetErrors();
}

void Sha256::Update(std::span<const uint8_t> data) {
  if (context_ && !EVP_DigestUpdate(context_.get(), data.data(), data.size())) {
    context_.reset();
    ForgetErrors();
  }
}

void Sha256::Update(std::string_view text) {
  Update(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::optional<Digest> Sha256::Finish() {
  const auto context = std::move(context_);
  Digest out;
  unsigned int length = 0;
  if (!context || !EVP_DigestFinal_ex(context.get(), out.data(), &length) || length != out.size()) return Failed();
  return out;
}

std::optional<Digest> Sha256Of(std::span<const uint8_t> data) {
  Sha256 s;
  s.Update(data);
  return s.Finish();
}

std::optional<Digest> Sha256Of(std::string_view text) {
  Sha256 s;
  s.Update(text);
  return s.Finish();
}

std::optional<Digest> HmacSha256(std::span<const uint8_t> key, std::initializer_list<std::span<const uint8_t>> parts) {
  const std::unique_ptr<EVP_MAC, MacFree> mac(EVP_MAC_fetch(nullptr, OSSL_MAC_NAME_HMAC, nullptr));
  if (!mac) return Failed();
  const std::unique_ptr<EVP_MAC_CTX, MacContextFree> context(EVP_MAC_CTX_new(mac.get()));
  if (!context) return Failed();
  char digestName[] = OSSL_DIGEST_NAME_SHA2_256;
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
                               OSSL_PARAM_construct_end()};
  // A null key would mean "the key set before", which this context never had:
  // an empty key is passed as a real pointer and no bytes.
  static constexpr uint8_t kNoKey = 0;
  if (!EVP_MAC_init(context.get(), key.empty() ? &kNoKey : key.data(), key.size(), params)) return Failed();
  for (const auto part : parts)
    if (!part.empty() && !EVP_MAC_update(context.get(), part.data(), part.size())) return Failed();
  Digest out;
  std::size_t length = 0;
  if (!EVP_MAC_final(context.get(), out.data(), &length, out.size()) || length != out.size()) return Failed();
  return out;
}

}  // namespace devicelink
