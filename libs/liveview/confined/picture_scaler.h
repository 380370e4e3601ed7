#pragma once
// Converts a decoded picture to the size the view draws at (libswscale),
// into a buffer that holds whatever its converters write.
//
// libswscale's converters work in blocks of pixels: its same-size YUV to RGB
// converters write each row out to the width rounded up to their block and,
// where the rows' stride cannot hold that, narrow the width by a block and
// leave the last columns unwritten. A picture exactly width x height (a
// QImage's own rows) gets both, past its end or in its rightmost columns.
// So the rows here are the width rounded up well past the widest block and
// a block more, with a row's slack after the last: no converter narrows, and
// whatever it writes beyond the width stays inside the buffer. The picture
// shown is width x height over it, every pixel of it converted.

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" {
struct AVFrame;
struct SwsContext;
}

namespace liveview {

class PictureScaler {
 public:
  PictureScaler() = default;
  PictureScaler(const PictureScaler&) = delete;
  PictureScaler& operator=(const PictureScaler&) = delete;
  ~PictureScaler();

  // The picture scaled to width x height into `buffer`, BufferBytes(width,
  // height) laid out in rows of RowBytes(width), BGRA (QImage's Format_RGB32
  // in memory); false when libswscale cannot convert it.
  bool ScaleInto(const AVFrame& picture, int width, int height, std::span<uint8_t> buffer);

  // Bytes of one row of a width-pixel picture, and of the whole buffer.
  static std::ptrdiff_t RowBytes(int width);
  static std::ptrdiff_t BufferBytes(int width, int height);
  // The alignment of a buffer the widest converter's stores want.
  static constexpr std::size_t kAlignment = 64;

 private:
  SwsContext* scaler_ = nullptr;
};

}  // namespace liveview
