#include "libs/liveview/program/frame_decoder.h"

#include <cstdlib>

#include "libs/liveview/confined/picture_scaler.h"
#include "libs/liveview/program/confined_decoder.h"

namespace liveview {
namespace {

void FreeBuffer(void* buffer) { std::free(buffer); }

}  // namespace

DecodedPicture InProcessDecoder::Decode(std::span<const uint8_t> frame, int width, int height,
                                        const std::atomic<bool>* stop) {
  DecodedPicture out;
  // A buffer that holds whatever libswscale writes (picture_scaler.h); its
  // pages are touched only where a picture is converted into it.
  uint8_t* buffer = nullptr;
  std::size_t bytes = 0;
  if (width > 0 && height > 0) {
    bytes = static_cast<std::size_t>(PictureScaler::BufferBytes(width, height));
    buffer = static_cast<uint8_t*>(std::aligned_alloc(PictureScaler::kAlignment, bytes));
    if (!buffer) bytes = 0;
  }
  static_cast<DecodedFrame&>(out) = decoder_->Decode(frame, width, height, {buffer, bytes}, stop);
  if (out.outcome == DecodedFrame::kPicture) {
    // BGRA bytes in memory; the buffer goes with the last copy of the picture.
    out.picture = QImage(buffer, width, height, PictureScaler::RowBytes(width), QImage::Format_RGB32, &FreeBuffer, buffer);
    if (!out.picture.isNull()) return out;
    out.outcome = DecodedFrame::kNothing;
  }
  std::free(buffer);
  return out;
}

std::unique_ptr<FrameDecoder> MakeFrameDecoder(const devicelink::msg::StreamFormat& format,
                                               const DecoderChoice& choice) {
  if (choice.road == DecoderChoice::kConfined) return std::make_unique<ConfinedDecoder>(format, choice);
  auto decoder = H264Decoder::Create(PictureLimits(format));
  if (!decoder) return nullptr;
  return std::make_unique<InProcessDecoder>(std::move(decoder));
}

}  // namespace liveview
