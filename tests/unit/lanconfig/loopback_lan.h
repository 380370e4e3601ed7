#pragma once
// A program-side channel and a LanResponder wired together on loopback with
// free ports, so the exchanges run for real without leaving this machine.
// Every port the fixture names stays its own for the whole test: the reply
// port is held between exchanges (held_reply_port.h) and a test without a
// responder sends to a socket of its own. A port that was merely free when
// the test began could be handed to any other socket on the machine in the
// meantime (another suite's, a benchmark's), which would then take this
// test's datagrams, or keep the channel from binding its reply port.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "core/device/device_record.h"
#include "core/lanconfig/lan_config_channel.h"
#include "tests/unit/lanconfig/held_reply_port.h"
#include "tests/unit/lanconfig/lan_test_parts.h"
#include "tools/lanresponder/lan_responder.h"

namespace lanconfig::testing {

class LoopbackLan : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(replyPort_.held()) << "no loopback port for the replies";
    receivePort_ = replyPort_.port();
  }

  // Starts the responder; call after adding devices.
  void StartResponder() {
    lanresponder::ResponderEndpoints e;
    e.bindIp = "127.0.0.1";
    e.listenPort = 0;
    e.replyPort = receivePort_;
    e.broadcastIp = "127.0.0.1";  // never used for loopback senders; loopback all the same
    responder_ = std::make_unique<lanresponder::LanResponder>(e);
    for (const auto& d : devices_) ASSERT_TRUE(responder_->AddDevice(d));
    std::string error;
    ASSERT_TRUE(responder_->Start(&error)) << error;
  }

  LanEndpoints Endpoints() const {
    LanEndpoints e;
    e.sendBindIp = "127.0.0.1";
    e.sendBindPort = 0;
    e.targetIp = "127.0.0.1";
    e.targetPort = responder_ ? responder_->ListenPort() : sink_.port();
    e.receiveBindIp = "127.0.0.1";
    e.receivePort = receivePort_;
    return e;
  }

  // Runs one exchange through a fresh channel and measures it in the ticks
  // the channel counts its windows in. A window of N whole ticks may last a
  // little under N ms of another clock (its first tick may be nearly over),
  // so a measure by another clock could read N - 1 for a window kept exactly.
  template <typename Exchange>
  int Timed(Exchange exchange, TickSource tick = SteadyTickMs) {
    LanConfigChannel channel(Endpoints(), replyPort_, tick);
    const uint32_t start = tick();
    const int result = exchange(channel);
    elapsedMs_ = TicksSince(start, tick());
    socketsLeftOpen_ = channel.SocketsOpen();
    return result;
  }
  int RunV2(const DeviceRecord& r, TickSource tick = SteadyTickMs) {
    return Timed([&](LanConfigChannel& c) { return c.ModifyNetworkByBroadcastV2(r); }, std::move(tick));
  }
  int RunV3(const DeviceRecord& r, TickSource tick = SteadyTickMs) {
    return Timed([&](LanConfigChannel& c) { return c.ModifyNetworkByBroadcastV3(r); }, std::move(tick));
  }

  // The pair is closed: the reply port came back to the placeholder, which
  // takes it only once the channel's socket on it is closed.
  void ExpectPairClosed() const {
    EXPECT_FALSE(socketsLeftOpen_);
    EXPECT_TRUE(replyPort_.held()) << "receive port still bound";
  }

  size_t Heard(lanresponder::DatagramKind kind) const { return responder_->CountHeard(kind); }

  // The reply port, the test's own between exchanges; channels that are to
  // get it go through it as their socket layer.
  HeldReplyPort replyPort_;
  // Where a test without a responder sends: a port that only this test holds.
  HeldReplyPort sink_;
  std::vector<lanresponder::SimulatedDevice> devices_{Device()};
  std::unique_ptr<lanresponder::LanResponder> responder_;
  uint16_t receivePort_ = 0;
  long long elapsedMs_ = 0;
  bool socketsLeftOpen_ = true;
};

}  // namespace lanconfig::testing
