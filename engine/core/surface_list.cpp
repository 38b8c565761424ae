#include "engine/core/surface_list.h"

#include <algorithm>

#include "engine/core/mesh.h"
#include "engine/core/surface.h"

SurfaceList::SurfaceList(Mesh* holder) : holder_(holder), block_(std::make_shared<Block>()) {
  Join();
}

SurfaceList::~SurfaceList() { Leave(); }

void SurfaceList::Join() {
  if (holder_) block_->holders.push_back(holder_);
}

void SurfaceList::Leave() {
  if (!holder_) return;
  auto& h = block_->holders;
  auto it = std::find(h.begin(), h.end(), holder_);
  if (it != h.end()) h.erase(it);
}

Surface* SurfaceList::push_back(std::unique_ptr<Surface> surface) {
  surface->list_ = block_.get();
  block_->surfaces.push_back(std::move(surface));
  return block_->surfaces.back().get();
}

Surface* SurfaceList::at(int index) const {
  if (index < 0 || index >= size()) return nullptr;
  return block_->surfaces[index].get();
}

void SurfaceList::ShareFrom(const SurfaceList& other) {
  if (block_ == other.block_) return;
  Leave();
  block_ = other.block_;
  Join();
}

void SurfaceList::Reset() {
  Leave();
  block_ = std::make_shared<Block>();
  Join();
}

void SurfaceList::MarkStale() const { block_->MarkStale(); }

void SurfaceList::Block::MarkStale() const {
  for (Mesh* m : holders) {
    m->reset_bounds = 1;
    m->reset_col_tree = 1;
  }
}
