// The drawing order of one camera pass.
//
// Meshes of positive order come first (highest first, a later one before earlier ones of
// the same order), then opaque meshes of order 0 (the one added last first), then blended
// meshes of order 0 (farthest first, equal distances in the order added), then negative
// orders (-1 before -2, equal orders in the order added). The order is exactly the one that
// inserting each mesh into a single list by a scan would give, including what that scan
// does with blended meshes of positive order: a blended mesh of order 0 that finds nothing
// of order 0 to stop at (no opaque mesh, no blended one at least as far) passes over the
// nearer blended meshes of positive order at the end of the positive run and goes in front
// of them. Every addition costs O(log n).
#pragma once

#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory_resource>
#include <vector>

class Mesh;

class RenderList {
 public:
  // Places the mesh by its order and alpha_order as they are now.
  void Add(Mesh* mesh);
  void Clear();
  // Takes every entry of mesh out (for meshes that end before the next pass).
  void Remove(const Mesh* mesh);
  // The meshes in drawing order.
  const std::vector<Mesh*>& Meshes() const;
  int size() const { return static_cast<int>(Meshes().size()); }
  bool empty() const { return Meshes().empty(); }

 private:
  struct Entry {
    Mesh* mesh;
    float alpha;
  };
  struct TailEntry {
    Mesh* mesh;
    float key;  // how far it stops a blended mesh's scan
  };
  using Tail = std::pmr::list<TailEntry>;

  void AddPositive(Mesh* mesh, int order, float alpha);
  void AddOpaque(Mesh* mesh, float alpha);
  void AddBlended(Mesh* mesh, float alpha);
  // Moves the blended positive-order meshes at the end of the positive run that a blended
  // mesh of alpha passes over to the front of the tail.
  void PassPositives(float alpha);
  void AddRecordAtFront(Tail::iterator placed);
  void RebuildRecords();
  void Flatten() const;

  // Tail and record nodes come from a pool that keeps them from pass to pass, so that a
  // pass allocates nothing per mesh once the lists have grown.
  std::pmr::unsynchronized_pool_resource pool_;

  // Positive orders, highest first; each group newest first.
  std::map<int, std::deque<Entry>, std::greater<int>> positive_;
  // The meshes of order 0 and the positive-order meshes that blended ones passed, in
  // drawing order: opaque meshes go to the front.
  Tail tail_{&pool_};
  // The tail entries that stop a blended mesh's scan at least as early as everything after
  // them, by how far they stop it (opaque: always), farthest first. A new blended mesh goes
  // right after the last of these that is not nearer; every entry after it is nearer.
  // Of several entries that stop every scan only the one nearest the end is kept: a scan
  // always meets it first.
  std::pmr::multimap<float, Tail::iterator, std::greater<float>> records_{&pool_};
  std::map<int, std::vector<Mesh*>, std::greater<int>> negative_;  // each group oldest first

  mutable std::vector<Mesh*> flat_;
  mutable bool stale_ = false;
};
