#pragma once
// The last few results of a computation that depends on nothing but its inputs, each kept with the whole
// of those inputs: a result is found again only for inputs equal to the ones it was worked out from. A
// user comparing two programs recalls them in turn, and each recall then finds what the other one's
// replaced. Bounded: when all places are taken, the result used longest ago makes room, and its memory is
// reused for the next one. A place forgotten keeps its memory for the next result too.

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
      if (e.kept && e.key == key) {
        e.used = ++clock_;
        return &e.value;
      }
    return nullptr;
  }

  // The place of `key`'s result, to be written by the caller: the one it already has, else a free one,
  // else that of the result used longest ago (a free or replaced place with its memory, for the caller to
  // overwrite).
  Value& Keep(const Key& key) {
    Entry* place = nullptr;
    for (Entry& e : entries_)
      if (e.kept && e.key == key) place = &e;
    if (place == nullptr)
      for (Entry& e : entries_)
        if (!e.kept) {
          place = &e;
          break;
        }
    if (place == nullptr && entries_.size() < capacity_) place = &entries_.emplace_back();
    if (place == nullptr)
      for (Entry& e : entries_)
        if (place == nullptr || e.used < place->used) place = &e;
    place->key = key;
    place->kept = true;
    place->used = ++clock_;
    return place->value;
  }

  // Forgets every result; the places keep their memory for the next ones.
  void Clear() {
    for (Entry& e : entries_) e.kept = false;
  }
  // The results kept.
  std::size_t Size() const {
    std::size_t n = 0;
    for (const Entry& e : entries_) n += e.kept ? 1 : 0;
    return n;
  }
  std::size_t Capacity() const { return capacity_; }

 private:
  struct Entry {
    Key key{};
    Value value{};
    std::uint64_t used = 0;
    bool kept = false;  // false: a free place (never taken, or forgotten)
  };
  std::size_t capacity_;
  std::uint64_t clock_ = 0;
  std::vector<Entry> entries_;
};
