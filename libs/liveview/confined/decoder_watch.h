#pragma once
// What one libavcodec decoder does, watched through its callbacks.
//
// The pictures it holds, with a ceiling at allocation: libavcodec asks
// get_buffer2 for every picture it decodes into (references, pictures held
// back to be shown in order, pictures made up for gaps), at the picture's
// coded size and real format. Each is counted by its bytes until the decoder
// lets go of it, and one is refused while those held already fill the
// level's picture store, in bytes or in pictures: a conforming stream's
// decoded picture buffer at the level for that size (MaxDpbFrames), and the
// picture libavcodec keeps from the decode before until the next one is
// under way. Whatever the reason the decoder would hold more, a stream's
// pictures never take more than that and the one picture under decode.
//
// The lines it decodes: draw_horiz_band reports every band of macroblock
// rows of the coded picture as it is done (the decoder is told to ignore the
// crop, which would cut every band to the rows shown), so a frame whose
// slices make the decoder go over its picture again and again shows it
// while the frame is still being fed.
//
// The crop of each picture: the one its sequence gives, applied to the
// picture once the decoder hands it out, exactly, on every side.

#include <cstdint>

#include "libs/liveview/confined/h264_parameter_sets.h"

struct AVCodecContext;
struct AVFrame;

namespace liveview {

class DecoderWatch {
 public:
  // Watches `context` from now on; before avcodec_open2. The watch must
  // outlive every picture the context allocated.
  void Attach(AVCodecContext* context);

  int64_t peakHeldBytes() const { return peakHeldBytes_; }
  // Whether a picture was refused since the last call.
  bool TakeRefusal();

  // The lines decoded since the last call, and how many bands reached a picture's bottom.
  void StartCounting();
  int64_t linesDecoded() const { return lines_; }
  int picturesCompleted() const { return completed_; }

  // The pictures allocated from now on are cropped so.
  void CropNewPictures(const h264::Crop& crop) { crop_ = crop; }
  // Crops a picture the decoder handed out as its sequence says; false
  // when the picture is none this watch saw allocated.
  bool Crop(AVFrame& picture) const;

 private:
  static int GetBuffer(AVCodecContext* context, AVFrame* frame, int flags);
  static void Release(void* opaque, uint8_t* data);
  static void Band(AVCodecContext* context, const AVFrame* picture, int offset[], int y, int type, int height);

  int64_t heldBytes_ = 0;
  int64_t heldPictures_ = 0;
  int64_t peakHeldBytes_ = 0;
  bool refused_ = false;
  int64_t lines_ = 0;
  int completed_ = 0;
  h264::Crop crop_;
};

}  // namespace liveview
