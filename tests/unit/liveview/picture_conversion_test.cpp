// The view's conversion of every decoded picture, watched where no sanitizer
// sees: libswscale is not instrumented, and its converters work in blocks of
// pixels. This executable's heap (guarded_heap.h) faults on the first byte
// past a large block and fills each with a pattern, so a converter that
// writes past the picture's buffer ends the test naming the case, and
// columns it leaves unwritten differ from the judge's, which converts into
// a buffer far larger than any converter writes. Streams of every width's
// remainder by 16, cropped on every side, shown at their own size and
// scaled to others.
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include "libs/liveview/confined/h264_decoder.h"
#include "libs/liveview/program/frame_decoder.h"
#include "tests/unit/liveview/guarded_heap.h"
#include "tests/unit/liveview/x264_streams.h"

namespace {

using liveviewtest::Bytes;

struct Stream {
  std::string what;
  std::vector<Bytes> frames;
  int width, height;  // as shown
};

// 1280 x 720 cropped on the right and at the bottom: 4:2:0 crops in pairs
// of columns, 4:4:4 in single ones, so together they take every width's
// remainder by 16. And sizes an encoder crops itself.
std::vector<Stream> Streams() {
  std::vector<Stream> out;
  auto add = [&](const std::string& what, liveviewtest::X264Settings s, int shownWidth, int shownHeight) {
    s.frames = 3;
    s.preset = "ultrafast";
    out.push_back({what, liveviewtest::EncodeX264(s), shownWidth, shownHeight});
  };
  add("854 x 480", {"", 854, 480, nullptr}, 854, 480);
  for (int right = 0; right < 16; ++right) {
    const bool full = right % 2 == 1;  // odd: 4:4:4
    liveviewtest::X264Settings s{"", 1280, 720, nullptr, full ? AV_PIX_FMT_YUV444P : AV_PIX_FMT_YUV420P};
    s.cropRight = right;
    s.cropBottom = 2 * (right % 3);
    add(std::to_string(1280 - right) + " x " + std::to_string(720 - s.cropBottom) + (full ? " 4:4:4" : " 4:2:0"), s,
        1280 - right, 720 - s.cropBottom);
  }
  // Cropped on the left: the planes start where no alignment holds.
  for (const auto& [format, left] : {std::pair{AV_PIX_FMT_YUV420P, 8}, {AV_PIX_FMT_YUV444P, 13},
                                     {AV_PIX_FMT_YUV420P10LE, 2}}) {
    liveviewtest::X264Settings s{"", 1280, 720, nullptr, format};
    s.cropLeft = left;
    add(std::to_string(1280 - left) + " x 720, cropped on the left, " + av_get_pix_fmt_name(format), s, 1280 - left,
        720);
  }
  liveviewtest::X264Settings deep{"", 1280, 720, nullptr, AV_PIX_FMT_YUV420P10LE};
  deep.cropRight = 10;
  add("1270 x 720 10-bit", deep, 1270, 720);
  add("1920 x 1080", {"", 1920, 1080, nullptr}, 1920, 1080);
  add("70 x 34", {"", 70, 34, nullptr}, 70, 34);
  liveviewtest::X264Settings strip{"", 1280, 16, nullptr};
  strip.cropRight = 8;
  add("1272 x 16", strip, 1272, 16);
  return out;
}

// Plays the stream into a view of `width` x `height` and compares every
// byte of every picture shown with the judge's.
void ExpectEveryPixelConverted(const Stream& stream, int width, int height) {
  const std::string what = stream.what + " shown at " + std::to_string(width) + " x " + std::to_string(height);
  SCOPED_TRACE(what);
  guardedheap::NameWhatRuns(what.c_str());
  const auto expected = liveviewtest::DecodeWhole(stream.frames, width, height);
  auto decoder = std::make_unique<liveview::InProcessDecoder>(liveview::H264Decoder::Create(liveview::PictureLimits(
      {devicelink::msg::kCodecH264, static_cast<uint16_t>(stream.width), static_cast<uint16_t>(stream.height), 25})));
  int shown = 0;
  for (std::size_t i = 0; i < stream.frames.size(); ++i) {
    const auto decoded = decoder->Decode(stream.frames[i], width, height, nullptr);
    ASSERT_EQ(decoded.outcome, expected[i].isNull() ? liveview::DecodedPicture::kNothing
                                                    : liveview::DecodedPicture::kPicture)
        << "frame " << i;
    if (expected[i].isNull()) continue;
    ++shown;
    ASSERT_EQ(decoded.picture.size(), QSize(width, height));
    ASSERT_EQ(decoded.picture.format(), QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
      const uchar* got = decoded.picture.constScanLine(y);
      const uchar* want = expected[i].constScanLine(y);
      for (int x = 0; x < width; ++x)
        ASSERT_EQ(std::memcmp(got + 4 * x, want + 4 * x, 4), 0)
            << "frame " << i << ", column " << x << " of row " << y << " is not the converted picture's";
    }
  }
  EXPECT_EQ(shown, static_cast<int>(stream.frames.size()));
}

TEST(PictureConversion, APictureShownAtItsOwnSizeIsConvertedWithinItsBufferAndWhole) {
  for (const Stream& s : Streams()) {
    ASSERT_FALSE(s.frames.empty()) << s.what;
    ExpectEveryPixelConverted(s, s.width, s.height);
  }
}

TEST(PictureConversion, APictureScaledToAnyOtherSizeIsConvertedWithinItsBufferAndWhole) {
  // The preview's area on a 1366-pixel-wide screen, odd sizes, a corner.
  const std::pair<int, int> views[] = {{1306, 735}, {1030, 615}, {641, 359}, {160, 90}, {33, 17}, {8, 2}};
  for (const Stream& s : Streams()) {
    ASSERT_FALSE(s.frames.empty()) << s.what;
    for (const auto& [w, h] : views) ExpectEveryPixelConverted(s, w, h);
  }
}

TEST(PictureConversion, TheHeapUnderTheseTestsFaultsOnTheFirstBytePastAPicturesBuffer) {
  // The heap these tests trust is in place: a picture's buffer is a guarded block.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        QImage image(1272, 720, QImage::Format_RGB32);
        guardedheap::NameWhatRuns("a byte past a picture");
        static_cast<volatile uchar*>(image.bits())[image.sizeInBytes()] = 1;
      },
      "guarded heap: a fault .* while: a byte past a picture");
}

}  // namespace
