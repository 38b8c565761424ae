// Mirrors: framework lists of wrappers that stand for engine lists, each with its cursor (how
// many engine elements it has taken over). A mirror lists each engine object at most once and
// never a wrapper that has ended; a wrapper leaves every mirror it is in when it ends.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "api/address_map.h"
#include "api/wrapper.h"
#include "framework/list.h"

namespace api {

class MirrorBase : public std::enable_shared_from_this<MirrorBase> {
 public:
  virtual ~MirrorBase() = default;
  // Takes the wrapper's entry out; the cursor drops by one for it, never below 0.
  virtual void Remove(const TObject& wrapper) = 0;

  int32_t cursor = 0;
};

template <class T>
class Mirror final : public MirrorBase {
 public:
  framework::List<T> list;

  // Whether an entry stands for the object at address.
  bool Holds(const void* address) const {
    const Entry* entry = entries_.Find(address);
    return entry && entry->link.InList();
  }

  // Appends a wrapper that lives, unless its object is listed already; true when it did.
  bool Add(const std::shared_ptr<T>& wrapper) {
    if (!wrapper || !wrapper->Lives()) return false;
    auto [entry, made] = entries_.TryEmplace(wrapper->Address());
    if (!made && entry->link.InList()) return false;
    *entry = Entry{list.Append(wrapper), wrapper.get()};
    static_cast<TObject&>(*wrapper).JoinedMirror(weak_from_this());
    return true;
  }

  void Remove(const TObject& wrapper) override {
    Entry* entry = entries_.Find(wrapper.Address());
    if (!entry || entry->wrapper != &wrapper) return;
    if (entry->link.InList()) {
      list.RemoveLink(entry->link);
      if (cursor > 0) --cursor;
    }
    entries_.Erase(wrapper.Address());
  }

  // Empties the list; the cursor starts again at 0.
  void Clear() {
    list.Clear();
    entries_.Clear();
    cursor = 0;
  }

 private:
  struct Entry {
    typename framework::List<T>::Link link;
    const TObject* wrapper = nullptr;
  };
  AddressMap<Entry> entries_;
};

// A mirror made on first use: most entities have no children and most meshes no bones.
template <class T>
const std::shared_ptr<Mirror<T>>& MadeOnUse(std::shared_ptr<Mirror<T>>& mirror) {
  if (!mirror) mirror = std::make_shared<Mirror<T>>();
  return mirror;
}

// A new wrapper's place in a class mirror: the cursor takes over the engine's newest element
// (when the engine list has one), and the wrapper is appended when its object is in that list.
template <class T>
void Join(Mirror<T>& mirror, const std::shared_ptr<T>& wrapper, int engine_size, bool listed) {
  if (engine_size > 0 && mirror.cursor < INT32_MAX) ++mirror.cursor;
  if (listed) mirror.Add(wrapper);
}

// Names a list by its identity, whatever its element type: for the operations that choose
// what to do by the list they are given.
class ListRef {
 public:
  template <class T>
  ListRef(framework::List<T>& list)  // NOLINT: implicit, so that any list can be passed
      : id_(&list), clear_([](void* l) { static_cast<framework::List<T>*>(l)->Clear(); }) {}

  template <class T>
  bool Names(const std::shared_ptr<Mirror<T>>& mirror) const {
    return mirror && id_ == &mirror->list;
  }
  // Empties the list itself (a mirror's cursor stays as it is).
  void Clear() const { clear_(id_); }

 private:
  void* id_;
  void (*clear_)(void*);
};

}  // namespace api
