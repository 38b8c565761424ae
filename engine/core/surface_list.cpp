/*
 * Lets meshes share one Block of surfaces through a shared_ptr; lists with a holder mesh register
 * in the block's holders, each remembering its slot, so the block can reach every holding mesh.
 * ShareFrom and Reset leave the old block before switching and join the new one.
 */
#include "engine/core/surface_list.h"

#include <algorithm>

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
  // A list not found at its recorded place is not in holders, so a second Leave does nothing.
  if (holder_index_ >= h.size() || h[holder_index_] != this) return;
  // The last holder takes this one's place.
  SurfaceList* last = h.back();
  // With holders A, B and C and B leaving from index 1, C moves to index 1, records it, and the
  // vector pops to A and C.
  h[holder_index_] = last;
  last->holder_index_ = holder_index_;
  h.pop_back();
}

Surface* SurfaceList::push_back(std::unique_ptr<Surface> surface) {
  // The surface records its block, so TakeOut can find the owning list from the surface alone.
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

std::unique_ptr<Surface> SurfaceList::TakeOut(Surface* surface) {
  Block* block = surface ? surface->list_ : nullptr;
  if (!block || block->holders.empty()) return nullptr;
  auto& all = block->surfaces;
  const auto it =
      std::find_if(all.begin(), all.end(), [&](const auto& s) { return s.get() == surface; });
  if (it == all.end()) return nullptr;
  // The position is taken before the erase, since each partner list is cut at that same position.
  const size_t index = static_cast<size_t>(it - all.begin());
  std::unique_ptr<Surface> taken = std::move(*it);
  all.erase(it);
  taken->list_ = nullptr;
  // Repeats hold the same list and may share one partner list too: each partner goes once.
  std::vector<Block*> partners_done;
  for (const SurfaceList* list : block->holders) {
    Mesh* mesh = list->holder_;
    Block* partners = mesh->anim_surf_list.block_.get();
    if (std::find(partners_done.begin(), partners_done.end(), partners) == partners_done.end()) {
      partners_done.push_back(partners);
      if (index < partners->surfaces.size())
        partners->surfaces.erase(partners->surfaces.begin() + index);
    }
    // Only a mesh whose count reaches past the removed position counts one fewer; max keeps a
    // negative count from converting to a huge size.
    if (static_cast<size_t>(std::max(mesh->no_surfs, 0)) > index) --mesh->no_surfs;
  }
  block->MarkStale();
  return taken;
}

void SurfaceList::Block::MarkStale() const {
  for (const SurfaceList* list : holders) {
    // Join registers only lists with a holder, so holder_ is never null here.
    list->holder_->reset_bounds = 1;
    list->holder_->reset_col_tree = 1;
  }
}
