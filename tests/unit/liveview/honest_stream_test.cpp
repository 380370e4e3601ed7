// Streams of ordinary encoders in the settings cameras use are shown as a
// plain libavcodec decoder shows them, picture for picture: the reader's
// rules, the unit-by-unit feeding and the limits change nothing for them.
// The streams are encoded here with libx264; the judge decodes each frame
// whole, as the live view did before it read the frames itself, and crops
// each picture exactly as its sequence says. Every stream is played into
// the decoder in this process and through the decoder process the view
// uses: both show what the judge shows.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>
#include <vector>

#include "libs/liveview/program/frame_decoder.h"
#include "libs/liveview/confined/h264_nal_units.h"
#include "libs/liveview/confined/h264_parameter_sets.h"
#include "tests/unit/liveview/redundant_copies.h"
#include "tests/unit/liveview/x264_streams.h"
#include "tools/devsim/flat_h264.h"

namespace {

using liveviewtest::Bytes;
using liveviewtest::DecodeWhole;
using Settings = liveviewtest::X264Settings;

using Road = liveview::DecoderChoice::Road;
constexpr Road kRoads[] = {liveview::DecoderChoice::kInProcess, liveview::DecoderChoice::kConfined};
const char* Named(Road road) { return road == liveview::DecoderChoice::kInProcess ? "in this process" : "in its process"; }

std::unique_ptr<liveview::FrameDecoder> DecoderFor(Road road, int width, int height) {
  liveview::DecoderChoice choice;
  choice.road = road;
  return liveview::MakeFrameDecoder(
      {devicelink::msg::kCodecH264, static_cast<uint16_t>(width), static_cast<uint16_t>(height), 25}, choice);
}

bool HoldsSequenceParameters(const Bytes& frame) {
  for (std::size_t i = 0; i + 3 < frame.size(); ++i)
    if (frame[i] == 0 && frame[i + 1] == 0 && frame[i + 2] == 1 && (frame[i + 3] & 0x1F) == 7) return true;
  return false;
}

TEST(HonestStreams, OrdinaryEncodersInCameraSettingsAreShownAsAPlainDecoderShowsThem) {
  const Settings cases[] = {
      {"constrained baseline, as the simulator films", 1280, 720, nullptr, AV_PIX_FMT_YUV420P, 0, 1, false, 14, 0,
       "baseline"},
      {"main profile, four slices, B-frames", 1280, 720, "profile=main", AV_PIX_FMT_YUV420P, 2, 4},
      {"high profile, B-pyramid, four references, weighted prediction", 1920, 1080,
       "profile=high:b-pyramid=normal:ref=4:weightp=2", AV_PIX_FMT_YUV420P, 3},
      {"intra refresh, joined between its refreshes", 1280, 720, "intra-refresh=1:keyint=25:repeat-headers=1",
       AV_PIX_FMT_YUV420P, 0, 1, false, 60, 7},
      {"interlaced, two slices", 1920, 1080, "profile=high", AV_PIX_FMT_YUV420P, 2, 2, true},
      {"10-bit 1080p", 1920, 1080, "profile=high10", AV_PIX_FMT_YUV420P10LE, 2},
      {"slices of at most 1400 bytes", 1280, 720, "slice-max-size=1400"},
      {"3840 x 2160", 3840, 2160, "profile=high:ref=2", AV_PIX_FMT_YUV420P, 0, 1, false, 6},
      {"the 16 references 1080p may keep, all of them held, B-frames", 1920, 1080,
       "ref=16:b-pyramid=none:keyint=60", AV_PIX_FMT_YUV420P, 2, 1, false, 56},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto frames = liveviewtest::EncodeX264(c);
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(c.frames));
    frames.erase(frames.begin(), frames.begin() + c.joinAt);
    const auto expected = DecodeWhole(frames, 160, 90);
    for (const Road road : kRoads) {
      SCOPED_TRACE(Named(road));
      auto decoder = DecoderFor(road, c.width, c.height);
      ASSERT_TRUE(decoder);
      int shown = 0;
      bool parameterSetsCame = false;
      for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto decoded = decoder->Decode(frames[i], 160, 90, nullptr);
        // Joined between them, the frames before the first parameter sets tell
        // no picture size: those are refused.
        parameterSetsCame = parameterSetsCame || HoldsSequenceParameters(frames[i]);
        if (parameterSetsCame) {
          EXPECT_NE(decoded.outcome, liveview::DecodedPicture::kRefused) << "frame " << i;
        }
        EXPECT_EQ(decoded.picture, expected[i]) << "frame " << i;
        shown += decoded.outcome == liveview::DecodedPicture::kPicture;
      }
      EXPECT_GT(shown, 0);
    }
  }
}

// Where a frame's last NAL unit starts (its four-byte start code).
std::size_t LastUnit(const Bytes& frame) {
  std::size_t last = 0;
  for (std::size_t i = 0; i + 3 < frame.size(); ++i)
    if (frame[i] == 0 && frame[i + 1] == 0 && frame[i + 2] == 0 && frame[i + 3] == 1) last = i;
  return last;
}

TEST(HonestStreams, FieldPicturesAreShownInOneFrameOrInTwo) {
  devsim::FlatSequence s;
  s.width = 1920;
  s.height = 1080;
  s.references = 2;
  s.fields = true;
  std::vector<Bytes> together{devsim::FlatKeyFrame(s)};
  for (uint32_t i = 1; i < 8; ++i) together.push_back(devsim::FlatRepeatFrame(s, i));
  // A camera that sends each field as a frame of its own.
  std::vector<Bytes> apart;
  for (const Bytes& frame : together) {
    const auto bottom = static_cast<std::ptrdiff_t>(LastUnit(frame));
    apart.emplace_back(frame.begin(), frame.begin() + bottom);
    apart.emplace_back(frame.begin() + bottom, frame.end());
  }
  for (const auto* stream : {&together, &apart}) {
    SCOPED_TRACE(stream == &together ? "both fields in a frame" : "a field a frame");
    const auto expected = DecodeWhole(*stream, 160, 90);
    for (const Road road : kRoads) {
      SCOPED_TRACE(Named(road));
      auto decoder = DecoderFor(road, 1920, 1080);
      int shown = 0;
      for (std::size_t i = 0; i < stream->size(); ++i) {
        const auto decoded = decoder->Decode((*stream)[i], 160, 90, nullptr);
        EXPECT_NE(decoded.outcome, liveview::DecodedPicture::kRefused) << "frame " << i;
        EXPECT_EQ(decoded.picture, expected[i]) << "frame " << i;
        shown += decoded.outcome == liveview::DecodedPicture::kPicture;
      }
      EXPECT_EQ(shown, 8);
    }
  }
}

// Every frame shown, or not, exactly as the judge shows it; none refused.
void ExpectShownAsAPlainDecoderShowsThem(const std::vector<Bytes>& frames, int width, int height, int viewWidth = 160,
                                         int viewHeight = 90) {
  const auto expected = DecodeWhole(frames, viewWidth, viewHeight);
  for (const Road road : kRoads) {
    SCOPED_TRACE(Named(road));
    auto decoder = DecoderFor(road, width, height);
    ASSERT_TRUE(decoder);
    int shown = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const auto decoded = decoder->Decode(frames[i], viewWidth, viewHeight, nullptr);
      EXPECT_NE(decoded.outcome, liveview::DecodedPicture::kRefused) << "frame " << i;
      EXPECT_EQ(decoded.picture, expected[i]) << "frame " << i;
      shown += decoded.outcome == liveview::DecodedPicture::kPicture;
    }
    EXPECT_GT(shown, 0);
  }
}

TEST(HonestStreams, EverySideOfACropIsTakenOffExactlyInEveryChromaFormatAndDepth) {
  // The columns a crop takes off the left leave the planes where no
  // alignment holds: the picture shown is the one the sequence's crop
  // gives all the same, never wider. Each crop within a macroblock, as a
  // picture coded no larger than its announced size rounded up to them.
  struct Case {
    const char* what;
    int width, height;
    AVPixelFormat format;
    int left, right, top, bottom;
    bool interlaced = false;
  } cases[] = {
      {"8-bit 4:2:0, 8 columns off the left (1272 x 720)", 1280, 720, AV_PIX_FMT_YUV420P, 8, 0, 0, 0},
      {"8-bit 4:2:0, 14 columns off the left and 2 rows off the top", 1280, 720, AV_PIX_FMT_YUV420P, 14, 0, 2, 0},
      {"8-bit 4:2:0, every side", 1920, 1088, AV_PIX_FMT_YUV420P, 6, 8, 4, 10},
      {"10-bit 4:2:0, 2 columns off the left", 1280, 720, AV_PIX_FMT_YUV420P10LE, 2, 0, 0, 0},
      {"8-bit 4:2:2, 2 columns off the left, 1 row off the top", 1280, 720, AV_PIX_FMT_YUV422P, 2, 0, 1, 0},
      {"10-bit 4:2:2, 10 columns off the left, 4 off the right", 1280, 720, AV_PIX_FMT_YUV422P10LE, 10, 4, 0, 0},
      {"8-bit 4:4:4, 1 column off the left", 1280, 720, AV_PIX_FMT_YUV444P, 1, 0, 0, 0},
      {"10-bit 4:4:4, every side, odd", 1280, 720, AV_PIX_FMT_YUV444P10LE, 11, 3, 5, 7},
      {"8-bit 4:2:0 interlaced, 8 columns off the left, 4 rows off the top", 1920, 1080, AV_PIX_FMT_YUV420P, 8, 0,
       4, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Settings s{c.what, c.width, c.height, nullptr, c.format, 2};
    s.frames = 8;
    s.interlaced = c.interlaced;
    s.cropLeft = c.left;
    s.cropRight = c.right;
    s.cropTop = c.top;
    s.cropBottom = c.bottom;
    const auto frames = liveviewtest::EncodeX264(s);
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(s.frames));
    // Announced as shown. x264 codes 1080 lines as 1088 and crops the 8
    // below itself, where no bottom crop replaces its own.
    const int shownHeight = c.height - c.top - c.bottom;
    const int shownWidth = c.width - c.left - c.right;
    // Pixel for pixel at its own size, and scaled.
    ExpectShownAsAPlainDecoderShowsThem(frames, shownWidth, shownHeight, shownWidth, shownHeight);
    ExpectShownAsAPlainDecoderShowsThem(frames, shownWidth, shownHeight);
  }
}

TEST(HonestStreams, TheLevelsLargestPicturesWithAnEncodersDefaultReferencesAndBFramesAreShown) {
  // libx264's defaults keep 3 references and B-frames in a pyramid; it
  // writes 4 references, a reorder depth of 2 and a buffer of 4: of the 5
  // frames level 6.2 buffers at this size, as references and pictures
  // waiting to be shown together. Its fastest preset, with those put back.
  Settings s{"8192 x 4320", 8192, 4320, "ref=3:bframes=3:b-pyramid=normal:b-adapt=0", AV_PIX_FMT_YUV420P, 3};
  s.preset = "ultrafast";
  s.frames = 7;
  const auto frames = liveviewtest::EncodeX264(s);
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(s.frames));
  const auto units = liveview::h264::SplitAnnexB(frames[0], 16);
  ASSERT_TRUE(units);
  const auto sps = std::find_if(units->begin(), units->end(), [](const auto& u) {
    return u.type == liveview::h264::kNalSequenceParameters;
  });
  ASSERT_NE(sps, units->end());
  const auto sequence = liveview::h264::ReadSequenceParameters(liveview::h264::Rbsp(*sps));
  ASSERT_TRUE(sequence);
  EXPECT_EQ(sequence->maxNumRefFrames, 4);
  EXPECT_EQ(sequence->maxNumReorderFrames, 2);
  EXPECT_EQ(sequence->maxDecFrameBuffering, 4);
  ExpectShownAsAPlainDecoderShowsThem(frames, 8192, 4320);
}

TEST(HonestStreams, RedundantPicturesAreLeftOutAsAPlainDecoderLeavesThemOut) {
  // Baseline allows a redundant copy of each picture, which a decoder that
  // has the picture itself leaves out. x264 writes none: its stream gets
  // them rewritten in. The flat pictures have them in every way picture
  // order may be counted before redundant_pic_cnt, in frames, fields and
  // frames of macroblock pairs.
  {
    SCOPED_TRACE("x264 baseline");
    Settings x264{"baseline", 1280, 720, "keyint=10", AV_PIX_FMT_YUV420P, 0, 1, false, 14, 0, "baseline"};
    const auto frames = liveviewtest::WithRedundantCopies(liveviewtest::EncodeX264(x264));
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(x264.frames));
    ExpectShownAsAPlainDecoderShowsThem(frames, 1280, 720);
  }
  for (const int order : {0, 1, 2}) {
    for (const char* structure : {"frames", "fields", "macroblock pairs"}) {
      SCOPED_TRACE("picture order count type " + std::to_string(order) + ", " + structure);
      devsim::FlatSequence s;
      s.width = 640;
      s.height = 360;
      s.references = 2;
      s.slices = 3;
      s.pictureOrderCountType = order;
      s.fields = structure[1] == 'i';
      s.macroblockPairs = structure[0] == 'm';
      s.redundantPictures = true;
      std::vector<Bytes> frames{devsim::FlatKeyFrame(s)};
      for (uint32_t i = 1; i < 6; ++i) frames.push_back(devsim::FlatRepeatFrame(s, i));
      ExpectShownAsAPlainDecoderShowsThem(frames, 640, 360);
    }
  }
}

}  // namespace
