#include "libs/liveview/shared/decoder_channel.h"

#include <cstring>

#include "libs/liveview/confined/h264_decoder.h"

namespace liveview::decoderchannel {
namespace {

// Both ends run on one machine, from one build: fields in the machine's own order.
class Writer {
 public:
  Writer(uint32_t type, std::size_t payload) {
    out_.reserve(kHeaderSize + payload);
    Put(type);
    Put(static_cast<uint32_t>(payload));
  }
  template <typename T>
  Writer& Put(T value) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out_.insert(out_.end(), bytes, bytes + sizeof(T));
    return *this;
  }
  std::vector<uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<uint8_t> out_;
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  template <typename T>
  T Get() {
    T value{};
    if (bytes_.size() - at_ < sizeof(T)) {
      ok_ = false;
      return value;
    }
    std::memcpy(&value, bytes_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return value;
  }
  // Everything read, and nothing left over.
  bool Whole() const { return ok_ && at_ == bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

constexpr uint32_t kDecodedBytes = 8 + 4 * 3 + 8 * 2;

}  // namespace

std::vector<uint8_t> EncodeFrameHeader(const FrameRequest& r, std::size_t frameBytes) {
  return Writer(kFrame, kFrameRequestBytes + frameBytes).Put(r.serial).Put(r.slot).Put(r.width).Put(r.height).Take();
}

std::vector<uint8_t> Encode(const ReadyMessage& m) { return Writer(kReady, 4).Put(m.confinement).Take(); }

std::vector<uint8_t> Encode(const DecodedMessage& m) {
  return Writer(kDecoded, kDecodedBytes)
      .Put(m.serial)
      .Put(m.outcome)
      .Put(m.width)
      .Put(m.height)
      .Put(m.workUs)
      .Put(m.peakHeldBytes)
      .Take();
}

std::vector<uint8_t> EncodeLog(std::string_view line) {
  line = line.substr(0, kMaxLogLine);
  Writer w(kLog, line.size());
  std::vector<uint8_t> out = w.Take();
  out.insert(out.end(), line.begin(), line.end());
  return out;
}

Header DecodeHeader(std::span<const uint8_t, kHeaderSize> bytes) {
  Header h;
  std::memcpy(&h.type, bytes.data(), 4);
  std::memcpy(&h.length, bytes.data() + 4, 4);
  return h;
}

bool ReplyHeaderFits(const Header& h) {
  switch (h.type) {
    case kReady: return h.length == 4;
    case kDecoded: return h.length == kDecodedBytes;
    case kLog: return h.length <= kMaxLogLine;
    default: return false;
  }
}

std::optional<Reply> ParseReply(const Header& header, std::span<const uint8_t> payload) {
  if (!ReplyHeaderFits(header) || payload.size() != header.length) return std::nullopt;
  Reply r;
  r.type = header.type;
  Reader in(payload);
  switch (header.type) {
    case kReady:
      r.ready.confinement = in.Get<uint32_t>();
      break;
    case kDecoded: {
      DecodedMessage& d = r.decoded;
      d.serial = in.Get<uint64_t>();
      d.outcome = in.Get<uint32_t>();
      d.width = in.Get<uint32_t>();
      d.height = in.Get<uint32_t>();
      d.workUs = in.Get<int64_t>();
      d.peakHeldBytes = in.Get<int64_t>();
      if (d.outcome > DecodedFrame::kRefused || d.workUs < 0 || d.peakHeldBytes < 0)
        return std::nullopt;
      break;
    }
    case kLog:
      // Written to the program's standard error: nothing but printable text.
      for (const uint8_t c : payload) r.log.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
      return r;
  }
  if (!in.Whole()) return std::nullopt;
  return r;
}

std::optional<FrameRequest> ParseFrameRequest(std::span<const uint8_t> payload) {
  if (payload.size() < kFrameRequestBytes) return std::nullopt;
  Reader in(payload.first(kFrameRequestBytes));
  FrameRequest r;
  r.serial = in.Get<uint64_t>();
  r.slot = in.Get<uint32_t>();
  r.width = in.Get<uint32_t>();
  r.height = in.Get<uint32_t>();
  if (!in.Whole()) return std::nullopt;
  return r;
}

}  // namespace liveview::decoderchannel
