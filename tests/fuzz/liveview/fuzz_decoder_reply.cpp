// What the program reads from its decoder process, which runs code a
// device's stream may have taken over: the input is cut into replies as the
// program reads them, a header first, then no more than a header of an
// allowed shape announces. Every reply that parses encodes back to the same
// bytes (a log line: to its bytes with everything unprintable replaced), and
// reading stops at the first that breaks its shape, as the program ends the
// process there. The decoder process's own reading of a frame's request is
// fed the same bytes, and what it reads encodes back to them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "libs/liveview/shared/decoder_channel.h"

namespace ch = liveview::decoderchannel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::span<const uint8_t> input(data, size);
  if (const auto request = ch::ParseFrameRequest(input)) {
    const auto again = ch::EncodeFrameHeader(*request, 0);
    if (again.size() != ch::kHeaderSize + ch::kFrameRequestBytes ||
        std::memcmp(again.data() + ch::kHeaderSize, data, ch::kFrameRequestBytes) != 0)
      std::abort();
  }
  std::size_t at = 0;
  while (size - at >= ch::kHeaderSize) {
    const ch::Header header = ch::DecodeHeader(input.subspan(at).first<ch::kHeaderSize>());
    if (!ch::ReplyHeaderFits(header)) return 0;
    if (size - at - ch::kHeaderSize < header.length) return 0;
    const auto payload = input.subspan(at + ch::kHeaderSize, header.length);
    const auto reply = ch::ParseReply(header, payload);
    if (!reply) return 0;
    std::vector<uint8_t> again;
    switch (reply->type) {
      case ch::kReady: again = ch::Encode(reply->ready); break;
      case ch::kDecoded: again = ch::Encode(reply->decoded); break;
      case ch::kLog:
        for (const char c : reply->log)
          if (c < 0x20 || c >= 0x7F) std::abort();
        again = ch::EncodeLog(reply->log);
        break;
      default: std::abort();
    }
    const auto read = input.subspan(at, ch::kHeaderSize + header.length);
    if (again.size() != read.size()) std::abort();
    for (std::size_t i = 0; i < again.size(); ++i) {
      const bool printable = read[i] >= 0x20 && read[i] < 0x7F;
      const bool replaced = reply->type == ch::kLog && i >= ch::kHeaderSize && !printable && again[i] == '?';
      if (again[i] != read[i] && !replaced) std::abort();
    }
    at += read.size();
  }
  return 0;
}
