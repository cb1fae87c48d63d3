#pragma once
// A control array: elements of one kind sharing a name, indexed by the numbers the form gives them, which
// may leave gaps (Timer1 holds only 35). Elements may sit in different containers. Wire() installs the
// handlers once for every element, present and future; each handler receives the element's Index.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ui {

class Control;
class Form;

template <class T>
class ControlArray {
 public:
  ControlArray(Form& form, std::string name) : form_(form), name_(std::move(name)) {}
  ControlArray(const ControlArray&) = delete;
  ControlArray& operator=(const ControlArray&) = delete;

  const std::string& Name() const { return name_; }

  // Creates element `index` (an existing one is returned as it is).
  T& Add(int index) {
    auto it = elements_.find(index);
    if (it != elements_.end()) return *it->second;
    auto made = std::make_unique<T>(form_, name_, index);
    T& ref = *made;
    elements_.emplace(index, std::move(made));
    for (const auto& wire : wiring_) wire(ref);
    return ref;
  }
  T& Add(int index, Control* container, int left, int top, int width, int height) {
    T& c = Add(index);
    c.Place(container, left, top, width, height);
    return c;
  }
  // Destroys element `index` (no effect when it does not exist).
  void Remove(int index) { elements_.erase(index); }

  bool Exists(int index) const { return elements_.count(index) != 0; }
  // The element; throws std::out_of_range when there is none at this index.
  T& operator[](int index) const {
    auto it = elements_.find(index);
    if (it == elements_.end()) throw std::out_of_range(name_ + "(" + std::to_string(index) + ") does not exist");
    return *it->second;
  }
  T* Find(int index) const {
    auto it = elements_.find(index);
    return it == elements_.end() ? nullptr : it->second.get();
  }
  int Count() const { return static_cast<int>(elements_.size()); }
  int LBound() const { return elements_.empty() ? 0 : elements_.begin()->first; }
  int UBound() const { return elements_.empty() ? -1 : elements_.rbegin()->first; }
  std::vector<int> Indexes() const {
    std::vector<int> out;
    for (const auto& [i, e] : elements_) out.push_back(i);
    return out;
  }
  // The elements in index order.
  std::vector<T*> Elements() const {
    std::vector<T*> out;
    for (const auto& [i, e] : elements_) out.push_back(e.get());
    return out;
  }
  void Wire(std::function<void(T&)> wiring) {
    for (const auto& [i, e] : elements_) wiring(*e);
    wiring_.push_back(std::move(wiring));
  }

 private:
  Form& form_;
  std::string name_;
  std::map<int, std::unique_ptr<T>> elements_;
  std::vector<std::function<void(T&)>> wiring_;
};

}  // namespace ui
