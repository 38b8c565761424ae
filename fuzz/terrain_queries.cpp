// Drives a terrain, a geosphere and an octree with arbitrary arguments: sample writes and
// reads at any grid point, ground heights at any world point (not finite ones included),
// map pixels, octree insertions at any level and point, and collision windows along any
// line. The sanitizers report any read or write outside the arrays.
//
// Bytes: the terrain's size byte (1..64), its samples, the geosphere's width byte (8..71),
// the octree's half extents, then a list of operations, each an opcode byte and its
// arguments (32-bit integers and raw floats).
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/spatial/geosphere.h"
#include "engine/spatial/octree.h"
#include "engine/spatial/sweep_state.h"
#include "engine/spatial/terrain.h"

namespace {

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool More() const { return pos_ < size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  int32_t Int() {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(Byte()) << (8 * i);
    int32_t v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  float Float() {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(Byte()) << (8 * i);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  Vector Point() {
    const float x = Float(), y = Float();
    return {x, y, Float()};
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

struct Scene {
  Terrain* terrain;
  Geosphere* geosphere;
  OcTree* octree;
  std::vector<EntityRef> blocks;  // placed ones leave the scene tree
};

void Sweep(Terrain* t, Reader& in) {
  const Vector from = in.Point(), to = in.Point();
  const float r = in.Float();
  const float ry = in.Float();
  t->TreeCheck(SweepState(to, from, {r, ry, r}));
}

void Step(Scene& s, Reader& in) {
  switch (in.Byte() % 9) {
    case 0: {
      const int x = in.Int(), z = in.Int();
      s.terrain->ModifyTerrain(x, z, in.Float());
      break;
    }
    case 1: {
      const int x = in.Int(), z = in.Int();
      s.terrain->TerrainHeight(x, z);
      break;
    }
    case 2: {
      const Vector p = in.Point();
      s.terrain->TerrainY(p.x, p.y, p.z);
      break;
    }
    case 3: s.terrain->UpdateNormals(); break;
    case 4: Sweep(s.terrain, in); break;
    case 5: {
      const int x = in.Int(), z = in.Int();
      s.geosphere->ModifyGeosphere(x, z, in.Float());
      break;
    }
    case 6: Sweep(s.geosphere, in); break;
    case 7: {
      const int level = in.Byte() % 24 - 2;
      const Vector p = in.Point();
      const float near_distance = in.Float(), far_distance = in.Float();
      if (in.Byte() & 1) {
        Mesh* block = Mesh::CreateCube();
        s.blocks.emplace_back(block);
        s.octree->OctreeBlock(block, level, p.x, p.y, p.z, near_distance, far_distance);
      } else {
        s.octree->OctreeMesh(Mesh::CreateCube(), level, p.x, p.y, p.z, near_distance, far_distance);
      }
      break;
    }
    default: Sweep(s.octree, in); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  Scene s{};
  const int grid = in.Byte() % 64 + 1;
  s.terrain = Terrain::CreateTerrain(grid);
  for (float& h : s.terrain->height) h = in.Byte() / 255.0f;
  s.geosphere = Geosphere::CreateGeosphere(in.Byte() % 64 + Geosphere::kMinWidth);
  const float w = in.Byte() + 1.0f, h = in.Byte() + 1.0f, d = in.Byte() + 1.0f;
  s.octree = OcTree::CreateOcTree(w, h, d);
  for (int ops = 0; ops < 64 && in.More(); ++ops) Step(s, in);
  OcTree::HideShownMeshes();
  Global::ClearWorld(1, 1, 1);
  // Blocks placed in the octree are their owner's to free.
  for (const EntityRef& b : s.blocks) {
    if (Entity* e = b.get()) e->FreeEntity();
  }
  return 0;
}
