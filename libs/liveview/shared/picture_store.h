#pragma once
// Where the decoder process writes the view's pictures: shared memory the
// program creates before it starts the process, in slots of the same size,
// each holding one picture laid out as PictureScaler converts (BGRA rows
// with room after each, and after the last), so that libswscale converts
// straight into it and the view paints straight from it.
//
// The program seals the store's size before the process has it, so nothing
// the process does can make a read of it fail, and maps it only for reading.
// The process gets it at its start, on a descriptor of its own, and maps it
// before it confines itself: it never maps memory of any other kind, nor
// lets go of any, once confined. Its slots are made for pictures of at least
// kStoreWidth x kStoreHeight (a view maximized on a 4K screen): a view that
// grows beyond what a slot holds gets a larger store with a new process.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace liveview {

// A larger view shows no pictures rather than sharing a store without bound.
inline constexpr int kMaxSharedPictureSide = 16384;
inline constexpr int kStoreWidth = 3840;
inline constexpr int kStoreHeight = 2160;

class PictureStore {
 public:
  // Three slots a view may hold pictures in at once (the one shown, the one
  // waiting for its paint, the one being written), and a spare the process
  // writes into when all three are held; a picture from the spare is copied.
  static constexpr int kSlots = 4;
  static constexpr int kSpareSlot = kSlots - 1;

  ~PictureStore();
  PictureStore(const PictureStore&) = delete;
  PictureStore& operator=(const PictureStore&) = delete;

  // Bytes of a picture of that size in a slot; nothing for a size no view takes.
  static std::optional<std::size_t> BytesFor(int width, int height);

  // The program's side: a new store whose slots hold pictures of
  // width x height and of kStoreWidth x kStoreHeight, sealed and mapped for
  // reading; nullptr when the system refuses.
  static std::shared_ptr<PictureStore> Create(int width, int height);
  // The descriptor to hand to the decoder process (still the store's own).
  int fd() const { return fd_; }
  // Whether a slot holds a picture of that size.
  bool Holds(int width, int height) const;
  // The first byte of `slot`.
  const uint8_t* Slot(int slot) const;

  // The decoder process's side: maps a store it was handed for writing and
  // lets go of the descriptor; nullptr when it is none the program makes.
  static std::unique_ptr<PictureStore> Adopt(int fd);
  // The bytes a picture of width x height takes in `slot`; empty when the
  // slot is none of the store's or does not hold that size.
  std::span<uint8_t> Writable(int slot, int width, int height);

  std::size_t slotBytes() const { return slotBytes_; }

 private:
  PictureStore(int fd, void* memory, std::size_t slotBytes);
  int fd_;
  void* memory_;
  std::size_t slotBytes_;
};

}  // namespace liveview
