/*
 * Divides one memfd into kSlots slots of equal size for decoded pictures. Create, on the program's
 * side, sizes each slot for the larger of a 4K picture and the requested view, seals the size and
 * maps the memory read-only. Adopt, on the decoder process's side, maps the descriptor it was
 * handed for writing and works out the slot size from the file size divided by kSlots. Writable
 * checks the slot index and picture size before giving a span; Slot does no checks.
 */
#include "libs/liveview/shared/picture_store.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "libs/liveview/confined/picture_scaler.h"

namespace liveview {

std::optional<std::size_t> PictureStore::BytesFor(int width, int height) {
  // The byte count comes from PictureScaler::BufferBytes, so it includes the padding after each
  // row.
  if (width <= 0 || height <= 0 || width > kMaxSharedPictureSide || height > kMaxSharedPictureSide)
    return std::nullopt;
  return static_cast<std::size_t>(PictureScaler::BufferBytes(width, height));
}

PictureStore::PictureStore(int fd, void* memory, std::size_t slotBytes)
    : fd_(fd), memory_(memory), slotBytes_(slotBytes) {}

PictureStore::~PictureStore() {
  if (memory_ != MAP_FAILED) munmap(memory_, slotBytes_ * kSlots);
  // An adopted store holds -1 here, because Adopt has already closed its descriptor.
  if (fd_ >= 0) close(fd_);
}

std::shared_ptr<PictureStore> PictureStore::Create(int width, int height) {
  const std::size_t slotBytes =
      std::max(BytesFor(kStoreWidth, kStoreHeight).value_or(0), BytesFor(width, height).value_or(0));
  const std::size_t bytes = slotBytes * kSlots;
  // MFD_ALLOW_SEALING is needed for the F_ADD_SEALS below. MFD_CLOEXEC keeps the descriptor from
  // passing through exec unless it is handed on explicitly.
  const int fd = memfd_create("divarod-pictures", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return nullptr;
  // Sealed before the decoder process has it: it cannot shrink the store
  // under the program's reading, nor seal it otherwise.
  if (ftruncate(fd, static_cast<off_t>(bytes)) != 0 ||
      fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
    close(fd);
    return nullptr;
  }
  void* memory = mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  return std::shared_ptr<PictureStore>(new PictureStore(fd, memory, slotBytes));
}

bool PictureStore::Holds(int width, int height) const {
  const auto bytes = BytesFor(width, height);
  // False for any size BytesFor rejects.
  return bytes && *bytes <= slotBytes_;
}

const uint8_t* PictureStore::Slot(int slot) const {
  // No range check: the caller keeps slot within 0 to kSlots - 1.
  return static_cast<const uint8_t*>(memory_) + static_cast<std::size_t>(slot) * slotBytes_;
}

std::unique_ptr<PictureStore> PictureStore::Adopt(int fd) {
  struct stat status {};
  void* memory = MAP_FAILED;
  std::size_t bytes = 0;
  // Create always makes slotBytes * kSlots bytes, so a store it made passes the divisibility test.
  if (fstat(fd, &status) == 0 && status.st_size > 0 && status.st_size % kSlots == 0) {
    bytes = static_cast<std::size_t>(status.st_size);
    memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  // Closed on every path, so the caller must not close fd again.
  close(fd);
  if (memory == MAP_FAILED) return nullptr;
  return std::unique_ptr<PictureStore>(new PictureStore(-1, memory, bytes / kSlots));
}

std::span<uint8_t> PictureStore::Writable(int slot, int width, int height) {
  const auto bytes = BytesFor(width, height);
  // The span covers the picture's bytes only, not the rest of the slot.
  if (slot < 0 || slot >= kSlots || !bytes || *bytes > slotBytes_) return {};
  return {static_cast<uint8_t*>(memory_) + static_cast<std::size_t>(slot) * slotBytes_, *bytes};
}

}  // namespace liveview
