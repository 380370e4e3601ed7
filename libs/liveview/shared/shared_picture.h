#pragma once
// The buffer the decoder process writes the view's pictures into: shared
// memory the program creates at the view's size, laid out as PictureScaler
// converts (BGRA rows with room after each, and after the last), so that
// libswscale converts straight into it. The program seals its size before the
// process sees it, so nothing the process does can make a read of it fail,
// and maps it only for reading; it copies each picture out once the process
// said it is complete, and never reads outside it.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include <QImage>

namespace liveview {

// A larger view shows no pictures rather than sharing a buffer without bound.
inline constexpr int kMaxSharedPictureSide = 16384;

class SharedPicture {
 public:
  ~SharedPicture();
  SharedPicture(const SharedPicture&) = delete;
  SharedPicture& operator=(const SharedPicture&) = delete;

  // Bytes of a picture of that size; nothing for a size no view takes.
  static std::optional<std::size_t> BytesFor(int width, int height);

  // The program's side: a new buffer, sealed at its size; nullptr when the
  // size is none BytesFor takes or the system refuses.
  static std::unique_ptr<SharedPicture> Create(int width, int height);
  // The descriptor to hand to the decoder process (still the buffer's own).
  int fd() const { return fd_; }
  // A copy of the picture as it stands now.
  QImage Copy() const;

  // The decoder process's side: maps a buffer it was handed for writing and
  // lets go of the descriptor; nullptr when it cannot be mapped.
  static std::unique_ptr<SharedPicture> Adopt(int fd, int width, int height);
  std::span<uint8_t> Writable();
  // Bytes from one row's start to the next's.
  std::size_t rowBytes() const;

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  SharedPicture(int fd, void* memory, std::size_t bytes, int width, int height);
  int fd_;
  void* memory_;
  std::size_t bytes_;
  int width_;
  int height_;
};

}  // namespace liveview
