#pragma once
// The decoder process: everything that touches a device's picture data after
// the socket runs here, confined (decoder_confinement.h): the access unit
// reader, libavcodec, the watch, the crop and the conversion to the view's
// size. It is started by the program for one opened view with its channel
// on descriptor 3 (decoder_channel.h) and the view's picture store on
// descriptor 4 (picture_store.h), decodes the frames it is given, one at a
// time, with the in-process bounds of H264Decoder as its first line, each
// picture into the slot the frame names, and ends when the channel closes
// or the thread that started it ends.
//
//   divarod-decoder PARENT_PID WIDTH HEIGHT
// PARENT_PID: the program, whose thread it must die with; WIDTH x HEIGHT:
// the size the stream announced.

#include <cstdint>
#include <functional>
#include <span>

namespace liveview {

inline constexpr int kDecoderChannelFd = 3;
inline constexpr int kPictureStoreFd = 4;
inline constexpr const char* kDecoderProgramName = "divarod-decoder";

// What a hook sees of a frame about to be decoded.
struct FrameAtHand {
  std::span<const uint8_t> frame;
  uint64_t serial;
  int channel;                 // the process's end
  std::span<uint8_t> picture;  // where the frame's picture goes; empty when it wants none
  uint32_t width, height;      // of that picture
};

// Only test builds of the process pass these: a hook that acts as a
// decoder a device took over would, once confined.
struct DecoderProcessHooks {
  // Before each frame is decoded; true when it dealt with the frame itself
  // (and answered it, or not).
  std::function<bool(const FrameAtHand& frame)> beforeDecode;
};

// The process's whole life; returns its exit status.
int RunDecoderProcess(int argc, char** argv, const DecoderProcessHooks& hooks = {});

// Writes all of `bytes` to the channel; false when it is gone.
bool WriteAll(int fd, std::span<const uint8_t> bytes);

}  // namespace liveview
