#pragma once
// The view paints the pictures of the confined decoder straight from the
// picture store the process wrote them into (picture_store.h): a picture
// handed on is lent, not copied, and the slot it lies in is not written
// again until the last copy of the picture is gone, on whatever thread that
// happens. A view holds two at most (the one shown, the one waiting for its
// paint), so the third lendable slot is always free for the next picture;
// a caller that holds more gets copies of the spare slot's pictures.

#include <array>
#include <atomic>
#include <memory>

#include <QImage>

#include "libs/liveview/shared/picture_store.h"

namespace liveview {

class PictureLending {
 public:
  explicit PictureLending(std::shared_ptr<const PictureStore> store);

  // A slot no lent picture lies in; the spare when every other one is held.
  int FreeSlot() const;
  // The picture of width x height in `slot`, lent until its last copy goes
  // (the store stays mapped until then); a copy when `slot` is the spare.
  QImage Lend(int slot, int width, int height);

 private:
  struct State {
    std::shared_ptr<const PictureStore> store;
    std::array<std::atomic<bool>, PictureStore::kSpareSlot> lent{};
  };
  std::shared_ptr<State> state_;
};

}  // namespace liveview
