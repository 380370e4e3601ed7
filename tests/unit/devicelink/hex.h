#pragma once
// Bytes as lower-case hexadecimal, as the standards and golden tables write
// them; a result the hashing failed to give shows as such, never as bytes.

#include <cstdio>
#include <optional>
#include <string>

namespace devicelinktest {

template <class Bytes>
std::string Hex(const Bytes& bytes) {
  std::string s;
  char b[3];
  for (auto v : bytes) {
    std::snprintf(b, sizeof b, "%02x", v);
    s += b;
  }
  return s;
}

template <class Bytes>
std::string Hex(const std::optional<Bytes>& bytes) {
  return bytes ? Hex(*bytes) : "(nothing)";
}

}  // namespace devicelinktest
