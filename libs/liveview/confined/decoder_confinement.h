#pragma once
// What the decoder process gives up before it reads a device's first byte:
// every file descriptor but its channel, its standard streams included
// (standard error stays in the sanitizer builds, for their reports); core
// dumps, being traced or read by other processes of the user; its claim to
// memory (the kernel ends it first when the machine runs short, and holds
// all it maps within a bound); the machine's users and network (new user and
// network namespaces, where the system allows them); and every system call
// but the few a decode needs, through a seccomp filter under no_new_privs:
// no files opened, no sockets made, no programs started, no other process
// traced or read, no memory made executable. It dies with the thread of the
// program that started it.
//
// Memory: the bound is on the process's whole address space (RLIMIT_AS),
// which holds every page the kernel may keep for it, whatever kind of
// mapping it lies in: private or shared, written or only read. Its page
// tables grow with that space, not beyond it, because the filter lets the
// process map memory only where the kernel places it (next to what it has),
// private and anonymous, and never unmap any: so it cannot scatter small
// mappings with holes between them, each of which would keep page tables of
// its own. The C library's allocator takes its memory from the data segment
// (decoder_process.cpp), which shrinks from its end. The sanitizer builds,
// whose runtimes map and unmap memory where they choose, keep the bound on
// the address space but not the filter's rule on mappings.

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

// The most memory the decoder process may map beyond what it had mapped when
// confined (its libraries, its stack and heap, the view's picture store):
// the honest stream of the level's largest pictures with the most
// references they may keep peaks at about 400 MiB there (its pictures, the
// frame and libavcodec's tables), and a margin over that. The sanitizers'
// allocator keeps freed memory aside and pads every block.
inline constexpr int64_t kDecoderMemoryBytes = kSanitizerBuild ? int64_t{3} << 30 : int64_t{640} << 20;

// The address space a process that had `mapped` bytes mapped when confined
// may have: the pages the kernel may keep for it there and the page tables
// over them stay within mapped + kDecoderMemoryBytes together.
int64_t AddressSpaceLimit(int64_t mapped);

// Whether the process keeps standard error (the sanitizer builds, whose
// reports go there).
bool KeepsStandardError();

// Confines the calling process, which must be single-threaded and started
// by `parent` with its channel on descriptor `channel`. Returns the
// decoderchannel::Confinement bits it reached; 0 when it could not confine
// itself (the process must then end).
uint32_t Confine(int channel, pid_t parent);

}  // namespace liveview
