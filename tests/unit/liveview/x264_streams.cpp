#include "tests/unit/liveview/x264_streams.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace liveviewtest {
namespace {

// A moving pattern that differs from column to column and row to row.
void Paint(AVFrame& f, int index) {
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f.format));
  const bool deep = desc->comp[0].depth > 8;
  for (int plane = 0; plane < 3; ++plane) {
    const int w = plane ? AV_CEIL_RSHIFT(f.width, desc->log2_chroma_w) : f.width;
    const int h = plane ? AV_CEIL_RSHIFT(f.height, desc->log2_chroma_h) : f.height;
    for (int y = 0; y < h; ++y) {
      uint8_t* row = f.data[plane] + static_cast<std::ptrdiff_t>(y) * f.linesize[plane];
      for (int x = 0; x < w; ++x) {
        const int v = (x + 2 * y + 5 * index + 60 * plane + ((x / 32 + y / 32 + index) % 2) * 40) & 255;
        if (deep) reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(v * 4);
        else row[x] = static_cast<uint8_t>(v);
      }
    }
  }
}

// The filter that writes the crop into the sequence parameters; null
// where none is asked for. Only the sides asked for change.
AVBSFContext* CropFilter(const X264Settings& s, const AVCodecContext* encoder, bool& failed) {
  failed = false;
  if (!s.cropLeft && !s.cropRight && !s.cropTop && !s.cropBottom) return nullptr;
  const AVBitStreamFilter* filter = av_bsf_get_by_name("h264_metadata");
  AVBSFContext* bsf = nullptr;
  if (!filter || av_bsf_alloc(filter, &bsf) < 0) {
    failed = true;
    return nullptr;
  }
  avcodec_parameters_from_context(bsf->par_in, encoder);
  bsf->time_base_in = encoder->time_base;
  const std::pair<const char*, int> sides[] = {
      {"crop_left", s.cropLeft}, {"crop_right", s.cropRight}, {"crop_top", s.cropTop}, {"crop_bottom", s.cropBottom}};
  for (const auto& [name, value] : sides)
    if (value) av_opt_set_int(bsf->priv_data, name, value, 0);
  if (av_bsf_init(bsf) < 0) {
    av_bsf_free(&bsf);
    failed = true;
  }
  return bsf;
}

}  // namespace

std::vector<Bytes> EncodeX264(const X264Settings& s) {
  std::vector<Bytes> out;
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  if (!codec) return out;
  AVCodecContext* e = avcodec_alloc_context3(codec);
  e->width = s.width;
  e->height = s.height;
  e->time_base = {1, 25};
  e->pix_fmt = s.format;
  e->gop_size = 25;
  e->max_b_frames = s.bFrames;
  e->slices = s.slices;
  if (s.interlaced) e->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
  av_opt_set(e->priv_data, "preset", s.preset, 0);
  if (s.profile) av_opt_set(e->priv_data, "profile", s.profile, 0);
  if (s.x264) av_opt_set(e->priv_data, "x264-params", s.x264, 0);
  AVFrame* f = av_frame_alloc();
  AVPacket* p = av_packet_alloc();
  f->format = s.format;
  f->width = s.width;
  f->height = s.height;
  bool failed = avcodec_open2(e, codec, nullptr) != 0 || av_frame_get_buffer(f, 0) != 0;
  AVBSFContext* crop = failed ? nullptr : CropFilter(s, e, failed);
  auto take = [&](AVPacket* packet) {
    out.emplace_back(packet->data, packet->data + packet->size);
    av_packet_unref(packet);
  };
  for (int i = 0; !failed && i <= s.frames; ++i) {
    if (i < s.frames) {
      av_frame_make_writable(f);
      Paint(*f, i);
      f->pts = i;
      avcodec_send_frame(e, f);
    } else {
      avcodec_send_frame(e, nullptr);
    }
    while (avcodec_receive_packet(e, p) == 0) {
      if (!crop) {
        take(p);
        continue;
      }
      if (av_bsf_send_packet(crop, p) < 0) failed = true;
      while (av_bsf_receive_packet(crop, p) == 0) take(p);
    }
  }
  av_bsf_free(&crop);
  av_packet_free(&p);
  av_frame_free(&f);
  avcodec_free_context(&e);
  if (failed) out.clear();
  return out;
}

std::vector<QImage> DecodeWhole(const std::vector<Bytes>& frames, int width, int height) {
  std::vector<QImage> out;
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
  AVCodecContext* d = avcodec_alloc_context3(codec);
  d->flags |= AV_CODEC_FLAG_LOW_DELAY | AV_CODEC_FLAG_UNALIGNED;
  d->thread_count = 1;
  avcodec_open2(d, codec, nullptr);
  AVFrame* f = av_frame_alloc();
  AVPacket* p = av_packet_alloc();
  SwsContext* scaler = nullptr;
  // Rows of whole blocks of 64 pixels and more, and as much again below the last.
  const int stride = (width + 63) / 64 * 64 * 4 + 1024;
  std::vector<uint8_t> converted(static_cast<std::size_t>(stride) * (height + 2));
  for (const Bytes& frame : frames) {
    Bytes padded = frame;
    padded.resize(frame.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    p->data = padded.data();
    p->size = static_cast<int>(frame.size());
    avcodec_send_packet(d, p);
    QImage picture;
    while (avcodec_receive_frame(d, f) == 0) {
      scaler = sws_getCachedContext(scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), width, height,
                                    AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
      uint8_t* planes[4] = {converted.data(), nullptr, nullptr, nullptr};
      int strides[4] = {stride, 0, 0, 0};
      sws_scale(scaler, f->data, f->linesize, 0, f->height, planes, strides);
      QImage image(width, height, QImage::Format_RGB32);
      for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), converted.data() + static_cast<std::ptrdiff_t>(y) * stride,
                    static_cast<std::size_t>(width) * 4);
      picture = image;
      av_frame_unref(f);
    }
    out.push_back(picture);
  }
  sws_freeContext(scaler);
  av_packet_free(&p);
  av_frame_free(&f);
  avcodec_free_context(&d);
  return out;
}

}  // namespace liveviewtest
