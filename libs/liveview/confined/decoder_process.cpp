#include "libs/liveview/confined/decoder_process.h"

#include <sys/socket.h>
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
#include "libs/liveview/shared/shared_picture.h"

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

// A header, and the descriptor that came with it, if any.
bool ReadHeader(int fd, ch::Header& header, int& passed) {
  uint8_t bytes[ch::kHeaderSize];
  iovec part{bytes, sizeof bytes};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
  msghdr m{};
  m.msg_iov = &part;
  m.msg_iovlen = 1;
  m.msg_control = control;
  m.msg_controllen = sizeof control;
  ssize_t got;
  do got = recvmsg(fd, &m, MSG_CMSG_CLOEXEC);
  while (got < 0 && errno == EINTR);
  if (got <= 0) return false;
  passed = -1;
  for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c))
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS && c->cmsg_len == CMSG_LEN(sizeof(int)))
      std::memcpy(&passed, CMSG_DATA(c), sizeof(int));
  if (static_cast<std::size_t>(got) < sizeof bytes &&
      !ReadAll(fd, bytes + got, sizeof bytes - static_cast<std::size_t>(got))) {
    if (passed >= 0) close(passed);
    return false;
  }
  header = ch::DecodeHeader(std::span<const uint8_t, ch::kHeaderSize>(bytes));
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
  const uint32_t confinement = Confine(channel, parent);
  if (confinement == 0) return 3;
  auto decoder = H264Decoder::Create(PictureLimits({devicelink::msg::kCodecH264, width, height, 25}));
  if (!decoder) return 4;
  if (!WriteAll(channel, ch::Encode(ch::ReadyMessage{confinement}))) return 0;

  std::unique_ptr<SharedPicture> buffer;
  std::vector<uint8_t> payload;
  for (;;) {
    ch::Header header;
    int passed = -1;
    if (!ReadHeader(channel, header, passed)) return 0;
    if (header.type == ch::kPictureBuffer) {
      payload.resize(header.length);
      if (header.length != 8 || !ReadAll(channel, payload.data(), payload.size())) return 5;
      const auto message = ch::ParsePictureBuffer(payload);
      if (!message) return 5;
      // No buffer: the view has no size to show pictures at.
      if (passed < 0) {
        buffer.reset();
        continue;
      }
      buffer = SharedPicture::Adopt(passed, static_cast<int>(message->width), static_cast<int>(message->height));
      continue;
    }
    if (passed >= 0) close(passed);
    if (header.type != ch::kFrame || header.length < 8 || header.length > 8 + ch::kMaxFrameBytes) return 5;
    payload.resize(header.length);
    if (!ReadAll(channel, payload.data(), payload.size())) return 0;
    ch::DecodedMessage reply;
    std::memcpy(&reply.serial, payload.data(), 8);
    const std::span<const uint8_t> frame(payload.data() + 8, payload.size() - 8);
    if (hooks.beforeDecode && hooks.beforeDecode({frame, reply.serial, channel, buffer.get()})) continue;
    // The picture goes straight into the view's buffer.
    const auto decoded = buffer ? decoder->DecodeInto(frame, buffer->width(), buffer->height(), buffer->Writable())
                                : decoder->Decode(frame, 0, 0);
    reply.outcome = decoded.outcome;
    if (decoded.outcome == DecodedPicture::kPicture) {
      reply.width = static_cast<uint32_t>(buffer->width());
      reply.height = static_cast<uint32_t>(buffer->height());
    }
    reply.workUs = decoded.workUs;
    reply.peakHeldBytes = decoder->peakHeldBytes();
    if (!WriteAll(channel, ch::Encode(reply))) return 0;
  }
}

}  // namespace liveview
