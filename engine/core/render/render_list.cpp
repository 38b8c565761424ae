#include "engine/core/render/render_list.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/mesh.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// How far an entry stops a blended mesh's scan: an entry of distance 0 stops every scan,
// one whose distance is not a number none.
float TailKey(float alpha) {
  if (alpha == 0) return kInfinity;
  return std::isnan(alpha) ? -kInfinity : alpha;
}

template <class Container, class Value>
void EraseValue(Container& c, const Value& v) {
  c.erase(std::remove(c.begin(), c.end(), v), c.end());
}

}  // namespace

void RenderList::Add(Mesh* mesh) {
  stale_ = true;
  const int o = mesh->order;
  const float a = mesh->alpha_order;
  if (o > 0) {
    AddPositive(mesh, o, a);
  } else if (o < 0) {
    negative_[o].push_back(mesh);
  } else if (a > 0) {
    AddBlended(mesh, a);
  } else {
    AddOpaque(mesh, a);  // also a distance that is not a number
  }
}

void RenderList::AddOpaque(Mesh* mesh, float alpha) {
  // The front of the tail is the first entry of order 0 or below.
  AddRecordAtFront(tail_.insert(tail_.begin(), TailEntry{mesh, TailKey(alpha)}));
}

void RenderList::AddRecordAtFront(Tail::iterator placed) {
  const float key = placed->key;
  if (!records_.empty()) {
    const float farthest = records_.begin()->first;
    if (key < farthest) return;  // something after it stops scans earlier
    if (key == kInfinity && farthest == kInfinity) return;
  }
  records_.emplace_hint(records_.begin(), key, placed);
}

void RenderList::RebuildRecords() {
  records_.clear();
  // From the end: an entry is a record when nothing after it stops scans later.
  float farthest_after = -kInfinity;
  for (auto it = tail_.end(); it != tail_.begin();) {
    --it;
    if (it->key < farthest_after) continue;
    if (it->key == kInfinity && farthest_after == kInfinity) continue;
    records_.emplace_hint(records_.begin(), it->key, it);
    farthest_after = it->key;
  }
}

void RenderList::AddPositive(Mesh* mesh, int order, float alpha) {
  positive_[order].push_front(Entry{mesh, alpha});
}

void RenderList::AddBlended(Mesh* mesh, float alpha) {
  // The first record nearer than this mesh; the one before it is the last entry from the
  // end of the tail that is not nearer, and every entry after that one is nearer.
  auto nearer = records_.upper_bound(alpha);
  if (nearer != records_.begin()) {
    const Tail::iterator stop = std::prev(nearer)->second;
    const Tail::iterator placed = tail_.insert(std::next(stop), TailEntry{mesh, alpha});
    records_.emplace_hint(nearer, alpha, placed);
    return;
  }
  // Nothing in the tail stops the scan: it runs on into the positive orders.
  PassPositives(alpha);
  AddRecordAtFront(tail_.insert(tail_.begin(), TailEntry{mesh, alpha}));
}

void RenderList::PassPositives(float alpha) {
  while (!positive_.empty()) {
    auto group = std::prev(positive_.end());
    const Entry e = group->second.back();
    // An opaque entry, or one at least as far, stops the scan.
    if (e.alpha == 0 || e.alpha >= alpha) return;
    group->second.pop_back();
    if (group->second.empty()) positive_.erase(group);
    AddRecordAtFront(tail_.insert(tail_.begin(), TailEntry{e.mesh, TailKey(e.alpha)}));
  }
}

void RenderList::Clear() {
  positive_.clear();
  tail_.clear();
  records_.clear();
  negative_.clear();
  flat_.clear();
  stale_ = false;
}

void RenderList::Remove(const Mesh* mesh) {
  for (auto it = positive_.begin(); it != positive_.end();) {
    std::erase_if(it->second, [mesh](const Entry& e) { return e.mesh == mesh; });
    it = it->second.empty() ? positive_.erase(it) : std::next(it);
  }
  const size_t before = tail_.size();
  tail_.remove_if([mesh](const TailEntry& e) { return e.mesh == mesh; });
  if (tail_.size() != before) RebuildRecords();
  for (auto it = negative_.begin(); it != negative_.end();) {
    EraseValue(it->second, mesh);
    it = it->second.empty() ? negative_.erase(it) : std::next(it);
  }
  stale_ = true;
}

const std::vector<Mesh*>& RenderList::Meshes() const {
  if (stale_) Flatten();
  return flat_;
}

void RenderList::Flatten() const {
  flat_.clear();
  for (const auto& [order, group] : positive_) {
    for (const Entry& e : group) flat_.push_back(e.mesh);
  }
  for (const TailEntry& e : tail_) flat_.push_back(e.mesh);
  for (const auto& [order, group] : negative_)
    flat_.insert(flat_.end(), group.begin(), group.end());
  stale_ = false;
}
