// One CSG operation over the pieces in the engine-wide list: their exact geometry, where the
// two meshes' surfaces meet, the pieces each triangle is cut into there, and where each piece
// lies against the other mesh.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/spatial/csg/arrangement.h"
#include "engine/spatial/csg/exact_geometry.h"

class Mesh;

namespace csg {

class RayTargets;

enum class Place {
  kOutside,
  kInside,
  kSameFacing,   // in a face of the other mesh that faces the same way
  kOtherFacing,  // in a face of the other mesh that faces the other way
  kFold,         // one of two opposite pieces in a face of the other mesh: kept by none
};

class Operation {
 public:
  // The operation of the live pieces in the list, made from them on first use: those of
  // `first` against all others. It lasts until CSGTriangle::Clear.
  static Operation& Of(const Mesh* first);
  static void End();

  // Replaces mesh's pieces that the other surface reaches by the pieces it cuts them into, and
  // drops those of no area; returns how many it cut. Pieces already cut are left alone.
  int Split(const Mesh* mesh);
  // Where each piece of the list that belongs to mesh lies, by list position (kOutside for
  // the others). Pieces the other surface does not separate share their place, decided once by
  // a ray.
  std::vector<Place> Places(const Mesh* mesh) const;

 private:
  explicit Operation(const Mesh* first);

  int ColourOf(const Mesh* mesh) const { return mesh == first_ ? 0 : 1; }
  void CancelFolds(std::vector<int>& mesh_of) const;
  const std::array<float, 3>& RoundedPoint(int point);
  Place PlaceOfPatch(size_t piece, const RayTargets& targets) const;
  void MarkFolds(const std::vector<size_t>& mine, std::vector<Place>& places) const;

  const Mesh* first_;
  std::unique_ptr<ExactGeometry> geometry_;
  std::unique_ptr<Arrangement> arrangement_;
  std::vector<std::array<float, 3>> rounded_;  // per point, filled when first asked
  std::vector<bool> has_rounded_;
};

}  // namespace csg
