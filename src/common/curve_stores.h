#pragma once
// The memory that an editor's curve families live in. A set of curves is several megabytes; memory the
// process has not used before costs a page fault for every 4 KB page at its first touch, which added up
// to most of an editor's first opening. So each set is mapped with its pages in place at once (in huge
// pages where the system gives them), made once and reused for the whole run.
//
// An editor holds two sets: the current one, for the device or group it shows, and a second one that
// keeps the curves of the one it just left until they are in that one's cache file. Leaving swaps the
// two, so that the file can be written after the new device or group is on the screen.

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <utility>

#include "ui/services.h"

// Zeroed memory of `bytes` with its pages mapped; nullptr when the system refuses it.
void* AllocatePopulated(std::size_t bytes);
void FreePopulated(void* block, std::size_t bytes);

template <class Families>
class CurveStores {
 public:
  // The current set, made on first use.
  Families& Current() {
    if (!current_) current_ = Make();
    return *current_;
  }
  bool Allocated() const { return current_ != nullptr; }
  // Both sets made now, so that no opening pays for them.
  void Reserve() {
    Current();
    if (!other_) other_ = Make();
  }

  // Writes owner's curves to owner's file.
  using Save = std::function<void(int owner, const Families& curves)>;

  // The editor leaves `owner` (a device or group number): save is to write its curves to its file.
  // Without a poster that happens now; else the current curves are held back as owner's, the other set
  // becomes the current one, and the save runs once the windows have painted.
  void Leave(int owner, ui::EventPoster* events, Save save) {
    SaveHeld();
    if (events == nullptr) {
      save(owner, Current());
      return;
    }
    Reserve();
    std::swap(current_, other_);
    held_ = owner;
    heldSave_ = std::move(save);
    events->PostAfterPaint([this, alive = std::weak_ptr<const bool>(alive_)] {
      if (!alive.expired()) SaveHeld();
    });
  }
  // The current set, to be read from or written to owner's file: the curves held back as owner's go to
  // that file first, so that it is never read or written over before the curves left are in it. Every
  // load and save of a cache file takes its set here.
  Families& ForFile(int owner) {
    if (held_ >= 0 && held_ == owner) SaveHeld();
    return Current();
  }
  // The owner of the curves held back, -1 when none are.
  int HeldOwner() const { return held_; }
  // Forgets the curves held back (their file is deleted).
  void DropHeld() { held_ = -1; }

 private:
  struct Free {
    void operator()(Families* f) const {
      if (f == nullptr) return;
      f->~Families();
      FreePopulated(f, sizeof(Families));
    }
  };
  using Owned = std::unique_ptr<Families, Free>;
  static Owned Make() {
    void* block = AllocatePopulated(sizeof(Families));
    if (block == nullptr) throw std::bad_alloc();
    return Owned(new (block) Families());
  }

  // Saves the curves held back, if any.
  void SaveHeld() {
    if (held_ < 0) return;
    const int owner = held_;
    held_ = -1;
    heldSave_(owner, static_cast<const Families&>(*other_));
  }

  Owned current_;
  Owned other_;
  int held_ = -1;
  Save heldSave_;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};
