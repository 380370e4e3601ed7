// How large a picture a stream may make the view decode.
#include "libs/liveview/confined/picture_limits.h"

#include <gtest/gtest.h>

#include "libs/liveview/confined/access_unit_reader.h"
#include "tools/devsim/flat_h264.h"

namespace {

using liveview::PictureLimits;
using liveview::PictureSize;

devicelink::msg::StreamFormat Announced(int width, int height) {
  return {devicelink::msg::kCodecH264, static_cast<uint16_t>(width), static_cast<uint16_t>(height), 25};
}

TEST(PictureLimits, AllowsWhatWasAnnouncedAndNothingLarger) {
  struct Case {
    const char* what;
    int announcedWidth, announcedHeight;
    PictureSize picture;
    bool allowed;
  } cases[] = {
      {"as announced", 1280, 720, {1280, 720, 1280, 720}, true},
      {"smaller", 1280, 720, {640, 368, 640, 360}, true},
      {"1080 lines from 1088 coded", 1920, 1080, {1920, 1088, 1920, 1080}, true},
      {"field-coded 720 lines from 736", 1280, 720, {1280, 736, 1280, 720}, true},
      {"one macroblock wider", 1280, 720, {1296, 720, 1296, 720}, false},
      {"two pixels taller", 1280, 720, {1280, 736, 1280, 722}, false},
      {"larger everywhere", 1280, 720, {15360, 15360, 15360, 15360}, false},
      {"huge coded, cropped to the announced size", 1280, 720, {15360, 15360, 1280, 720}, false},
      {"3840 x 2160", 3840, 2160, {3840, 2160, 3840, 2160}, true},
      {"the level's largest frame", 8192, 4320, {8192, 4320, 8192, 4320}, true},
      {"announced beyond the level, sent within it", 65535, 65535, {8192, 4352, 8192, 4352}, true},
      {"announced beyond the level, sent beyond it", 65535, 65535, {8192, 8192, 8192, 8192}, false},
      {"the level's longest side", 65535, 65535, {16880, 128, 16880, 128}, true},
      {"a macroblock beyond the level's longest side", 65535, 65535, {16896, 128, 16896, 128}, false},
      {"nothing shown", 1280, 720, {0, 0, 0, 0}, false},
      {"shown larger than coded", 1280, 720, {640, 368, 656, 368}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PictureLimits(Announced(c.announcedWidth, c.announcedHeight)).Allows(c.picture), c.allowed);
  }
}

TEST(PictureLimits, ThePicturesHeldStayWithinTheLevelsStoreInBytes) {
  using liveview::PictureLimits;
  const int64_t level = 512 * 272;  // 8192 x 4352
  struct Case {
    const char* what;
    int64_t pictures, macroblocks;
    int chroma, depth;
    bool allowed;
  } cases[] = {
      {"the largest frame, 5 of them", 5, level, 1, 8, true},
      {"the largest frame, 6 of them", 6, level, 1, 8, false},
      {"1080p, 16 of them", 16, 120 * 68, 1, 8, true},
      {"1080p in 10 bits, 16 of them", 16, 120 * 68, 1, 10, true},
      {"monochrome, held as 4:2:0", 5, level, 0, 8, true},
      {"the largest frame in 4:2:2, 3 of them", 3, level, 2, 8, true},
      {"the largest frame in 4:2:2, 4 of them", 4, level, 2, 8, false},
      {"the largest frame in 4:4:4 at 14 bits, 1 of them", 1, level, 3, 14, true},
      {"the largest frame in 4:4:4 at 14 bits, 2 of them", 2, level, 3, 14, false},
      {"none", 0, level, 3, 14, true},
      {"a count below none", -1, 1, 1, 8, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PictureLimits::AllowsPictureStore(c.pictures, PictureLimits::PictureBytes(c.macroblocks, c.chroma, c.depth)),
              c.allowed);
  }
  EXPECT_EQ(PictureLimits::PictureBytes(level, 1, 8) * 5, liveview::kPictureStoreBytes);
}

TEST(PictureLimits, TheFramesAConformingStreamKeepsFollowTheLevelsStore) {
  struct Case {
    const char* what;
    int64_t macroblocks, frames;
  } cases[] = {
      {"the largest frame", 512 * 272, 5},
      {"4096 x 2800", 256 * 175, 15},
      {"3840 x 2160, at most 16", 240 * 135, 16},
      {"1920 x 1080", 120 * 68, 16},
      {"one macroblock", 1, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PictureLimits::MaxDpbFrames(c.macroblocks), c.frames);
  }
}

TEST(PictureLimits, ASequenceIsJudgedAsTheStandardBoundsItsDecodedPictureBuffer) {
  // The buffer holds the references and the pictures waiting to be shown
  // together: each count, and max_dec_frame_buffering, within MaxDpbFrames
  // for the size (5 at 8192 x 4320), as many pictures as the largest of
  // them within the level's store in bytes.
  struct Case {
    const char* what;
    int width, height;
    int references, reorder, buffering;  // reorder -1: no bitstream restriction; buffering -1: the writer's
    int chroma, depth;
    bool accepted;
  } cases[] = {
      {"x264's defaults: 4 references, reorder depth 2, a buffer of 4", 8192, 4320, 4, 2, 4, 1, 8, true},
      {"5 references, none reordered", 8192, 4320, 5, 0, 5, 1, 8, true},
      {"5 references, all of them reordered", 8192, 4320, 5, 5, 5, 1, 8, true},
      {"1 reference, 5 reordered", 8192, 4320, 1, 5, 5, 1, 8, true},
      {"5 references, no restriction told", 8192, 4320, 5, -1, -1, 1, 8, true},
      {"6 references", 8192, 4320, 6, -1, -1, 1, 8, false},
      {"6 reordered", 8192, 4320, 1, 6, 6, 1, 8, false},
      {"a buffer of 6", 8192, 4320, 1, 0, 6, 1, 8, false},
      {"4:2:2, 3 references, 3 reordered", 8192, 4320, 3, 3, 3, 2, 8, true},
      {"4:2:2, a buffer of 4: beyond the store in bytes", 8192, 4320, 2, 2, 4, 2, 8, false},
      {"4:4:4 at 14 bits, one of everything", 8192, 4320, 1, 1, 1, 3, 14, true},
      {"4:4:4 at 14 bits, a buffer of 2", 8192, 4320, 1, 0, 2, 3, 14, false},
      {"4096 x 2800, 15 references, all reordered", 4096, 2800, 15, 15, 15, 1, 8, true},
      {"4096 x 2800, 16 references", 4096, 2800, 16, 0, 16, 1, 8, false},
      {"1920 x 1080, 16 references, all reordered", 1920, 1080, 16, 16, 16, 1, 8, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    devsim::FlatSequence s;
    s.width = c.width;
    s.height = c.height;
    s.references = c.references;
    s.reorderFrames = c.reorder;
    s.decodedFrameBuffering = c.buffering;
    s.chromaFormat = c.chroma;
    s.bitDepth = c.depth;
    liveview::AccessUnitReader reader(PictureLimits(Announced(c.width, c.height)));
    EXPECT_EQ(reader.Read(devsim::FlatKeyFrame(s)).accepted, c.accepted);
  }
}

TEST(PictureLimits, TheDecodersCeilingHoldsEveryAllowedPictureAsLibavcodecCountsIt) {
  // libavcodec tests the coded width rounded up to 64 pixels times the coded
  // height: told to ignore the crop, it takes the coded size as the picture's.
  for (const auto& [w, h] : {std::pair{1280, 720}, {1920, 1080}, {640, 360}, {3840, 2160}, {1000, 562}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const PictureLimits limits(Announced(w, h));
    // Coded in whole macroblocks, pairs of them in height for field coding.
    EXPECT_GE(limits.MaxPixels(), static_cast<int64_t>((w + 15) / 16 * 16 + 63) / 64 * 64 * ((h + 31) / 32 * 32));
    EXPECT_LT(limits.MaxPixels(), static_cast<int64_t>(w) * h * 5 / 4);
  }
  EXPECT_LT(PictureLimits(Announced(65535, 65535)).MaxPixels(), int64_t{40'000'000});
}

}  // namespace
