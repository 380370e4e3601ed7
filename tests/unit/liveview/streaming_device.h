#pragma once
// A device played by the test on loopback that streams whatever the test's
// plan gives, one frame every 40 ms after its StreamOpen answer.

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "libs/devicelink/stream_messages.h"
#include "tests/unit/devicelink/scripted_device.h"
#include "tools/devsim/flat_h264.h"

namespace liveviewtest {

inline uint64_t NowUs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
}

// What the device sends after its StreamOpen answer: frame n, or nothing more
// (the connection stays open). At most kMaxFrames, one every 40 ms.
using Plan = std::function<std::optional<devicelink::msg::StreamFrame>(uint32_t n)>;
inline constexpr uint32_t kMaxFrames = 1500;

inline scripted::Script StreamingDevice(devicelink::msg::StreamFormat announced, Plan plan) {
  namespace wire = devicelink::wire;
  namespace msg = devicelink::msg;
  return [announced, plan](scripted::Connection& c, const wire::Frame& f) {
    if (c.AnswerLogin(f)) return;
    if (f.header.type != wire::Type::kStreamOpen) {
      c.Reply(f, wire::kUnsupported);
      return;
    }
    if (!c.Reply(f, wire::kOk, msg::Encode(announced))) return;
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t n = 0; n < kMaxFrames && !c.stopping(); ++n) {
      std::this_thread::sleep_until(start + n * std::chrono::milliseconds(40));
      auto frame = plan(n);
      if (!frame) return;
      if (!c.Send(wire::Encode(wire::Type::kStreamFrame, f.header.sequence, wire::kOk, msg::Encode(*frame)))) return;
    }
  };
}

// Frame n of a stream of flat pictures with a key frame every `keyEvery`.
inline devicelink::msg::StreamFrame Flat(uint32_t n, int width, int height, uint32_t keyEvery, uint64_t captureUs) {
  const uint32_t sinceKey = n % keyEvery;
  if (sinceKey == 0) return {n, devicelink::msg::kKeyFrame, captureUs, devsim::FlatKeyFrame(width, height)};
  return {n, 0, captureUs, devsim::FlatRepeatFrame(width, height, sinceKey)};
}

}  // namespace liveviewtest
