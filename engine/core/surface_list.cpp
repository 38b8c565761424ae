#include "engine/core/surface_list.h"

#include "engine/core/mesh.h"
#include "engine/core/surface.h"

SurfaceList::SurfaceList(Mesh* holder) : holder_(holder), block_(std::make_shared<Block>()) {
  Join();
}

SurfaceList::~SurfaceList() { Leave(); }

void SurfaceList::Join() {
  if (!holder_) return;
  holder_index_ = block_->holders.size();
  block_->holders.push_back(this);
}

void SurfaceList::Leave() {
  if (!holder_) return;
  auto& h = block_->holders;
  if (holder_index_ >= h.size() || h[holder_index_] != this) return;
  // The last holder takes this one's place.
  SurfaceList* last = h.back();
  h[holder_index_] = last;
  last->holder_index_ = holder_index_;
  h.pop_back();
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
  for (const SurfaceList* list : holders) {
    list->holder_->reset_bounds = 1;
    list->holder_->reset_col_tree = 1;
  }
}
