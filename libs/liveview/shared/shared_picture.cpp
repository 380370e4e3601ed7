/*
 * Holds one picture in a memfd sized exactly for width x height. Create, on the program's side,
 * seals the size and maps it read-only. Adopt, on the decoder process's side, maps the same bytes
 * read-write, using a size computed from the width and height it is given, so these must match the
 * ones Create used. Copy moves the rows into a QImage and skips each row's padding.
 */
#include "libs/liveview/shared/shared_picture.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "libs/liveview/confined/picture_scaler.h"

namespace liveview {

std::optional<std::size_t> SharedPicture::BytesFor(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSharedPictureSide || height > kMaxSharedPictureSide)
    return std::nullopt;
  return static_cast<std::size_t>(PictureScaler::BufferBytes(width, height));
}

// The stride from PictureScaler can be larger than width * 4, because rows have room after each.
std::size_t SharedPicture::rowBytes() const { return static_cast<std::size_t>(PictureScaler::RowBytes(width_)); }

SharedPicture::SharedPicture(int fd, void* memory, std::size_t bytes, int width, int height)
    : fd_(fd), memory_(memory), bytes_(bytes), width_(width), height_(height) {}

SharedPicture::~SharedPicture() {
  if (memory_ != MAP_FAILED) munmap(memory_, bytes_);
  // This is -1 for an adopted buffer, whose descriptor Adopt closed.
  if (fd_ >= 0) close(fd_);
}

std::unique_ptr<SharedPicture> SharedPicture::Create(int width, int height) {
  const auto bytes = BytesFor(width, height);
  if (!bytes) return nullptr;
  const int fd = memfd_create("divarod-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return nullptr;
  // Sealed before the decoder process has it: it cannot shrink the buffer
  // under the program's reading, nor seal it otherwise.
  if (ftruncate(fd, static_cast<off_t>(*bytes)) != 0 ||
      fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
    close(fd);
    return nullptr;
  }
  void* memory = mmap(nullptr, *bytes, PROT_READ, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<SharedPicture>(new SharedPicture(fd, memory, *bytes, width, height));
}

QImage SharedPicture::Copy() const {
  QImage image(width_, height_, QImage::Format_RGB32);  // BGRA bytes in memory
  // If QImage cannot allocate, the result is a null image.
  if (image.isNull()) return QImage();
  const auto* from = static_cast<const uint8_t*>(memory_);
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  // Copies width * 4 bytes from each row and advances by rowBytes: for width 100, each row copies
  // 400 bytes and skips the padding.
  for (int y = 0; y < height_; ++y) std::memcpy(image.scanLine(y), from + static_cast<std::size_t>(y) * rowBytes(), row);
  return image;
}

std::unique_ptr<SharedPicture> SharedPicture::Adopt(int fd, int width, int height) {
  const auto bytes = BytesFor(width, height);
  void* memory = bytes ? mmap(nullptr, *bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
  // Closed whether or not the mapping succeeded.
  close(fd);
  if (memory == MAP_FAILED) return nullptr;
  return std::unique_ptr<SharedPicture>(new SharedPicture(-1, memory, *bytes, width, height));
}

// The span covers the whole mapping, padding included.
std::span<uint8_t> SharedPicture::Writable() { return {static_cast<uint8_t*>(memory_), bytes_}; }

}  // namespace liveview
