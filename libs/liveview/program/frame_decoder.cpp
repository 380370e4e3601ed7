#include "libs/liveview/program/frame_decoder.h"

#include "libs/liveview/program/confined_decoder.h"

namespace liveview {
namespace {

class InProcessDecoder : public FrameDecoder {
 public:
  explicit InProcessDecoder(std::unique_ptr<H264Decoder> decoder) : decoder_(std::move(decoder)) {}
  DecodedPicture Decode(std::span<const uint8_t> frame, int width, int height,
                        const std::atomic<bool>* stop) override {
    return decoder_->Decode(frame, width, height, stop);
  }
  int64_t peakHeldBytes() const override { return decoder_->peakHeldBytes(); }

 private:
  std::unique_ptr<H264Decoder> decoder_;
};

}  // namespace

std::unique_ptr<FrameDecoder> MakeFrameDecoder(const devicelink::msg::StreamFormat& format,
                                               const DecoderChoice& choice) {
  if (choice.road == DecoderChoice::kConfined) return std::make_unique<ConfinedDecoder>(format, choice);
  auto decoder = H264Decoder::Create(PictureLimits(format));
  if (!decoder) return nullptr;
  return std::make_unique<InProcessDecoder>(std::move(decoder));
}

}  // namespace liveview
