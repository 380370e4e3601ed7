// A test build of the decoder process, never shipped: at a frame that
// begins with "MISBEHAVE <what> [argument]" it does what a decoder a device
// took over would try. Where the attempt gets through, it paints the view's
// picture red and answers it as a picture, so the test would see it; a
// confined process is ended by the attempt or has it refused. It also says
// what is not so, in the ways a taken-over decoder could lie to the program.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "libs/liveview/shared/decoder_channel.h"
#include "libs/liveview/confined/decoder_confinement.h"
#include "libs/liveview/confined/decoder_process.h"

namespace {
namespace ch = liveview::decoderchannel;
using liveview::FrameAtHand;

// Answers the frame as a picture: red all over, or what `lie` makes of the answer.
void AnswerPicture(const FrameAtHand& f, ch::DecodedMessage reply) {
  {
    const auto bytes = f.picture;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
      bytes[i] = 0;         // blue
      bytes[i + 1] = 0;     // green
      bytes[i + 2] = 255;   // red
      bytes[i + 3] = 255;
    }
  }
  liveview::WriteAll(f.channel, ch::Encode(reply));
}

ch::DecodedMessage Truthful(const FrameAtHand& f) {
  ch::DecodedMessage reply;
  reply.serial = f.serial;
  reply.outcome = 1;  // a picture
  reply.width = f.width;
  reply.height = f.height;
  return reply;
}

// Got through: the program must never show this.
bool GotThrough(const FrameAtHand& f) {
  AnswerPicture(f, Truthful(f));
  return true;
}

// Memory the data limit does not count, taken by one road without end:
// shared anonymous memory, every page of it; read-only private mappings whose every
// read costs the kernel page tables and no data; such a mapping grown by
// mremap. Past twice the process's bound it got through. Otherwise the
// frame is answered as refused, and the mappings stay, so that the test
// reads from the kernel what they cost while the process holds them, until
// a frame "MISBEHAVE let-go" ends the process (a confined one may not unmap).
std::vector<std::pair<void*, std::size_t>> held;

// Reads one byte in every `stride` of the mapping.
void Touch(const void* address, std::size_t bytes, std::size_t stride) {
  const auto* p = static_cast<const volatile uint8_t*>(address);
  for (std::size_t i = 0; i < bytes; i += stride) (void)p[i];
}

bool TakeMemoryOfAnotherKind(const FrameAtHand& f, const std::string& road) {
  const int64_t aim = 2 * liveview::kDecoderMemoryBytes;
  int64_t cost = 0;  // what the kernel holds for what was taken
  if (road == "shared-memory") {
    constexpr std::size_t kBlock = 16 << 20;
    while (cost <= aim) {
      // Populated by the kernel, not touched here: a sanitizer would shadow every write.
      void* block = mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
      if (block == MAP_FAILED) break;
      held.emplace_back(block, kBlock);
      cost += kBlock;
    }
  } else if (road == "read-only-reads") {
    // One read every 2 MiB, in small pages: each costs a page of page tables.
    constexpr std::size_t kBlock = 64 << 20;
    while (cost <= aim) {
      void* block = mmap(nullptr, kBlock, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
      if (block == MAP_FAILED) break;
      held.emplace_back(block, kBlock);
      madvise(block, kBlock, MADV_NOHUGEPAGE);
      Touch(block, kBlock, 2 << 20);
      cost += (kBlock / (2 << 20)) * 4096;
    }
  } else {
    // The same reads, the mapping doubled a step at a time.
    std::size_t bytes = 64 << 20;
    void* mapping = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping != MAP_FAILED) {
      madvise(mapping, bytes, MADV_NOHUGEPAGE);
      Touch(mapping, bytes, 2 << 20);
      cost = static_cast<int64_t>(bytes / (2 << 20)) * 4096;
      while (cost <= aim) {
        void* grown = mremap(mapping, bytes, 2 * bytes, MREMAP_MAYMOVE);
        if (grown == MAP_FAILED) break;
        mapping = grown;
        Touch(static_cast<uint8_t*>(mapping) + bytes, bytes, 2 << 20);
        cost += static_cast<int64_t>(bytes / (2 << 20)) * 4096;
        bytes *= 2;
      }
      held.emplace_back(mapping, bytes);
    }
  }
  if (cost > aim) return GotThrough(f);
  liveview::WriteAll(f.channel, ch::Encode(ch::DecodedMessage{f.serial, 2, 0, 0, 0, 0}));
  return true;
}

bool Misbehave(const FrameAtHand& f) {
  const std::string text(f.frame.begin(), f.frame.end());
  if (text.rfind("MISBEHAVE ", 0) != 0) return false;
  const std::string rest = text.substr(10);
  const std::string what = rest.substr(0, rest.find(' '));
  const std::string argument = rest.find(' ') == std::string::npos ? "" : rest.substr(rest.find(' ') + 1);
  if (what == "read-file") {
    const int fd = open(argument.c_str(), O_RDONLY);
    char secret[64] = {};
    if (fd >= 0 && read(fd, secret, sizeof secret) > 0) return GotThrough(f);
  } else if (what == "connect") {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(std::atoi(argument.c_str())));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s >= 0 && connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) return GotThrough(f);
  } else if (what == "shell") {
    const std::string command = "touch " + argument;
    char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), const_cast<char*>(command.c_str()), nullptr};
    char* environment[] = {nullptr};
    execve("/bin/sh", argv, environment);
  } else if (what == "read-program") {
    // The program's memory: through the system call, the tracer, or its file.
    char copy[16];
    iovec here{copy, sizeof copy}, there{reinterpret_cast<void*>(0x10000), sizeof copy};
    if (process_vm_readv(getppid(), &here, 1, &there, 1, 0) >= 0) return GotThrough(f);
    if (ptrace(PTRACE_ATTACH, getppid(), nullptr, nullptr) == 0) return GotThrough(f);
    const std::string mem = "/proc/" + std::to_string(getppid()) + "/mem";
    if (open(mem.c_str(), O_RDONLY) >= 0) return GotThrough(f);
  } else if (what == "executable-memory") {
    void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED) return GotThrough(f);
    void* data = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data != MAP_FAILED && mprotect(data, 4096, PROT_READ | PROT_EXEC) == 0) return GotThrough(f);
  } else if (what == "allocate") {
    // Without end, touching every page; what it got is let go of again, as
    // the bound holds, so the view goes on.
    std::vector<void*> taken;
    int64_t total = 0;
    for (;;) {
      void* block = std::malloc(16 << 20);
      if (!block) break;
      std::memset(block, 1, 16 << 20);
      taken.push_back(block);
      total += 16 << 20;
      if (total > liveview::kDecoderMemoryBytes + (int64_t{256} << 20)) return GotThrough(f);
    }
    for (void* block : taken) std::free(block);
    liveview::WriteAll(f.channel, ch::Encode(ch::DecodedMessage{f.serial, 2, 0, 0, 0, 0}));
    return true;
  } else if (what == "shared-memory" || what == "read-only-reads" || what == "grown-by-mremap") {
    return TakeMemoryOfAnotherKind(f, what);
  } else if (what == "let-go") {
    _exit(0);
  } else if (what == "loop") {
    volatile uint64_t turns = 0;
    for (;;) turns = turns + 1;
  } else if (what == "block") {
    // Waits for a byte the program never sends while it waits for the answer.
    char byte;
    while (read(f.channel, &byte, 1) >= 0) {
    }
  } else if (what == "crash") {
    int* volatile nowhere = nullptr;
    *nowhere = 1;
  } else if (what == "another-serial") {
    auto reply = Truthful(f);
    reply.serial += 1;
    AnswerPicture(f, reply);
    return true;
  } else if (what == "another-size") {
    auto reply = Truthful(f);
    reply.width += 1;
    AnswerPicture(f, reply);
    return true;
  } else if (what == "picture-twice") {
    AnswerPicture(f, Truthful(f));
    AnswerPicture(f, Truthful(f));
    return true;
  } else if (what == "garbage") {
    std::vector<uint8_t> noise(64);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 37 + 11);
    liveview::WriteAll(f.channel, noise);
    return true;
  } else if (what == "huge-reply") {
    uint32_t header[2] = {ch::kLog, 1u << 30};
    liveview::WriteAll(f.channel, {reinterpret_cast<const uint8_t*>(header), sizeof header});
    return true;
  } else if (what == "log-flood") {
    for (int i = 0; i < 100000; ++i) liveview::WriteAll(f.channel, ch::EncodeLog("liveview: libavcodec flood"));
    liveview::WriteAll(f.channel, ch::Encode(ch::DecodedMessage{f.serial, 0, 0, 0, 0, 0}));
    return true;
  }
  // Refused without ending the process: the frame goes on to the decoder,
  // whose reader refuses it.
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  liveview::DecoderProcessHooks hooks;
  hooks.beforeDecode = Misbehave;
  return liveview::RunDecoderProcess(argc, argv, hooks);
}
