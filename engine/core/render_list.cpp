#include "engine/core/render_list.h"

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
  const Tail::iterator placed = tail_.insert(tail_.begin(), mesh);
  const float key = TailKey(alpha);
  if (records_.empty() || key >= records_.begin()->first) {
    records_.emplace_hint(records_.begin(), key, placed);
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
    const Tail::iterator placed = tail_.insert(std::next(stop), mesh);
    records_.emplace_hint(nearer, alpha, placed);
    return;
  }
  // Nothing in the tail stops the scan: it runs on into the positive orders.
  PassPositives(alpha);
  const Tail::iterator placed = tail_.insert(tail_.begin(), mesh);
  records_.emplace_hint(records_.begin(), alpha, placed);
}

void RenderList::PassPositives(float alpha) {
  float farthest_after = records_.empty() ? -kInfinity : records_.begin()->first;
  while (!positive_.empty()) {
    auto group = std::prev(positive_.end());
    const Entry e = group->second.back();
    // An opaque entry, or one at least as far, stops the scan.
    if (e.alpha == 0 || e.alpha >= alpha) return;
    group->second.pop_back();
    if (group->second.empty()) positive_.erase(group);
    const Tail::iterator placed = tail_.insert(tail_.begin(), e.mesh);
    const float key = TailKey(e.alpha);
    if (key >= farthest_after) {
      records_.emplace_hint(records_.begin(), key, placed);
      farthest_after = key;
    }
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
  std::erase_if(records_, [mesh](const auto& r) { return *r.second == mesh; });
  tail_.remove(const_cast<Mesh*>(mesh));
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
  flat_.insert(flat_.end(), tail_.begin(), tail_.end());
  for (const auto& [order, group] : negative_) flat_.insert(flat_.end(), group.begin(), group.end());
  stale_ = false;
}
