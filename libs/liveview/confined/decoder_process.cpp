#include "libs/liveview/confined/decoder_process.h"

#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

#include "libs/liveview/shared/decoder_channel.h"
#include "libs/liveview/confined/decoder_confinement.h"
#include "libs/liveview/shared/decoder_log.h"
#include "libs/liveview/confined/h264_decoder.h"
#include "libs/liveview/shared/picture_store.h"

namespace liveview {
namespace ch = decoderchannel;
namespace {

template <typename T>
bool ParseNumber(const char* text, T& value) {
  const std::string_view s(text);
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  return error == std::errc() && end == s.data() + s.size();
}

bool ReadAll(int fd, uint8_t* out, std::size_t bytes) {
  while (bytes > 0) {
    const ssize_t got = read(fd, out, bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    bytes -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  return true;
}

int RunDecoderProcess(int argc, char** argv, const DecoderProcessHooks& hooks) {
  // The C library's allocator takes its memory from the data segment alone,
  // never from mappings of its own, which it would unmap again: confined,
  // the process may neither unmap memory nor choose where memory goes
  // (decoder_confinement.h).
  mallopt(M_MMAP_MAX, 0);
  pid_t parent = 0;
  uint16_t width = 0, height = 0;
  if (argc != 4 || !ParseNumber(argv[1], parent) || !ParseNumber(argv[2], width) || !ParseNumber(argv[3], height))
    return 2;
  const int channel = kDecoderChannelFd;
  // libavcodec's messages go to the program, through the channel: the
  // process has no standard error of its own.
  DecoderLog::SendLinesTo([](std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    WriteAll(kDecoderChannelFd, ch::EncodeLog(line));
  });
  // Mapped before the process confines itself, and never let go of.
  const auto store = PictureStore::Adopt(kPictureStoreFd);
  if (!store) return 6;
  const uint32_t confinement = Confine(channel, parent);
  if (confinement == 0) return 3;
  auto decoder = H264Decoder::Create(PictureLimits({devicelink::msg::kCodecH264, width, height, 25}));
  if (!decoder) return 4;
  if (!WriteAll(channel, ch::Encode(ch::ReadyMessage{confinement}))) return 0;

  std::vector<uint8_t> payload;
  for (;;) {
    uint8_t head[ch::kHeaderSize];
    if (!ReadAll(channel, head, sizeof head)) return 0;
    const ch::Header header = ch::DecodeHeader(std::span<const uint8_t, ch::kHeaderSize>(head));
    if (header.type != ch::kFrame || header.length < ch::kFrameRequestBytes ||
        header.length > ch::kFrameRequestBytes + ch::kMaxFrameBytes)
      return 5;
    payload.resize(header.length);
    if (!ReadAll(channel, payload.data(), payload.size())) return 0;
    const auto request = ch::ParseFrameRequest(payload);
    if (!request) return 5;
    // Where the picture goes; a request the store cannot hold is none the program makes.
    std::span<uint8_t> picture;
    if (request->width != 0 || request->height != 0) {
      picture = store->Writable(static_cast<int>(request->slot), static_cast<int>(request->width),
                                static_cast<int>(request->height));
      if (picture.empty()) return 5;
    }
    const std::span<const uint8_t> frame = std::span<const uint8_t>(payload).subspan(ch::kFrameRequestBytes);
    if (hooks.beforeDecode &&
        hooks.beforeDecode({frame, request->serial, channel, picture, request->width, request->height}))
      continue;
    const auto decoded =
        decoder->Decode(frame, static_cast<int>(request->width), static_cast<int>(request->height), picture);
    ch::DecodedMessage reply;
    reply.serial = request->serial;
    reply.outcome = decoded.outcome;
    if (decoded.outcome == DecodedFrame::kPicture) {
      reply.width = request->width;
      reply.height = request->height;
    }
    reply.workUs = decoded.workUs;
    reply.peakHeldBytes = decoder->peakHeldBytes();
    if (!WriteAll(channel, ch::Encode(reply))) return 0;
  }
}

}  // namespace liveview
