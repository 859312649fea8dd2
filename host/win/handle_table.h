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
// handles come and go. The slots and the line of freed ones take their whole room when the
// table is made, so that adding and removing records allocates nothing: a program that
// replaces its pen at every colour change must not cost an allocation a step.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kolra::win {

template <class T>
class HandleTable {
 public:
  static constexpr int kIndexBits = 10;
  static constexpr std::uint16_t kIndexMask = (1u << kIndexBits) - 1;
  // Index field 0 is left out so that no handle is 0.
  static constexpr std::size_t kCapacity = kIndexMask;
  static constexpr std::uint16_t kGenerations = 1u << (16 - kIndexBits);

  // Slot 0 stays empty, so that a handle's index field is its slot and handle 0 finds
  // nothing without a test of its own.
  HandleTable()
      : slots_(std::make_unique<Slot[]>(kCapacity + 1)),
        freed_(std::make_unique<std::uint16_t[]>(kCapacity)) {}
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;
  ~HandleTable() { clear(); }

  // The new record's handle, or 0 when every slot is taken.
  std::uint16_t add(std::unique_ptr<T> record) {
    std::size_t slot;
    if (used_ < kCapacity) {
      slot = ++used_;
      slots_[slot].handle = static_cast<std::uint16_t>(slot);  // generation 0
    } else if (freedCount_ > 0) {
      slot = freed_[freedFirst_];
      freedFirst_ = freedFirst_ + 1 == kCapacity ? 0 : freedFirst_ + 1;
      --freedCount_;
    } else {
      return 0;
    }
    // A slot in use or freed holds no record, so nothing is deleted here.
    slots_[slot].record = record.release();
    return slots_[slot].handle;
  }

  T* find(std::uint16_t handle) {
    const Slot& slot = slots_[handle & kIndexMask];
    return slot.record != nullptr && slot.handle == handle ? slot.record : nullptr;
  }
  const T* find(std::uint16_t handle) const { return const_cast<HandleTable*>(this)->find(handle); }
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
    if (find(handle) == nullptr) return nullptr;
    return takeFound(handle);
  }
  // take for a handle that find has just found.
  std::unique_ptr<T> takeFound(std::uint16_t handle) {
    const std::size_t index = handle & kIndexMask;
    Slot& slot = slots_[index];
    std::unique_ptr<T> record(slot.record);
    slot.record = nullptr;
    // The next generation of the slot: the handle it will issue when it is reused.
    const unsigned generation = (handle >> kIndexBits) + 1u;
    slot.handle = static_cast<std::uint16_t>((generation % kGenerations) << kIndexBits | index);
    // The ring holds at most kCapacity, so one subtraction wraps the end.
    const std::size_t end = freedFirst_ + freedCount_;
    freed_[end >= kCapacity ? end - kCapacity : end] = static_cast<std::uint16_t>(index);
    ++freedCount_;
    return record;
  }

  void clear() {
    for (std::size_t slot = 1; slot <= used_; ++slot)
      if (slots_[slot].record) remove(slots_[slot].handle);
  }

  // Counted when asked, which is seldom, so that adding and taking a record need not count.
  std::size_t size() const {
    std::size_t live = 0;
    forEach([&live](std::uint16_t, const T&) { ++live; });
    return live;
  }
  bool empty() const {
    return findIf([](const T&) { return true; }) == 0;
  }

  // Calls visit(handle, record) for every live record in slot order, which is the order of
  // creation until slots are reused. visit must not add or remove records.
  template <class Visit>
  void forEach(Visit&& visit) const {
    for (std::size_t slot = 1; slot <= used_; ++slot)
      if (slots_[slot].record) visit(slots_[slot].handle, *slots_[slot].record);
  }

  // The first live record in slot order for which test(record) holds, as its handle; or 0.
  template <class Test>
  std::uint16_t findIf(Test&& test) const {
    for (std::size_t slot = 1; slot <= used_; ++slot)
      if (slots_[slot].record && test(*slots_[slot].record)) return slots_[slot].handle;
    return 0;
  }

 private:
  // The record is owned by the table while it is in a slot (null in a freed one), so that
  // adding and taking records is a few loads and stores. A slot keeps the handle it issued
  // last, or once freed the one it will issue next.
  struct Slot {
    T* record = nullptr;
    std::uint16_t handle = 0;
  };

  std::unique_ptr<Slot[]> slots_;
  std::size_t used_ = 0;  // slots used so far, from slot 1
  // Freed slots in the order they were freed: a ring of freedCount_ from freedFirst_.
  std::unique_ptr<std::uint16_t[]> freed_;
  std::size_t freedFirst_ = 0;
  std::size_t freedCount_ = 0;
};

}  // namespace kolra::win
