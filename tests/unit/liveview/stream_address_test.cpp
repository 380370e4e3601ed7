#include "libs/liveview/program/stream_address.h"

#include <gtest/gtest.h>

namespace {

using liveview::ParseStreamAddress;

struct Good {
  const char* address;
  const char* user;
  const char* password;
  const char* host;
  int port;
  int stream;
};

TEST(StreamAddress, ParsesBothFormsAndPasswordsHoldingSeparators) {
  const Good cases[] = {
      {"zeve://admin:admin123@192.168.1.10:34567/mode=real&idc=1&ids=1", "admin", "admin123", "192.168.1.10", 34567, 1},
      {"zeve://admin@192.168.1.10:34567/mode=real&idc=1&ids=2", "admin", "", "192.168.1.10", 34567, 2},
      {"zeve://admin:pa:ss@10.0.0.1:1/mode=real&idc=1&ids=1", "admin", "pa:ss", "10.0.0.1", 1, 1},
      {"zeve://admin:p@ss@10.0.0.1:65535/mode=real&idc=1&ids=2", "admin", "p@ss", "10.0.0.1", 65535, 2},
      {"zeve://admin:a/b&c=d@10.0.0.1:80/mode=real&idc=1&ids=1", "admin", "a/b&c=d", "10.0.0.1", 80, 1},
      {"zeve://admin:@:@10.0.0.1:80/mode=real&idc=1&ids=1", "admin", "@:", "10.0.0.1", 80, 1},
      {"zeve://op@site:x@10.0.0.1:80/mode=real&idc=1&ids=1", "op@site", "x", "10.0.0.1", 80, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const auto a = ParseStreamAddress(c.address);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->user, c.user);
    EXPECT_EQ(a->password, c.password);
    EXPECT_EQ(a->host, c.host);
    EXPECT_EQ(a->port, c.port);
    EXPECT_EQ(a->stream, static_cast<uint32_t>(c.stream));
  }
}

TEST(StreamAddress, RefusesWhatIsNeitherForm) {
  const char* bad[] = {
      "",
      "rtsp://admin:x@10.0.0.1:80/mode=real&idc=1&ids=1",   // another scheme
      "zeve://10.0.0.1:80/mode=real&idc=1&ids=1",           // no user
      "zeve://@10.0.0.1:80/mode=real&idc=1&ids=1",          // empty user
      "zeve://:x@10.0.0.1:80/mode=real&idc=1&ids=1",        // empty user, with a password
      "zeve://admin:@10.0.0.1:80/mode=real&idc=1&ids=1",    // a colon but no password
      "zeve://admin@10.0.0.1/mode=real&idc=1&ids=1",        // no port
      "zeve://admin@10.0.0.1:0/mode=real&idc=1&ids=1",      // port out of range
      "zeve://admin@10.0.0.1:65536/mode=real&idc=1&ids=1",
      "zeve://admin@10.0.0.1:8x/mode=real&idc=1&ids=1",
      "zeve://admin@:80/mode=real&idc=1&ids=1",             // no host
      "zeve://admin@10.0.0.1:80",                           // no path
      "zeve://admin@10.0.0.1:80/mode=real&idc=1&ids=3",     // no such stream
      "zeve://admin@10.0.0.1:80/mode=real&idc=1&ids=",
      "zeve://admin@10.0.0.1:80/mode=real&idc=2&ids=1",     // another channel
      "zeve://admin@10.0.0.1:80/mode=play&idc=1&ids=1",
      "zeve://admin@10.0.0.1:80/mode=real&idc=1",           // a field missing
      "zeve://admin@10.0.0.1:80/mode=real&idc=1&ids=1&ids=2",  // a field twice
      "zeve://admin@10.0.0.1:80/mode=real&idc=1&ids=1&x=1",    // a field unknown
  };
  for (const char* address : bad) EXPECT_FALSE(ParseStreamAddress(address).has_value()) << address;
}

}  // namespace
