// The surfaces of a mesh, owned by the list.
//
// A repeated mesh shares its source's list itself (and so every surface in it): the list and
// its surfaces live as long as one mesh still holds them, whichever is freed first. Every
// mesh that holds a list is marked stale (bounds and collision tree) when a surface in it
// changes its geometry.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class Mesh;
class Surface;

class SurfaceList {
 public:
  // Iterates by position, so appending during a walk never invalidates it (the walk stops
  // at the size end() was taken at).
  class iterator {
   public:
    iterator(const std::vector<std::unique_ptr<Surface>>* v, size_t i) : v_(v), i_(i) {}
    Surface* operator*() const { return (*v_)[i_].get(); }
    iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const iterator& o) const { return i_ != o.i_; }
    bool operator==(const iterator& o) const { return i_ == o.i_; }

   private:
    const std::vector<std::unique_ptr<Surface>>* v_;
    size_t i_;
  };

  // holder is the mesh marked stale when a surface of this list changes; null for none.
  explicit SurfaceList(Mesh* holder = nullptr);
  ~SurfaceList();
  SurfaceList(const SurfaceList&) = delete;
  SurfaceList& operator=(const SurfaceList&) = delete;

  // Takes ownership and returns the surface.
  Surface* push_back(std::unique_ptr<Surface> surface);
  int size() const { return static_cast<int>(block_->surfaces.size()); }
  bool empty() const { return block_->surfaces.empty(); }
  // 0-based; null out of range.
  Surface* at(int index) const;
  Surface* front() const { return at(0); }
  Surface* back() const { return at(size() - 1); }
  iterator begin() const { return iterator(&block_->surfaces, 0); }
  iterator end() const { return iterator(&block_->surfaces, block_->surfaces.size()); }

  // From now on this list is other's list, shared; this holder's old share is dropped.
  void ShareFrom(const SurfaceList& other);
  bool SharedWith(const SurfaceList& other) const { return block_ == other.block_; }
  // Drops this holder's share and starts an empty list of its own.
  void Reset();
  // Marks every mesh holding this list: bounds and collision tree are stale.
  void MarkStale() const;

  // Takes surface out of the surf_list that owns it and hands it over. Every mesh holding
  // that list also loses the animated partner at the same place and counts one surface
  // fewer, and its bounds and collision tree go stale. A surface in a list that no mesh holds
  // as its surf_list (an animated partner), or in none, is left where it is: null.
  static std::unique_ptr<Surface> TakeOut(Surface* surface);

 private:
  friend class Surface;
  struct Block {
    std::vector<std::unique_ptr<Surface>> surfaces;
    // The lists holding this block that have a holder, in no order; each knows its index,
    // so that leaving costs the same however many copies share one surface.
    std::vector<SurfaceList*> holders;
    void MarkStale() const;
  };
  void Join();
  void Leave();

  Mesh* holder_;
  std::shared_ptr<Block> block_;
  size_t holder_index_ = 0;  // this list's place in block_->holders, when it has a holder
};
