#include "libs/liveview/confined/decoder_confinement.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sched.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "libs/liveview/shared/decoder_channel.h"

namespace liveview {
namespace {

// Page tables take at most one 4 KiB page for every 2 MiB they map (and
// their upper levels far less) where the mappings lie side by side, as the
// filter keeps them.
constexpr int64_t kPageTableShare = 256;

// The process's address space now (VmSize), read before any file is refused.
int64_t AddressSpaceNow() {
  FILE* status = std::fopen("/proc/self/status", "re");
  if (!status) return -1;
  char line[256];
  int64_t kib = -1;
  while (std::fgets(line, sizeof line, status)) {
    long long value = 0;
    if (std::sscanf(line, "VmSize: %lld kB", &value) == 1) kib = value;
  }
  std::fclose(status);
  return kib < 0 ? -1 : kib * 1024;
}

// Where the machine runs short of memory, the kernel ends this process
// before any other: the decoder, never the program. A process may raise its
// own score; lowering it again takes a privilege it does not have.
bool EndFirstWhenMemoryRunsShort() {
  const int fd = open("/proc/self/oom_score_adj", O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = write(fd, "1000", 4) == 4;
  close(fd);
  return written;
}

bool Limit(int resource, rlim_t value) {
  const rlimit limit{value, value};
  return setrlimit(resource, &limit) == 0;
}

bool CloseAllBut(int channel) {
  for (int fd = 0; fd < channel; ++fd)
    if (!(fd == STDERR_FILENO && KeepsStandardError())) close(fd);
  return close_range(static_cast<unsigned>(channel) + 1, ~0U, 0) == 0;
}

// New user and network namespaces: the process then holds no user of the
// machine and sees no network interface, not even loopback. Together where
// the system lets an unprivileged process have them; the network one alone
// where it is privileged but user namespaces are off.
uint32_t LeaveTheMachine() {
  if (unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0)
    return decoderchannel::kOwnUserNamespace | decoderchannel::kOwnNetworkNamespace;
  if (unshare(CLONE_NEWNET) == 0) return decoderchannel::kOwnNetworkNamespace;
  if (unshare(CLONE_NEWUSER) == 0) return decoderchannel::kOwnUserNamespace;
  return 0;
}

bool InstallFilter() {
  scmp_filter_ctx filter = seccomp_init(SCMP_ACT_KILL_PROCESS);
  if (!filter) return false;
  bool ok = true;
  auto allow = [&](int call) { ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) == 0; };
  // The channel: frames in, replies out.
  for (int call : {SCMP_SYS(read), SCMP_SYS(write), SCMP_SYS(close)}) allow(call);
  // Memory, never executable.
  const auto notExecutable = SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0);
  ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(mprotect), 1, notExecutable) == 0;
  for (int call : {SCMP_SYS(brk), SCMP_SYS(madvise)}) allow(call);
  if (kSanitizerBuild) {
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(mmap), 1, notExecutable) == 0;
    for (int call : {SCMP_SYS(munmap), SCMP_SYS(mremap)}) allow(call);
  } else {
    // Private anonymous memory where the kernel places it; nothing is
    // unmapped or moved (mremap, munmap): see the header.
    constexpr scmp_datum_t kKind = MAP_TYPE | MAP_ANONYMOUS | MAP_FIXED | MAP_FIXED_NOREPLACE | MAP_GROWSDOWN | MAP_HUGETLB;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(mmap), 3, SCMP_A0(SCMP_CMP_EQ, 0, 0), notExecutable,
                                SCMP_A3(SCMP_CMP_MASKED_EQ, kKind, MAP_PRIVATE | MAP_ANONYMOUS)) == 0;
  }
  // The frame's processor time, the C library's locks.
  for (int call : {SCMP_SYS(clock_gettime), SCMP_SYS(futex)}) allow(call);
  for (int call : {SCMP_SYS(exit), SCMP_SYS(exit_group), SCMP_SYS(rt_sigreturn), SCMP_SYS(restart_syscall)})
    allow(call);
  if (kSanitizerBuild) {
    // The sanitizers' own bookkeeping and reports: signal handling, their
    // threads' ids, a pipe through which they test whether memory can be
    // read, and their report's end (standard error, kept above).
    for (int call : {SCMP_SYS(pipe2), SCMP_SYS(sigaltstack), SCMP_SYS(rt_sigaction), SCMP_SYS(rt_sigprocmask), SCMP_SYS(getpid),
                     SCMP_SYS(gettid), SCMP_SYS(tgkill), SCMP_SYS(sched_yield), SCMP_SYS(nanosleep),
                     SCMP_SYS(prlimit64), SCMP_SYS(getrlimit), SCMP_SYS(getrusage)})
      allow(call);
  }
  ok = ok && seccomp_load(filter) == 0;
  seccomp_release(filter);
  return ok;
}

}  // namespace

int64_t AddressSpaceLimit(int64_t mapped) {
  const int64_t bound = mapped + kDecoderMemoryBytes;
  // In the sanitizer builds the page tables are not held (see the header),
  // and their shadow memory is no share of the bound to take.
  return kSanitizerBuild ? bound : bound - bound / kPageTableShare;
}

bool KeepsStandardError() { return kSanitizerBuild; }

uint32_t Confine(int channel, pid_t parent) {
  // Dies with the thread that started it; one that died before this line
  // left the process to another parent.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) return 0;
  if (!EndFirstWhenMemoryRunsShort()) return 0;
  if (!CloseAllBut(channel)) return 0;
  if (prctl(PR_SET_DUMPABLE, 0) != 0) return 0;
  const int64_t mapped = AddressSpaceNow();
  if (mapped < 0) return 0;
  // No descriptor comes after the channel.
  if (!Limit(RLIMIT_AS, static_cast<rlim_t>(AddressSpaceLimit(mapped))) || !Limit(RLIMIT_CORE, 0) ||
      !Limit(RLIMIT_FSIZE, 0) || !Limit(RLIMIT_NOFILE, static_cast<rlim_t>(channel) + 1))
    return 0;
  const uint32_t namespaces = LeaveTheMachine();
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || !InstallFilter()) return 0;
  return decoderchannel::kSystemCallFilter | namespaces;
}

}  // namespace liveview
