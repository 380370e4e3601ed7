#pragma once
// The one channel between the program and its decoder process: a stream
// socket of fixed-shape messages, each a header (type, payload length) and
// its payload. Frames go in; what became of each comes back, its picture in
// the slot of the picture store the frame named (picture_store.h).
//
// The program reads whatever the decoder process says as it reads what a
// device says: the decoder runs code a device's stream may have taken over.
// Every reply has a fixed size, and one that breaks its shape ends the
// process (ParseReply).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace liveview::decoderchannel {

struct Header {
  uint32_t type = 0;
  uint32_t length = 0;  // payload bytes after the header
};
inline constexpr std::size_t kHeaderSize = 8;

// Program -> decoder process.
enum ToDecoder : uint32_t {
  // One stream frame: FrameRequest's fields, then the coded frame.
  kFrame = 2,
};

// Decoder process -> program.
enum FromDecoder : uint32_t {
  kReady = 101,    // ReadyMessage: confined and waiting for frames
  kDecoded = 102,  // DecodedMessage: what became of the frame with that serial
  kLog = 103,      // one line of libavcodec's, as the process's own log let it through
};

// Bits of ReadyMessage::confinement.
enum Confinement : uint32_t {
  kSystemCallFilter = 1,
  kOwnUserNamespace = 2,
  kOwnNetworkNamespace = 4,
};

// What the program asks of a frame: its serial, and where its picture goes
// (a slot of the store, at the view's size; no picture at size 0 x 0).
struct FrameRequest {
  uint64_t serial = 0;
  uint32_t slot = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};
inline constexpr uint32_t kFrameRequestBytes = 8 + 4 * 3;

struct ReadyMessage {
  uint32_t confinement = 0;
};

struct DecodedMessage {
  uint64_t serial = 0;
  uint32_t outcome = 0;  // DecodedFrame::Outcome
  uint32_t width = 0;    // the picture's, when it wrote one
  uint32_t height = 0;
  int64_t workUs = 0;         // its processor time for the frame
  int64_t peakHeldBytes = 0;  // the most its decoder's pictures took at once
};

inline constexpr uint32_t kMaxLogLine = 256;
// What a frame may be: well beyond the device link's largest payload (2 MiB),
// so that the process takes whatever the decoder in the program would.
inline constexpr uint32_t kMaxFrameBytes = 32 * 1024 * 1024;

// Encoded messages, header included.
// The header and request of a frame; the frame's bytes follow.
std::vector<uint8_t> EncodeFrameHeader(const FrameRequest& request, std::size_t frameBytes);
std::vector<uint8_t> Encode(const ReadyMessage& m);
std::vector<uint8_t> Encode(const DecodedMessage& m);
std::vector<uint8_t> EncodeLog(std::string_view line);

Header DecodeHeader(std::span<const uint8_t, kHeaderSize> bytes);

// A reply from the decoder process, read whole.
struct Reply {
  uint32_t type = 0;
  ReadyMessage ready;
  DecodedMessage decoded;
  std::string log;  // printable ASCII only
};
// Whether a header announces a reply of an allowed type and length; the
// program reads no more of a reply than this allows.
bool ReplyHeaderFits(const Header& header);
// The reply of `header` from its payload; nothing when it breaks its shape.
std::optional<Reply> ParseReply(const Header& header, std::span<const uint8_t> payload);

// The decoder process's side: the request at the start of a frame's payload.
std::optional<FrameRequest> ParseFrameRequest(std::span<const uint8_t> payload);

}  // namespace liveview::decoderchannel
