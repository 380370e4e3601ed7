#pragma once
// What the decoder process gives up before it reads a device's first byte:
// every file descriptor but its channel, its standard streams included
// (standard error stays in the sanitizer builds, for their reports); core
// dumps, being traced or read by other processes of the user; memory beyond
// a bound the kernel holds it to; the machine's users and network (new user
// and network namespaces, where the system allows them); and every system
// call but the few a decode needs, through a seccomp filter under
// no_new_privs: no files opened, no sockets made, no programs started, no
// other process traced or read, no memory made executable. It dies with the
// thread of the program that started it.

#include <sys/types.h>

#include <cstdint>

namespace liveview {

// The address and thread sanitizer builds, whose runtimes need more of the
// process than a decode does.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kSanitizerBuild = true;
#else
inline constexpr bool kSanitizerBuild = false;
#endif
#else
inline constexpr bool kSanitizerBuild = false;
#endif

// The most data memory the decoder process may add to what it had when
// confined: the honest stream of the level's largest pictures with the most
// references they may keep peaks at about 400 MiB there (its pictures, the
// frame and libavcodec's tables), and a margin over that. The sanitizers'
// allocator keeps freed memory aside and pads every block.
inline constexpr int64_t kDecoderMemoryBytes = kSanitizerBuild ? int64_t{3} << 30 : int64_t{640} << 20;

// Whether the process keeps standard error (the sanitizer builds, whose
// reports go there).
bool KeepsStandardError();

// Confines the calling process, which must be single-threaded and started
// by `parent` with its channel on descriptor `channel`. Returns the
// decoderchannel::Confinement bits it reached; 0 when it could not confine
// itself (the process must then end).
uint32_t Confine(int channel, pid_t parent);

}  // namespace liveview
