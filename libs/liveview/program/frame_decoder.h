#pragma once
// What turns a stream's frames into the view's pictures: the decoder in a
// confined process of its own (confined_decoder.h), as every view has it,
// or H264Decoder in this process, for measurements beside it and for the
// reader's own tests.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include <QImage>

#include "libs/devicelink/stream_messages.h"
#include "libs/liveview/confined/h264_decoder.h"

namespace liveview {

// A frame's outcome, and the picture it completed, scaled, ready to paint.
struct DecodedPicture : DecodedFrame {
  QImage picture;  // Format_RGB32; null unless kPicture
};

class FrameDecoder {
 public:
  virtual ~FrameDecoder() = default;
  // One stream frame in; the picture it completes, scaled to width x height.
  // Once `stop` holds (where given), a decode under way ends soon and gives nothing.
  virtual DecodedPicture Decode(std::span<const uint8_t> frame, int width, int height,
                                const std::atomic<bool>* stop) = 0;
  // The most the decoder's pictures took at once (measurements, tests).
  virtual int64_t peakHeldBytes() const = 0;
  // The peak resident memory of the process that decodes, where it is one
  // of its own (measurements); 0 otherwise.
  virtual int64_t decoderPeakResidentKiB() const { return 0; }
};

// H264Decoder in this process, each picture converted into a buffer of its own.
class InProcessDecoder : public FrameDecoder {
 public:
  explicit InProcessDecoder(std::unique_ptr<H264Decoder> decoder) : decoder_(std::move(decoder)) {}
  DecodedPicture Decode(std::span<const uint8_t> frame, int width, int height,
                        const std::atomic<bool>* stop) override;
  int64_t peakHeldBytes() const override { return decoder_->peakHeldBytes(); }

 private:
  std::unique_ptr<H264Decoder> decoder_;
};

// How long the program waits for the decoder process: for a frame, twice
// what the process's own budget lets it work on one; for its start, long
// enough for a loaded machine to load its libraries.
inline constexpr std::chrono::milliseconds kDecoderFrameDeadline = 2 * kFrameWorkBudget;
inline constexpr std::chrono::milliseconds kDecoderStartDeadline{10000};

struct DecoderChoice {
  enum Road { kConfined, kInProcess };
  Road road = kConfined;
  // The decoder process's executable; empty: divarod-decoder beside the running program.
  std::string program;
  std::chrono::milliseconds frameDeadline = kDecoderFrameDeadline;
  std::chrono::milliseconds startDeadline = kDecoderStartDeadline;
};

// Nullptr when the road cannot be taken (libavcodec offers no H.264 decoder).
std::unique_ptr<FrameDecoder> MakeFrameDecoder(const devicelink::msg::StreamFormat& format,
                                               const DecoderChoice& choice);

}  // namespace liveview
