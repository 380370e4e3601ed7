#pragma once
// Honest streams of an independent encoder, and the judge that shows them
// as a plain decoder would. The streams are a moving pattern encoded with
// libx264 through libavcodec, crops set afterwards in the sequence
// parameters by libavcodec's h264_metadata filter, as a camera's own
// encoder would have set them. The judge is libavcodec fed each frame whole,
// cropping exactly (AV_CODEC_FLAG_UNALIGNED: the left columns removed, not
// kept for alignment), each picture converted as the view converts it into a
// buffer far larger than any converter writes.

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <QImage>
#include <cstdint>
#include <vector>

namespace liveviewtest {

using Bytes = std::vector<uint8_t>;

struct X264Settings {
  const char* what;
  int width, height;
  const char* x264;  // x264-params
  AVPixelFormat format = AV_PIX_FMT_YUV420P;
  int bFrames = 0;
  int slices = 1;
  bool interlaced = false;
  int frames = 14;
  int joinAt = 0;  // the view opens at this frame of the stream
  const char* profile = nullptr;  // libx264's own option: x264-params takes none
  const char* preset = "veryfast";
  // Luma columns and rows the sequence parameters crop off each side.
  int cropLeft = 0, cropRight = 0, cropTop = 0, cropBottom = 0;
};

// One access unit a frame; empty when libx264 or the filter is missing.
std::vector<Bytes> EncodeX264(const X264Settings& s);

// Each frame's picture converted to width x height BGRA (QImage::Format_RGB32);
// a null image where a frame completes none.
std::vector<QImage> DecodeWhole(const std::vector<Bytes>& frames, int width, int height);

}  // namespace liveviewtest
