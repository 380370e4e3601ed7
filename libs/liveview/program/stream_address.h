#pragma once
// Parses the stream addresses the preview hands the live-view library.

#include <cstdint>
#include <optional>
#include <string>

namespace liveview {

struct StreamAddress {
  std::string user;
  std::string password;  // empty in the form without one
  std::string host;      // dotted IPv4
  uint16_t port = 0;
  uint32_t stream = 0;   // 1 main, 2 sub
};

// "zeve://USER[:PASSWORD]@HOST:PORT/mode=real&idc=1&ids=N". The user ends at
// the first ':' and the host starts after the last '@', so a password may
// hold ':', '@' and '/'; a user name cannot hold ':'. Nullopt for anything
// else: another scheme, an empty user or host, a port outside 1..65535, a
// path without mode=real, idc=1 and ids 1 or 2.
std::optional<StreamAddress> ParseStreamAddress(const std::string& address);

}  // namespace liveview
