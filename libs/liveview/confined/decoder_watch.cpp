#include "libs/liveview/confined/decoder_watch.h"

#include <algorithm>
#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
}

#include "libs/liveview/confined/picture_limits.h"

namespace liveview {
namespace {

// Rides along with a picture's planes: released with the last reference to them.
struct Held {
  DecoderWatch* watch;
  int64_t bytes;
  h264::Crop crop;
};

// Besides the pictures of a full store and the one under decode, libavcodec
// keeps the picture it decoded last until the next one is under way.
constexpr int64_t kPicturesKeptBesidesTheStore = 1;

}  // namespace

void DecoderWatch::Attach(AVCodecContext* context) {
  context->opaque = this;
  context->get_buffer2 = &DecoderWatch::GetBuffer;
  context->draw_horiz_band = &DecoderWatch::Band;
  // Every band, of field pictures too, in decoding order.
  context->slice_flags = SLICE_FLAG_CODED_ORDER | SLICE_FLAG_ALLOW_FIELD;
}

bool DecoderWatch::TakeRefusal() {
  const bool refused = refused_;
  refused_ = false;
  return refused;
}

void DecoderWatch::StartCounting() {
  lines_ = 0;
  completed_ = 0;
}

int DecoderWatch::GetBuffer(AVCodecContext* context, AVFrame* frame, int flags) {
  auto* self = static_cast<DecoderWatch*>(context->opaque);
  const int size = av_image_get_buffer_size(static_cast<AVPixelFormat>(frame->format), frame->width, frame->height, 1);
  if (size < 0) return size;
  const int64_t macroblocks = int64_t{(frame->width + 15) / 16} * ((frame->height + 15) / 16);
  if (self->heldBytes_ > kPictureStoreBytes ||
      self->heldPictures_ > PictureLimits::MaxDpbFrames(macroblocks) + kPicturesKeptBesidesTheStore) {
    self->refused_ = true;
    return AVERROR(ENOMEM);
  }
  // libavcodec's own allocation, aligned as its decoders need; the count
  // rides on a reference of its own among the frame's buffers.
  const int result = avcodec_default_get_buffer2(context, frame, flags);
  if (result < 0) return result;
  int slot = 0;
  while (slot < AV_NUM_DATA_POINTERS && frame->buf[slot]) ++slot;
  auto* held = new (std::nothrow) Held{self, size, self->crop_};
  // The watch as the buffer's opaque marks it as the count among the picture's buffers.
  AVBufferRef* count = held ? av_buffer_create(reinterpret_cast<uint8_t*>(held), sizeof(Held),
                                               &DecoderWatch::Release, self, 0)
                            : nullptr;
  if (slot == AV_NUM_DATA_POINTERS || !count) {
    if (count) av_buffer_unref(&count);
    else delete held;
    av_frame_unref(frame);
    return AVERROR(ENOMEM);
  }
  frame->buf[slot] = count;
  self->heldBytes_ += size;
  ++self->heldPictures_;
  self->peakHeldBytes_ = std::max(self->peakHeldBytes_, self->heldBytes_);
  return 0;
}

void DecoderWatch::Release(void*, uint8_t* data) {
  auto* held = reinterpret_cast<Held*>(data);
  held->watch->heldBytes_ -= held->bytes;
  --held->watch->heldPictures_;
  delete held;
}

bool DecoderWatch::Crop(AVFrame& picture) const {
  for (const AVBufferRef* buffer : picture.buf) {
    if (!buffer || av_buffer_get_opaque(buffer) != static_cast<const void*>(this)) continue;
    const h264::Crop& crop = reinterpret_cast<const Held*>(buffer->data)->crop;
    picture.crop_left = static_cast<std::size_t>(crop.left);
    picture.crop_right = static_cast<std::size_t>(crop.right);
    picture.crop_top = static_cast<std::size_t>(crop.top);
    picture.crop_bottom = static_cast<std::size_t>(crop.bottom);
    // Exactly: libavcodec's own cropping keeps left columns where removing
    // them would leave a plane unaligned, and shows a picture wider than
    // the sequence says. The planes start where the crop says instead.
    return av_frame_apply_cropping(&picture, AV_FRAME_CROP_UNALIGNED) >= 0;
  }
  return false;
}

void DecoderWatch::Band(AVCodecContext* context, const AVFrame*, int[], int y, int, int height) {
  auto* self = static_cast<DecoderWatch*>(context->opaque);
  self->lines_ += std::max(height, 0);
  if (y + height >= context->height) ++self->completed_;
}

}  // namespace liveview
