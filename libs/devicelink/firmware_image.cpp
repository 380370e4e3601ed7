/*
 * Reads a firmware file into memory in one consistent state and caches the result per path through
 * weak references. ReadOnce opens the path as a regular file, reads exactly the size stat
 * reported, checks for extra bytes and compares the file's identity before and after.
 * ReadFirmwareImage retries a read that saw a change up to kReadAttempts times, and
 * FirmwareImage::Make adds the SHA-256. Acquire returns the cached copy while the file's identity
 * still matches; otherwise it reads the file again outside its lock and keeps one copy when two
 * opens race.
 */
#include "libs/devicelink/firmware_image.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "core/files/regular_file.h"

namespace devicelink {
namespace {

constexpr int kReadAttempts = 3;

FileIdentity IdentityOf(const struct stat& st) {
  FileIdentity id;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.size = st.st_size;
  // Timestamps are folded into nanoseconds, so two writes within the same second still differ: 5 s
  // and 250 ns give 5000000250.
  id.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  id.changedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return id;
}

std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return IdentityOf(st);
}

enum class ReadOutcome { kOk, kFailed, kChanged };

ReadOutcome ReadOnce(const std::string& path, uint64_t limit, std::vector<uint8_t>& bytes, FileIdentity& identity) {
  // A FIFO or a device is refused before it is opened: no device's upgrade
  // ever waits on it.
  files::FileDescriptor fd;
  struct stat before {};
  if (files::OpenRegularFile(path, fd, before) != files::ReadStatus::kRead) return ReadOutcome::kFailed;
  // An empty file and one larger than limit both fail outright and are not retried.
  if (before.st_size <= 0 || static_cast<uint64_t>(before.st_size) > limit) return ReadOutcome::kFailed;
  bytes.assign(static_cast<std::size_t>(before.st_size), 0);
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ReadOutcome::kFailed;
    if (n == 0) return ReadOutcome::kChanged;  // shorter than it was a moment ago
    got += static_cast<std::size_t>(n);
  }
  // One more read must return 0 (end of file); a byte or an error means the file is no longer the
  // size stat gave.
  uint8_t extra;
  ssize_t more;
  do more = ::read(fd.get(), &extra, 1);
  while (more < 0 && errno == EINTR);
  if (more != 0) return ReadOutcome::kChanged;  // it grew meanwhile
  struct stat after {};
  if (::fstat(fd.get(), &after) != 0) return ReadOutcome::kFailed;
  // The identity recorded is the one from before the read. A different size, inode, mtime or ctime
  // afterwards means the file was touched meanwhile, so the bytes are discarded and read again.
  identity = IdentityOf(before);
  return IdentityOf(after) == identity ? ReadOutcome::kOk : ReadOutcome::kChanged;
}

}  // namespace

std::shared_ptr<const FirmwareImage> FirmwareImage::Make(std::vector<uint8_t> bytes, FileIdentity identity) {
  const auto sha256 = Sha256Of(bytes);
  if (!sha256) return nullptr;
  return std::make_shared<const FirmwareImage>(std::move(bytes), *sha256, identity);
}

FirmwareImage::FirmwareImage(std::vector<uint8_t> bytes, const Digest& sha256, FileIdentity identity)
    : bytes_(std::move(bytes)), sha256_(sha256), identity_(identity) {}

std::shared_ptr<const FirmwareImage> ReadFirmwareImage(const std::string& path, uint64_t limit) {
  // kChanged tries again and kFailed stops at once; after three changed reads the result is null.
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    std::vector<uint8_t> bytes;
    FileIdentity identity;
    switch (ReadOnce(path, limit, bytes, identity)) {
      case ReadOutcome::kOk:
        return FirmwareImage::Make(std::move(bytes), identity);
      case ReadOutcome::kFailed:
        return nullptr;
      case ReadOutcome::kChanged:
        break;
    }
  }
  return nullptr;
}

std::shared_ptr<const FirmwareImage> FirmwareImageCache::Acquire(const std::string& path, uint64_t limit) {
  if (path.empty()) return nullptr;
  {
    std::lock_guard lock(mutex_);
    // images_[path] inserts an empty weak entry for a new path, and HeldImages later prunes such
    // expired entries.
    if (auto held = images_[path].lock()) {
      // A path that can no longer be stat'ed gives nullopt, which never equals the held identity,
      // so the file is read again.
      if (IdentityOfPath(path) == held->identity()) return held;
    }
  }
  // Read outside the lock: other files' opens need not wait for this one.
  auto fresh = ReadFirmwareImage(path, limit);
  if (!fresh) return nullptr;
  std::lock_guard lock(mutex_);
  auto& slot = images_[path];
  // Another open may have read the same state of the file meanwhile: keep one.
  if (auto held = slot.lock(); held && held->identity() == fresh->identity()) return held;
  // A new identity replaces the slot; upgrades holding the older copy keep it alive through their
  // own shared_ptr.
  slot = fresh;
  return fresh;
}

std::size_t FirmwareImageCache::HeldImages() {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  for (auto it = images_.begin(); it != images_.end();) {
    if (it->second.expired()) {
      it = images_.erase(it);
    } else {
      ++n;
      ++it;
    }
  }
  return n;
}

}  // namespace devicelink
