#pragma once
// The last few results of a computation that depends on nothing but its inputs, each kept with the whole
// of those inputs: a result is found again only for inputs equal to the ones it was worked out from. A
// user comparing two programs recalls them in turn, and each recall then finds what the other one's
// replaced. Bounded: when all places are taken, the result used longest ago makes room, and its memory is
// reused for the next one.

#include <cstddef>
#include <cstdint>
#include <vector>

template <class Key, class Value>
class RecentResults {
 public:
  // At least one place; the places are made as they are first taken.
  explicit RecentResults(std::size_t capacity) : capacity_(capacity > 0 ? capacity : 1) { entries_.reserve(capacity_); }

  // The result kept for `key`, or nullptr.
  const Value* Find(const Key& key) {
    for (Entry& e : entries_)
      if (e.key == key) {
        e.used = ++clock_;
        return &e.value;
      }
    return nullptr;
  }

  // The place of `key`'s result, to be written by the caller: the one it already has, else a free one,
  // else that of the result used longest ago (with that result's memory, for the caller to overwrite).
  Value& Keep(const Key& key) {
    Entry* place = nullptr;
    for (Entry& e : entries_)
      if (e.key == key) place = &e;
    if (place == nullptr && entries_.size() < capacity_) place = &entries_.emplace_back();
    if (place == nullptr)
      for (Entry& e : entries_)
        if (place == nullptr || e.used < place->used) place = &e;
    place->key = key;
    place->used = ++clock_;
    return place->value;
  }

  // Forgets every result (their memory too).
  void Clear() { entries_.clear(); }
  std::size_t Size() const { return entries_.size(); }
  std::size_t Capacity() const { return capacity_; }

 private:
  struct Entry {
    Key key{};
    Value value{};
    std::uint64_t used = 0;
  };
  std::size_t capacity_;
  std::uint64_t clock_ = 0;
  std::vector<Entry> entries_;
};
