#pragma once
// The one reader that decides what the decoder is given. Every NAL unit of a
// frame is read here first; the decoder gets only the units a picture needs
// (parameter sets, slices, and a recovery point made from the device's SEI;
// not the redundant copies of a picture, which it would leave out), each
// read whole and accepted, and nothing of a frame that breaks a rule:
// - a byte stream, parameter set or slice header the reader cannot read as
//   the standard writes it;
// - a parameter set after a slice: it would begin the next access unit, and
//   a stream frame is one;
// - sequence parameters beyond the stream's limits: its coded size (before
//   cropping) above what StreamOpen announced or the level allows, or a
//   decoded picture buffer beyond the level's, wherever the set stands in
//   the frame (see Fits);
// - a slice whose picture size cannot be learnt (parameter sets not held, or
//   read against sequence parameters since replaced);
// - more slices a picture, or units a frame, than any honest encoder makes;
//   more than one picture a frame but for the two fields of one frame;
// - more picture parameter set ids held than kMaxPictureParameterSetsHeld.
// It keeps the parameter sets of the frames it accepted, exactly the ones
// the decoder holds.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "libs/liveview/confined/h264_parameter_sets.h"
#include "libs/liveview/confined/picture_limits.h"

namespace liveview {

// Slicing by bytes for network packets makes a few thousand at the level's
// largest size; two field pictures make a frame.
inline constexpr int kMaxSlicesPerPicture = 4096;
// libavcodec keeps every picture parameter set id it was given, at about
// 170 KB each (its dequantisation tables): as many as there are sequence
// parameter set ids, 5.4 MB, where all 256 would take 43 MB.
inline constexpr int kMaxPictureParameterSetsHeld = 32;
inline constexpr std::size_t kMaxNalUnitsPerFrame = 2 * kMaxSlicesPerPicture + 256;

// Move it, never copy it: its units point into the frame read and into `made`.
struct FrameForDecoder {
  FrameForDecoder() = default;
  FrameForDecoder(FrameForDecoder&&) = default;
  FrameForDecoder& operator=(FrameForDecoder&&) = default;
  bool accepted = false;
  // The units to decode, in order: a NAL unit each, header byte first.
  std::vector<std::span<const uint8_t>> units;
  // The one unit the reader wrote itself (the recovery point), where there is one.
  std::vector<uint8_t> made;
  int pictures = 0;  // coded pictures the slices make: 0, 1, or 2 fields
  // The sequence those pictures belong to.
  std::shared_ptr<const h264::SequenceParameters> sequence;
};

class AccessUnitReader {
 public:
  explicit AccessUnitReader(const PictureLimits& limits);
  // The frame must outlive what the reader gives of it.
  FrameForDecoder Read(std::span<const uint8_t> frame);
  // The decoder was replaced by a new one, which holds no parameter sets.
  void Forget();
  // Whether a sequence fits the limits: its size, and its decoded picture
  // buffer as the standard bounds it. The buffer holds the references and
  // the pictures waiting to be shown together, so each of its references
  // (at least one: libavcodec keeps one where none is named), its reorder
  // depth (or the deeper one `inferredReorderDepth` the decoder inferred
  // from the pictures' order) and its max_dec_frame_buffering must be
  // within MaxDpbFrames for its size, and as many pictures as the largest
  // of them within the level's store in bytes. What libavcodec really
  // holds beyond that is bounded where it allocates (DecoderWatch).
  bool Fits(const h264::SequenceParameters& sequence, int inferredReorderDepth = 0) const;

 private:
  using Sequences = std::array<std::shared_ptr<const h264::SequenceParameters>, 32>;
  using Pictures = std::array<std::shared_ptr<const h264::PictureParameters>, 256>;
  PictureLimits limits_;
  Sequences sequences_;
  Pictures pictures_;
};

}  // namespace liveview
