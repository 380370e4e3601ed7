#include "libs/liveview/program/confined_decoder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "libs/liveview/shared/decoder_log.h"
#include "libs/liveview/confined/decoder_process.h"

namespace liveview {
namespace ch = decoderchannel;
namespace {

// A stop is looked at this often while the program waits for the process.
constexpr int kStopLookMs = 10;

int64_t ThreadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<int64_t>(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
}

// Waits for `events` on `fd` until the deadline, looking at `stop` between.
enum class Ready { kYes, kStopped, kTimedOut, kFailed };
Ready WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline, const std::atomic<bool>* stop) {
  for (;;) {
    if (stop && stop->load()) return Ready::kStopped;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Ready::kTimedOut;
    pollfd p{fd, events, 0};
    const int n = poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), kStopLookMs)));
    if (n < 0 && errno != EINTR) return Ready::kFailed;
    if (n > 0) return (p.revents & events) ? Ready::kYes : Ready::kFailed;
  }
}

// The process's peak resident memory, as the kernel keeps it. Its own word
// would not do: a process started by vfork inherits its parent's peak.
int64_t PeakResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtoll(line.c_str() + 6, nullptr, 10);
  return 0;
}

// `fd`, or a copy of it numbered above the decoder process's own
// descriptors (close-on-exec), so that placing one of them cannot overwrite
// the other; -1 when no copy can be made.
int AboveTheProcessDescriptors(int fd) {
  if (fd > kPictureStoreFd) return fd;
  return fcntl(fd, F_DUPFD_CLOEXEC, kPictureStoreFd + 1);
}

}  // namespace

bool BringsSequenceParameters(std::span<const uint8_t> frame) {
  for (std::size_t i = 0; i + 3 < frame.size(); ++i)
    if (frame[i] == 0 && frame[i + 1] == 0 && frame[i + 2] == 1 && (frame[i + 3] & 0x1F) == 7) return true;
  return false;
}

std::string DefaultDecoderProgram() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return kDecoderProgramName;
  return (self.parent_path() / kDecoderProgramName).string();
}

ConfinedDecoder::ConfinedDecoder(const devicelink::msg::StreamFormat& format, DecoderChoice choice)
    : format_(format), choice_(std::move(choice)) {
  if (choice_.program.empty()) choice_.program = DefaultDecoderProgram();
  DecoderLog::Install();
}

ConfinedDecoder::~ConfinedDecoder() { End(); }

void ConfinedDecoder::End() {
  if (channel_ >= 0) close(channel_);
  channel_ = -1;
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = 0;
  confinement_ = 0;
}

ConfinedDecoder::Io ConfinedDecoder::Start(Clock::time_point deadline, const std::atomic<bool>* stop) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return Io::kFailed;
  // The process's ends become its descriptors 3 and 4, without
  // close-on-exec; one already numbered 3 or 4 is moved first, so that
  // neither copy overwrites the other.
  const int childEnd = AboveTheProcessDescriptors(ends[1]);
  const int storeFd = AboveTheProcessDescriptors(store_->fd());
  const std::string parent = std::to_string(getpid());
  const std::string width = std::to_string(format_.width), height = std::to_string(format_.height);
  std::vector<char*> argv{const_cast<char*>(choice_.program.c_str()), const_cast<char*>(parent.c_str()),
                          const_cast<char*>(width.c_str()), const_cast<char*>(height.c_str()), nullptr};
  char* noEnvironment[] = {nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_adddup2(&actions, childEnd, kDecoderChannelFd);
  posix_spawn_file_actions_adddup2(&actions, storeFd, kPictureStoreFd);
  // Every signal as a new program has it, whatever this thread blocked or caught.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int spawned = childEnd < 0 || storeFd < 0
                          ? -1
                          : posix_spawn(&pid, choice_.program.c_str(), &actions, &attributes, argv.data(),
                                        noEnvironment);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(ends[1]);
  if (childEnd >= 0 && childEnd != ends[1]) close(childEnd);
  if (storeFd >= 0 && storeFd != store_->fd()) close(storeFd);
  if (spawned != 0) {
    close(ends[0]);
    // Said once a view: the view shows nothing, and why should not be a guess.
    if (!spawnFailureSaid_)
      std::fprintf(stderr, "liveview: the decoder process %s could not be started: %s\n", choice_.program.c_str(),
                   std::strerror(spawned > 0 ? spawned : errno));
    spawnFailureSaid_ = true;
    return Io::kFailed;
  }
  pid_ = pid;
  channel_ = ends[0];
  fcntl(channel_, F_SETFL, fcntl(channel_, F_GETFL) | O_NONBLOCK);
  ++started_;
  ch::Reply reply;
  const Io io = ReadReply(reply, deadline, stop);
  if (io != Io::kOk) return io;
  if (reply.type != ch::kReady || !(reply.ready.confinement & ch::kSystemCallFilter)) return Io::kFailed;
  confinement_ = reply.ready.confinement;
  return Io::kOk;
}

ConfinedDecoder::Io ConfinedDecoder::Send(std::span<const uint8_t> bytes, Clock::time_point deadline,
                                          const std::atomic<bool>* stop) {
  while (!bytes.empty()) {
    switch (WaitFor(channel_, POLLOUT, deadline, stop)) {
      case Ready::kYes: break;
      case Ready::kStopped: return Io::kStopped;
      default: return Io::kFailed;
    }
    const ssize_t put = send(channel_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (put < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (put <= 0) return Io::kFailed;
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  return Io::kOk;
}

ConfinedDecoder::Io ConfinedDecoder::Read(uint8_t* out, std::size_t bytes, Clock::time_point deadline,
                                          const std::atomic<bool>* stop) {
  while (bytes > 0) {
    switch (WaitFor(channel_, POLLIN, deadline, stop)) {
      case Ready::kYes: break;
      case Ready::kStopped: return Io::kStopped;
      default: return Io::kFailed;
    }
    const ssize_t got = recv(channel_, out, bytes, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (got <= 0) return Io::kFailed;  // the process is gone
    out += got;
    bytes -= static_cast<std::size_t>(got);
  }
  return Io::kOk;
}

ConfinedDecoder::Io ConfinedDecoder::ReadReply(ch::Reply& reply, Clock::time_point deadline,
                                               const std::atomic<bool>* stop) {
  for (;;) {
    uint8_t head[ch::kHeaderSize];
    Io io = Read(head, sizeof head, deadline, stop);
    if (io != Io::kOk) return io;
    const ch::Header header = ch::DecodeHeader(std::span<const uint8_t, ch::kHeaderSize>(head));
    // Nothing more is read of a reply that announces a shape it may not have.
    if (!ch::ReplyHeaderFits(header)) return Io::kFailed;
    std::vector<uint8_t> payload(header.length);
    io = Read(payload.data(), payload.size(), deadline, stop);
    if (io != Io::kOk) return io;
    auto parsed = ch::ParseReply(header, payload);
    if (!parsed) return Io::kFailed;
    if (parsed->type == ch::kLog) {
      DecoderLog::WriteRelayed(parsed->log);
      continue;
    }
    reply = std::move(*parsed);
    return Io::kOk;
  }
}

DecodedPicture ConfinedDecoder::Decode(std::span<const uint8_t> frame, int width, int height,
                                       const std::atomic<bool>* stop) {
  const int64_t cpuStarted = ThreadCpuUs();
  DecodedPicture out;
  auto finish = [&](DecodedPicture::Outcome outcome, int64_t processWorkUs) {
    out.outcome = outcome;
    out.workUs = processWorkUs + (ThreadCpuUs() - cpuStarted);
    if (outcome != DecodedPicture::kPicture) out.picture = QImage();
    return std::move(out);
  };
  // Ended or refused: the process goes, and the frame with it.
  auto abandon = [&](Io io) {
    End();
    if (io == Io::kStopped) return finish(DecodedPicture::kNothing, 0);
    untilSequenceParameters_ = DecodedPicture::kRefused;
    return finish(DecodedPicture::kRefused, 0);
  };
  if (stop && stop->load()) return finish(DecodedPicture::kNothing, 0);
  const bool wantsPicture = PictureStore::BytesFor(width, height).has_value();
  // A view grown beyond what the store holds: a larger store, and a process
  // that has it, from the next frame that brings sequence parameters.
  if (wantsPicture && store_ && !store_->Holds(width, height)) {
    End();
    store_.reset();
    untilSequenceParameters_ = DecodedPicture::kNothing;
  }
  auto deadline = Clock::now() + choice_.frameDeadline;
  if (pid_ == 0) {
    if (untilSequenceParameters_ && !BringsSequenceParameters(frame)) return finish(*untilSequenceParameters_, 0);
    if (!store_) {
      store_ = PictureStore::Create(width, height);
      if (!store_) return abandon(Io::kFailed);
      lending_ = std::make_unique<PictureLending>(store_);
    }
    const Io io = Start(Clock::now() + choice_.startDeadline, stop);
    if (io != Io::kOk) return abandon(io);
    untilSequenceParameters_.reset();
    deadline = Clock::now() + choice_.frameDeadline;
  }
  if (frame.size() > ch::kMaxFrameBytes) return finish(DecodedPicture::kRefused, 0);
  ch::FrameRequest request;
  request.serial = ++serial_;
  if (wantsPicture) {
    request.slot = static_cast<uint32_t>(lending_->FreeSlot());
    request.width = static_cast<uint32_t>(width);
    request.height = static_cast<uint32_t>(height);
  }
  if (const Io io = Send(ch::EncodeFrameHeader(request, frame.size()), deadline, stop); io != Io::kOk)
    return abandon(io);
  if (const Io io = Send(frame, deadline, stop); io != Io::kOk) return abandon(io);
  ch::Reply reply;
  if (const Io io = ReadReply(reply, deadline, stop); io != Io::kOk) return abandon(io);
  const ch::DecodedMessage& d = reply.decoded;
  if (reply.type != ch::kDecoded || d.serial != request.serial) return abandon(Io::kFailed);
  peakHeldBytes_ = std::max(peakHeldBytes_, d.peakHeldBytes);
  peakResidentKiB_ = std::max(peakResidentKiB_, PeakResidentKiB(pid_));
  // What the process worked is its word; no more than the time it had is taken of it.
  const int64_t processWorkUs = std::min<int64_t>(d.workUs, std::chrono::microseconds(choice_.frameDeadline).count());
  if (d.outcome != DecodedPicture::kPicture) return finish(static_cast<DecodedPicture::Outcome>(d.outcome), processWorkUs);
  // A picture only where it was asked for, at the size asked for.
  if (!wantsPicture || d.width != request.width || d.height != request.height) return abandon(Io::kFailed);
  out.picture = lending_->Lend(static_cast<int>(request.slot), width, height);
  if (out.picture.isNull()) return finish(DecodedPicture::kNothing, processWorkUs);
  return finish(DecodedPicture::kPicture, processWorkUs);
}

}  // namespace liveview
