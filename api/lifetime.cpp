/*
 * Ties API wrapper objects (TObject) to engine addresses and ends them when those addresses end. A
 * wrapper is attached once to an address, optionally tied to a holder entity, registered in a
 * FamilyMap under that address, and listed by weak reference in any number of mirrors. Kill undoes
 * all of these links in one pass. A FamilyMap keeps one registered wrapper per address, plus a
 * multimap of earlier wrappers for the same address that are still alive. KillAt and KillEndedAt
 * can therefore reach every wrapper of an address, not only the newest one.
 */
#include "api/lifetime.h"

#include <algorithm>

#include "api/class_state.h"
#include "api/mirror.h"

namespace api {

// The first address sticks, and later calls are ignored. A null holder leaves any holder already
// set in place.
void TObject::Attach(const void* address, Entity* holder) {
  if (address_) return;
  address_ = address;
  if (holder) {
    holder_ = EntityRef(holder);
    has_holder_ = true;
  }
}

// Unlike Attach, this replaces the holder, or clears the flag when holder is null.
void TObject::Rehold(Entity* holder) {
  holder_ = EntityRef(holder);
  has_holder_ = holder != nullptr;
}

namespace {

// Compares the owners, not the stored pointers, so a weak_ptr that has expired still matches
// another one taken from the same object.
bool Same(const std::weak_ptr<MirrorBase>& a, const std::weak_ptr<MirrorBase>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

// First it skips a mirror that is already listed. Then it reuses an expired slot among the two
// fixed ones. Failing that, it prunes the expired entries of the overflow list and appends.
// Example: both fixed slots live and one expired overflow entry give an overflow list of one, the
// new mirror.
void TObject::JoinedMirror(std::weak_ptr<MirrorBase> joined) {
  for (const std::weak_ptr<MirrorBase>& m : mirrors_) {
    if (Same(m, joined)) return;
  }
  for (const std::weak_ptr<MirrorBase>& m : more_mirrors_) {
    if (Same(m, joined)) return;
  }
  for (std::weak_ptr<MirrorBase>& m : mirrors_) {
    if (m.expired()) {
      m = std::move(joined);
      return;
    }
  }
  std::erase_if(more_mirrors_, [](const std::weak_ptr<MirrorBase>& m) { return m.expired(); });
  more_mirrors_.push_back(std::move(joined));
}

// Returns early once address_ is null, so a second Kill of the same wrapper does nothing.
void Kill(TObject& wrapper) {
  if (!wrapper.address_) return;
  // The maps and mirrors may hold the last reference.
  const std::shared_ptr<TObject> keep = wrapper.weak_from_this().lock();
  if (FamilyMap* family = wrapper.Family()) family->Drop(wrapper);
  // The mirror lists are moved out before any Remove runs, so the loops never walk the wrapper's
  // own lists.
  const std::weak_ptr<MirrorBase> first[2] = {std::move(wrapper.mirrors_[0]),
                                              std::move(wrapper.mirrors_[1])};
  const std::vector<std::weak_ptr<MirrorBase>> more = std::move(wrapper.more_mirrors_);
  // A moved-from vector is valid but its contents are unspecified; clear makes it empty.
  wrapper.more_mirrors_.clear();
  for (const auto* list : {&first[0], &first[1]}) {
    if (std::shared_ptr<MirrorBase> mirror = list->lock()) mirror->Remove(wrapper);
  }
  for (const std::weak_ptr<MirrorBase>& m : more) {
    if (std::shared_ptr<MirrorBase> mirror = m.lock()) mirror->Remove(wrapper);
  }
  // The address is cleared only after the family and the mirrors have used it to find the wrapper.
  wrapper.Unbind();
  wrapper.address_ = nullptr;
  wrapper.holder_.reset();
  Classes().ForgetEnded(wrapper);
}

// An empty slot, or one already holding this wrapper, simply takes it. Otherwise the newer wrapper
// wins the slot. The one it replaces is kept as replaced while Lives says so, and is killed now
// when it does not.
void FamilyMap::Insert(const std::shared_ptr<TObject>& wrapper) {
  std::shared_ptr<TObject>& slot = *registered_.TryEmplace(wrapper->Address()).first;
  if (!slot || slot == wrapper) {
    slot = wrapper;
    return;
  }
  const std::shared_ptr<TObject> before = std::move(slot);
  slot = wrapper;
  if (before->Lives()) {
    KeepReplaced(before);
  } else {
    Kill(*before);
  }
}

// Unregisters the address without ending its wrapper. The wrapper stays in replaced_, so a later
// KillAt of the same address still ends it.
void FamilyMap::Forget(const void* address) {
  std::shared_ptr<TObject>* found = registered_.Find(address);
  if (!found) return;
  const std::shared_ptr<TObject> wrapper = std::move(*found);
  registered_.Erase(address);
  if (wrapper) KeepReplaced(wrapper);
}

// Erases only when the registered wrapper is this one, so a replaced wrapper being killed leaves
// the newer registration in place.
void FamilyMap::Drop(const TObject& wrapper) {
  const std::shared_ptr<TObject>* found = registered_.Find(wrapper.Address());
  if (found && found->get() == &wrapper) registered_.Erase(wrapper.Address());
}

// Null addresses are ignored. The registered wrapper is taken out of the map before Kill, so
// Kill's Drop finds nothing left to erase.
void FamilyMap::KillAt(const void* address) {
  if (!address) return;
  if (std::shared_ptr<TObject>* found = registered_.Find(address)) {
    const std::shared_ptr<TObject> registered = std::move(*found);
    registered_.Erase(address);
    if (registered) Kill(*registered);
  }
  if (replaced_.empty()) return;
  auto [first, last] = replaced_.equal_range(address);
  // Replaced wrappers are locked and their entries erased before any Kill runs, so replaced_ is
  // never changed while it is being walked.
  std::vector<std::shared_ptr<TObject>> ending;
  for (auto it = first; it != last; ++it) {
    if (std::shared_ptr<TObject> w = it->second.lock()) ending.push_back(std::move(w));
  }
  replaced_.erase(address);
  for (const std::shared_ptr<TObject>& w : ending) Kill(*w);
}

// Ends only the wrappers for which Lives is false; live ones, and the replaced_ entries, stay.
void FamilyMap::KillEndedAt(const void* address) {
  std::vector<std::shared_ptr<TObject>> ending;
  if (std::shared_ptr<TObject> registered = Find(address); registered && !registered->Lives()) {
    ending.push_back(registered);
  }
  auto [first, last] = replaced_.equal_range(address);
  for (auto it = first; it != last; ++it) {
    std::shared_ptr<TObject> w = it->second.lock();
    if (w && !w->Lives()) ending.push_back(std::move(w));
  }
  for (const std::shared_ptr<TObject>& w : ending) Kill(*w);
}

// Example: with replaced_after_prune_ at 10, the next prune waits for 36 entries; with it at 0, it
// waits for 16.
void FamilyMap::KeepReplaced(const std::shared_ptr<TObject>& wrapper) {
  replaced_.emplace(wrapper->Address(), wrapper);
  // Replaced wrappers that nobody holds any more are dropped now and then, in linear time.
  if (replaced_.size() < 2 * replaced_after_prune_ + 16) return;
  std::erase_if(replaced_, [](const auto& entry) { return entry.second.expired(); });
  replaced_after_prune_ = replaced_.size();
}

}  // namespace api
