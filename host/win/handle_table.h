#pragma once

// The records behind one kind of handle. A handle is 16 bits, as the platform's are: the low
// kIndexBits say which slot holds the record and the rest is that slot's generation, which
// changes each time the slot is reused. Finding a record is one index and one comparison,
// however many records there are; a handle whose record was deleted, or that this table
// never issued, finds nothing, and 0 is never issued.
//
// Slots are used fresh until all kCapacity have been; after that the slot freed longest ago
// is reused first, so a handle's number comes back only after every slot has gone round all
// its generations. Records live on the heap, so a record found stays where it is while other
// handles come and go. The slots and the line of freed ones take their whole room at the
// first record, so that adding and removing records allocates nothing after that: a
// program that replaces its pen at every colour change must not cost an allocation a step.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace kolra::win {

template <class T>
class HandleTable {
 public:
  static constexpr int kIndexBits = 10;
  static constexpr std::uint16_t kIndexMask = (1u << kIndexBits) - 1;
  // Index field 0 is left out so that no handle is 0.
  static constexpr std::size_t kCapacity = kIndexMask;
  static constexpr std::uint16_t kGenerations = 1u << (16 - kIndexBits);

  // The new record's handle, or 0 when every slot is taken.
  std::uint16_t add(std::unique_ptr<T> record) {
    if (slots_.capacity() < kCapacity) {
      slots_.reserve(kCapacity);
      freed_.resize(kCapacity);
    }
    std::size_t slot;
    if (slots_.size() < kCapacity) {
      slot = slots_.size();
      slots_.emplace_back();
    } else if (freedCount_ > 0) {
      slot = freed_[freedFirst_];
      freedFirst_ = freedFirst_ + 1 == kCapacity ? 0 : freedFirst_ + 1;
      --freedCount_;
    } else {
      return 0;
    }
    slots_[slot].record = std::move(record);
    ++live_;
    return handleOf(slot);
  }

  T* find(std::uint16_t handle) {
    Slot* slot = slotOf(handle);
    return slot ? slot->record.get() : nullptr;
  }
  const T* find(std::uint16_t handle) const {
    const Slot* slot = const_cast<HandleTable*>(this)->slotOf(handle);
    return slot ? slot->record.get() : nullptr;
  }
  bool contains(std::uint16_t handle) const { return find(handle) != nullptr; }

  // Deletes the record; its handle finds nothing from now on. False for a handle that finds
  // nothing already.
  bool remove(std::uint16_t handle) {
    // The record goes after the slot is free, so that its destructor sees a consistent table.
    return take(handle) != nullptr;
  }

  // As remove, but hands the record over instead of deleting it, so that its storage can
  // serve a new record.
  std::unique_ptr<T> take(std::uint16_t handle) {
    Slot* slot = slotOf(handle);
    if (slot == nullptr) return nullptr;
    std::unique_ptr<T> record = std::move(slot->record);
    slot->generation = static_cast<std::uint16_t>((slot->generation + 1) % kGenerations);
    // The ring holds at most kCapacity, so one subtraction wraps the end.
    const std::size_t end = freedFirst_ + freedCount_;
    freed_[end >= kCapacity ? end - kCapacity : end] =
        static_cast<std::size_t>(slot - slots_.data());
    ++freedCount_;
    --live_;
    return record;
  }

  void clear() {
    for (std::size_t slot = 0; slot < slots_.size(); ++slot)
      if (slots_[slot].record) remove(handleOf(slot));
  }

  std::size_t size() const { return live_; }
  bool empty() const { return live_ == 0; }

  // Calls visit(handle, record) for every live record in slot order, which is the order of
  // creation until slots are reused. visit must not add or remove records.
  template <class Visit>
  void forEach(Visit&& visit) const {
    for (std::size_t slot = 0; slot < slots_.size(); ++slot)
      if (slots_[slot].record) visit(handleOf(slot), *slots_[slot].record);
  }

  // The first live record in slot order for which test(record) holds, as its handle; or 0.
  template <class Test>
  std::uint16_t findIf(Test&& test) const {
    for (std::size_t slot = 0; slot < slots_.size(); ++slot)
      if (slots_[slot].record && test(*slots_[slot].record)) return handleOf(slot);
    return 0;
  }

 private:
  struct Slot {
    std::unique_ptr<T> record;
    std::uint16_t generation = 0;
  };

  std::uint16_t handleOf(std::size_t slot) const {
    return static_cast<std::uint16_t>(slots_[slot].generation << kIndexBits | (slot + 1));
  }

  Slot* slotOf(std::uint16_t handle) {
    const std::size_t index = handle & kIndexMask;
    if (index == 0 || index > slots_.size()) return nullptr;
    Slot& slot = slots_[index - 1];
    if (!slot.record || slot.generation != handle >> kIndexBits) return nullptr;
    return &slot;
  }

  std::vector<Slot> slots_;
  // Freed slots in the order they were freed: a ring of freedCount_ from freedFirst_.
  std::vector<std::size_t> freed_;
  std::size_t freedFirst_ = 0;
  std::size_t freedCount_ = 0;
  std::size_t live_ = 0;
};

}  // namespace kolra::win
