/*
 * Bounds a stream's pictures by the size its StreamFormat announced and by level 6.2, and sizes
 * the decoder's picture store and pixel ceiling. The constructor caps the announced width and
 * height at the level's longest side, and caps the coded ones after rounding width up to 16 and
 * height up to 32. Allows checks a picture against those four caps and the level's frame
 * macroblocks; the static helpers need no stream.
 */
#include "libs/liveview/confined/picture_limits.h"

#include <algorithm>

namespace liveview {
namespace {
// Example: RoundUp(1080, 32) = 1088.
constexpr int RoundUp(int value, int step) { return (value + step - 1) / step * step; }
constexpr int kLevelMaxSide = kLevelMaxSideMacroblocks * 16;
// libavcodec rounds a picture's line up to this many pixels before it tests max_pixels.
constexpr int kDecoderLineAlignment = 64;
int64_t Macroblocks(const PictureSize& s) {
  return static_cast<int64_t>(RoundUp(s.codedWidth, 16) / 16) * (RoundUp(s.codedHeight, 16) / 16);
}
}  // namespace

PictureLimits::PictureLimits(const devicelink::msg::StreamFormat& announced)
    : maxWidth_(std::min<int>(announced.width, kLevelMaxSide)),
      maxHeight_(std::min<int>(announced.height, kLevelMaxSide)),
      maxCodedWidth_(std::min(RoundUp(announced.width, 16), kLevelMaxSide)),
      maxCodedHeight_(std::min(RoundUp(announced.height, 32), kLevelMaxSide)) {}

bool PictureLimits::Allows(const PictureSize& s) const {
  // Shown sizes must be positive and no larger than the coded ones.
  if (s.width <= 0 || s.height <= 0 || s.codedWidth < s.width || s.codedHeight < s.height) return false;
  if (s.width > maxWidth_ || s.height > maxHeight_) return false;
  if (s.codedWidth > maxCodedWidth_ || s.codedHeight > maxCodedHeight_) return false;
  return Macroblocks(s) <= kLevelMaxFrameMacroblocks;
}

int64_t PictureLimits::PictureBytes(int64_t macroblocks, int chromaFormatIdc, int bitDepth) {
  // Chroma samples a macroblock, both planes: 4:2:0 (and monochrome) 128, 4:2:2 256, 4:4:4 512.
  const int64_t chroma = chromaFormatIdc == 3 ? 512 : chromaFormatIdc == 2 ? 256 : 128;
  // Example: 8160 macroblocks (1920x1088), 4:2:0, 8-bit: 8160 * 384 = 3,133,440 bytes.
  return macroblocks * (256 + chroma) * (bitDepth > 8 ? 2 : 1);
}

bool PictureLimits::AllowsPictureStore(int64_t pictures, int64_t pictureBytes) {
  if (pictures < 0 || pictureBytes < 0) return false;
  // Dividing instead of multiplying keeps large counts from overflowing; a size of 0 counts as 1.
  return pictures <= kPictureStoreBytes / std::max<int64_t>(pictureBytes, 1);
}

int64_t PictureLimits::MaxDpbFrames(int64_t macroblocks) {
  // Example: 8160 macroblocks give 696,320 / 8160 = 85, capped at 16; 139,264 give 5.
  return std::min<int64_t>(kLevelMaxStoreMacroblocks / std::max<int64_t>(macroblocks, 1), 16);
}

int64_t PictureLimits::MaxPixels() const {
  const int64_t level = kLevelMaxFrameMacroblocks * 256;
  const int64_t announced = static_cast<int64_t>(maxCodedWidth_) * maxCodedHeight_;
  // The alignment may add up to one aligned block of columns on every line.
  return std::min(announced, level) + static_cast<int64_t>(kDecoderLineAlignment) * maxCodedHeight_;
}

}  // namespace liveview
