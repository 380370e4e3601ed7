#include "libs/liveview/confined/picture_scaler.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace liveview {
namespace {

// The widest store of any of libswscale's converters (a 512-bit register),
// and the block their width is rounded up to, well past their own (8 or 16
// pixels).
constexpr std::ptrdiff_t kBlockBytes = 64;
constexpr std::ptrdiff_t kRoundedPixels = 32;
constexpr std::ptrdiff_t kBytesPerPixel = 4;

}  // namespace

PictureScaler::~PictureScaler() { sws_freeContext(scaler_); }

std::ptrdiff_t PictureScaler::RowBytes(int width) {
  return (width + kRoundedPixels - 1) / kRoundedPixels * kRoundedPixels * kBytesPerPixel + kBlockBytes;
}

std::ptrdiff_t PictureScaler::BufferBytes(int width, int height) {
  // A row's slack after the last row.
  return RowBytes(width) * (static_cast<std::ptrdiff_t>(height) + 1);
}

bool PictureScaler::ScaleInto(const AVFrame& picture, int width, int height, std::span<uint8_t> buffer) {
  if (width <= 0 || height <= 0 || buffer.size() < static_cast<std::size_t>(BufferBytes(width, height))) return false;
  scaler_ = sws_getCachedContext(scaler_, picture.width, picture.height, static_cast<AVPixelFormat>(picture.format),
                                 width, height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!scaler_) return false;
  uint8_t* planes[4] = {buffer.data(), nullptr, nullptr, nullptr};
  const int strides[4] = {static_cast<int>(RowBytes(width)), 0, 0, 0};
  return sws_scale(scaler_, picture.data, picture.linesize, 0, picture.height, planes, strides) == height;
}

}  // namespace liveview
