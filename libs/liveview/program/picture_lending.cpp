#include "libs/liveview/program/picture_lending.h"

#include "libs/liveview/confined/picture_scaler.h"

namespace liveview {
namespace {

// What a lent picture keeps: the lending's state, and its slot.
struct Loan {
  std::shared_ptr<void> state;
  std::atomic<bool>* lent;
};

void GiveBack(void* info) {
  auto* loan = static_cast<Loan*>(info);
  // The paint that read the slot is done before the process may write it again.
  loan->lent->store(false, std::memory_order_release);
  delete loan;
}

}  // namespace

PictureLending::PictureLending(std::shared_ptr<const PictureStore> store) : state_(std::make_shared<State>()) {
  state_->store = std::move(store);
}

int PictureLending::FreeSlot() const {
  for (int slot = 0; slot < PictureStore::kSpareSlot; ++slot)
    if (!state_->lent[static_cast<std::size_t>(slot)].load(std::memory_order_acquire)) return slot;
  return PictureStore::kSpareSlot;
}

QImage PictureLending::Lend(int slot, int width, int height) {
  const uchar* bits = state_->store->Slot(slot);
  const auto stride = PictureScaler::RowBytes(width);
  // BGRA bytes in memory, read-only: a write to the picture copies it first.
  if (slot == PictureStore::kSpareSlot) return QImage(bits, width, height, stride, QImage::Format_RGB32).copy();
  std::atomic<bool>& lent = state_->lent[static_cast<std::size_t>(slot)];
  lent.store(true, std::memory_order_relaxed);
  auto* loan = new Loan{state_, &lent};
  QImage picture(bits, width, height, stride, QImage::Format_RGB32, &GiveBack, loan);
  if (picture.isNull()) GiveBack(loan);
  return picture;
}

}  // namespace liveview
