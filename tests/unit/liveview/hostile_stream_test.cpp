// The live view against a device played by the test on loopback, for the
// streams no honest camera sends: pictures larger than announced, capture
// times at the ends of their range, pictures that take long to decode.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "libs/devicelink/stream_messages.h"
#include "libs/liveview/confined/decoder_process.h"
#include "libs/liveview/program/network_live_view.h"
#include "live_view_judge.h"
#include "tests/support/child_processes.h"
#include "tests/support/peak_memory.h"
#include "tests/unit/devicelink/scripted_device.h"
#include "tests/unit/liveview/streaming_device.h"
#include "tools/devsim/flat_h264.h"

namespace {

namespace msg = devicelink::msg;
namespace wire = devicelink::wire;
using liveviewtest::WaitFor;

using liveviewtest::Flat;
using liveviewtest::NowUs;
using liveviewtest::StreamingDevice;

// The decoder processes this process has now: the children whose program is the decoder's.
int DecoderProcessesAlive() {
  int alive = 0;
  for (const int pid : testsupport::ChildProcesses())
    alive += testsupport::ProcessName(pid) == std::string(liveview::kDecoderProgramName).substr(0, 15);
  return alive;
}

class HostileStream : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(320, 180);
    window.show();
    ASSERT_EQ(view.ZODuruvCreate(&handle, &window, 1, 1, 1), liveview::kOk);
  }
  void TearDown() override { view.ZODuruvInvalidate(); }

  void Open(const scripted::ScriptedDevice& device) {
    ASSERT_NE(device.port(), 0);
    const std::string address = "zeve://admin:admin@127.0.0.1:" + std::to_string(device.port()) +
                                "/mode=real&idc=1&ids=1";
    ASSERT_EQ(view.ZODuruvViewOpen(handle, 0, address.c_str()), liveview::kOk);
    ASSERT_EQ(view.ZODuruvViewStart(handle, 0), liveview::kOk);
  }
  // ViewStop and ViewClose, as the preview's close button calls them.
  int64_t StopAndCloseMs() {
    QElapsedTimer clock;
    clock.start();
    view.ZODuruvViewStop(handle, 0);
    view.ZODuruvViewClose(handle, 0);
    return clock.elapsed();
  }
  liveview::ViewStatistics Stats() { return view.Statistics(handle); }
  // What the stream's decoder process held at its peak above what one that
  // decoded an honest 1280 x 720 picture holds.
  int64_t DecoderGrowthMiB() {
    if (honestDecoderKiB == 0) {
      liveview::NetworkLiveView honest;
      int h = 0;
      honest.ZODuruvCreate(&h, &window, 1, 1, 1);
      scripted::ScriptedDevice device(StreamingDevice({msg::kCodecH264, 1280, 720, 25}, [](uint32_t n) {
        return Flat(n, 1280, 720, 5, NowUs());
      }));
      const std::string address =
          "zeve://admin:admin@127.0.0.1:" + std::to_string(device.port()) + "/mode=real&idc=1&ids=1";
      honest.ZODuruvViewOpen(h, 0, address.c_str());
      honest.ZODuruvViewStart(h, 0);
      WaitFor([&] { return honest.Statistics(h).framesPainted >= 2; });
      honestDecoderKiB = honest.Statistics(h).decoderPeakResidentKiB;
      EXPECT_GT(honestDecoderKiB, 0);
    }
    return (Stats().decoderPeakResidentKiB - honestDecoderKiB) / 1024;
  }

  // Generous beside the 50 ms a close waits for its thread: a loaded machine
  // may be slow to run the waiting thread again, never by a whole decode.
  static constexpr int64_t kCloseBoundMs = 250;

  QWidget window;
  liveview::NetworkLiveView view;
  int handle = 0;
  int64_t honestDecoderKiB = 0;
};

TEST_F(HostileStream, PicturesLargerThanAnnouncedAreRefusedAndTheLastGoodOneStays) {
  // Announces 1280 x 720; sends one such picture, then 15360 x 15360 without end.
  scripted::ScriptedDevice device(StreamingDevice({msg::kCodecH264, 1280, 720, 25}, [](uint32_t n) {
    if (n == 0) return Flat(0, 1280, 720, 1, NowUs());
    msg::StreamFrame f = Flat(n - 1, 15360, 15360, 6, NowUs());  // a key frame first
    f.number = n;
    return f;
  }));
  ASSERT_TRUE(testsupport::ResetPeakResident());
  const int64_t before = testsupport::PeakResidentKiB();
  Open(device);
  // A frame counts as received before its picture is refused or decoded.
  ASSERT_TRUE(WaitFor([&] { return Stats().framesReceived >= 13 && Stats().framesRefused >= 12; }, 15000))
      << "received " << Stats().framesReceived << ", painted " << Stats().framesPainted;
  ASSERT_TRUE(WaitFor([&] { return Stats().framesPainted >= 1; }));
  const int64_t grownMiB = (testsupport::PeakResidentKiB() - before) / 1024;
  const auto stats = Stats();
  EXPECT_GE(stats.framesRefused, 12u);
  EXPECT_EQ(stats.framesPainted, 1u);
  EXPECT_LT(grownMiB, 100) << "a decoded 15360 x 15360 picture alone takes 340 MiB";
  EXPECT_LT(DecoderGrowthMiB(), 100) << "in the decoder process";
  // The grey picture stays on show.
  const QColor shown = window.grab().toImage().pixelColor(160, 90);
  EXPECT_NEAR(shown.red(), 128, 10);
  EXPECT_LT(StopAndCloseMs(), kCloseBoundMs);
}

TEST_F(HostileStream, AStreamOfOnlyOversizedPicturesShowsTheBlackArea) {
  scripted::ScriptedDevice device(StreamingDevice({msg::kCodecH264, 640, 360, 25}, [](uint32_t n) {
    return Flat(n, 1280, 720, 5, NowUs());
  }));
  Open(device);
  ASSERT_TRUE(WaitFor([&] { return Stats().framesRefused >= 8; }));
  EXPECT_EQ(Stats().framesPainted, 0u);
  const QImage grab = window.grab().toImage();
  EXPECT_TRUE(liveviewtest::IsBlank(grab));
  EXPECT_EQ(grab.pixelColor(10, 10), QColor(Qt::black));
}

TEST_F(HostileStream, CaptureTimesAtTheEndsOfTheirRangeGiveNoDelayFigure) {
  for (const uint64_t capture : {uint64_t{0}, uint64_t{1} << 63, ~uint64_t{0}}) {
    SCOPED_TRACE(capture);
    scripted::ScriptedDevice device(StreamingDevice({msg::kCodecH264, 640, 360, 25}, [capture](uint32_t n) {
      return Flat(n, 640, 360, 10, capture);
    }));
    Open(device);
    ASSERT_TRUE(WaitFor([&] { return Stats().framesPainted >= 3; }));
    const auto stats = Stats();
    EXPECT_TRUE(stats.delaysUs.empty()) << "first delay " << stats.delaysUs.front();
    EXPECT_EQ(stats.delaysLeftOut, stats.framesPainted);
    StopAndCloseMs();
  }
}

TEST_F(HostileStream, StoppingNeverWaitsForAPictureUnderDecode) {
  // The largest frame the highest level allows, every picture a key frame:
  // each takes a long decode (a third of a second here in release, seconds
  // under the sanitizers), which stopping must not wait for. Three pictures,
  // then the device says nothing more.
  scripted::ScriptedDevice device(StreamingDevice({msg::kCodecH264, 8192, 4320, 25}, [](uint32_t n) {
    return n < 3 ? std::optional(Flat(n, 8192, 4320, 1, NowUs())) : std::nullopt;
  }));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Open(device);
    // The first picture has come: its decode is under way.
    ASSERT_TRUE(WaitFor([&] { return Stats().framesReceived >= 1; }, 30000));
    EXPECT_LT(StopAndCloseMs(), kCloseBoundMs);
    // Nothing of the stopped stream reaches the view any more.
    const auto stopped = Stats();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Stats().framesReceived, stopped.framesReceived);
    EXPECT_EQ(Stats().framesPainted, stopped.framesPainted);
    EXPECT_TRUE(liveviewtest::IsBlank(window.grab().toImage()));
  }
  // A thread left to finish its picture ends by itself, one decode later.
  EXPECT_TRUE(WaitFor([&] { return view.LingeringThreadCount() == 0; }, 60000));
}

TEST_F(HostileStream, OpeningAgainWhileAClosedViewStillDecodesNeverStacksDecoders) {
  // Key frames of the level's largest size, in 16 slices, one every 40 ms:
  // each keeps the receiving thread decoding for long.
  devsim::FlatSequence heavy;
  heavy.width = 8192;
  heavy.height = 4352;
  heavy.slices = 16;
  const auto key = devsim::FlatKeyFrame(heavy);
  scripted::ScriptedDevice device(StreamingDevice({msg::kCodecH264, 8192, 4352, 25}, [&key](uint32_t n) {
    return std::optional(msg::StreamFrame{n, msg::kKeyFrame, NowUs(), key});
  }));
  // One stream's peak, for scale.
  ASSERT_TRUE(testsupport::ResetPeakResident());
  int64_t before = testsupport::PeakResidentKiB();
  Open(device);
  ASSERT_TRUE(WaitFor([&] { return Stats().framesPainted >= 2; }, 60000));
  // This process's growth, and its decoder process's whole peak.
  const int64_t oneStreamKiB = testsupport::PeakResidentKiB() - before + Stats().decoderPeakResidentKiB;
  StopAndCloseMs();
  ASSERT_TRUE(WaitFor([&] { return view.LingeringThreadCount() == 0; }, 60000));

  ASSERT_TRUE(testsupport::ResetPeakResident());
  before = testsupport::PeakResidentKiB();
  int64_t decoderPeakKiB = 0;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    Open(device);
    // A picture is under decode as the view closes.
    ASSERT_TRUE(WaitFor([&] { return Stats().framesReceived >= 1; }, 30000));
    decoderPeakKiB = std::max(decoderPeakKiB, Stats().decoderPeakResidentKiB);
    StopAndCloseMs();
    EXPECT_LE(view.LingeringThreadCount(), 1u);
    // The closed view's decoder process is gone with it.
    EXPECT_TRUE(WaitFor([] { return DecoderProcessesAlive() == 0; }, 1000));
  }
  EXPECT_LT(testsupport::PeakResidentKiB() - before + decoderPeakKiB, 2 * oneStreamKiB)
      << "one stream peaked " << oneStreamKiB / 1024 << " MiB above the test's start";
  EXPECT_TRUE(WaitFor([&] { return view.LingeringThreadCount() == 0; }, 60000));
}

}  // namespace
