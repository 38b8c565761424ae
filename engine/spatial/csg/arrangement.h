// Where two meshes' surfaces meet, and each triangle cut along it. Every triangle of one mesh
// is intersected with every triangle of the other whose box it reaches; what they share (a
// segment, a point, or for triangles in one plane the outline of their overlap) becomes
// segments and points in both, and each triangle so marked is triangulated with them. The
// points of the common curve are shared by number between the two meshes, so that the pieces
// of both meet corner to corner.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/spatial/csg/exact_geometry.h"
#include "engine/spatial/csg/face_triangulation.h"
#include "engine/spatial/triangle_box_tree.h"

namespace csg {

class Arrangement {
 public:
  // mesh_of[t] (0 or 1) for every triangle of the geometry, -1 for those left out. A triangle
  // of three corners on one line meets nothing, but is cut at the points its neighbours have
  // on its edges, so that the surface stays closed through it.
  //
  // Triangles that the other surface reaches, that share an edge and a plane, face the same
  // way and that may_join allows (one surface, one texture mapping) are cut as one face: the
  // edges between them go, and with them the points where the other surface crossed those
  // edges, so that a face cut again and again gains only the points of each new cut. Their
  // triangulation is of the face inside the triangle `enclosing[axis]` (three vertices
  // counterclockwise seen along that axis, beyond every other point).
  Arrangement(ExactGeometry& geometry, std::vector<int> mesh_of,
              std::function<bool(int, int)> may_join,
              const std::array<std::array<int, 3>, 3>& enclosing);

  // The pieces a triangle is cut into, counterclockwise as the triangle turns; the triangle
  // itself when the other surface does not reach it. A face cut as one gives all its pieces
  // for its first triangle and none for the others.
  std::vector<FaceTriangle> Pieces(int triangle) const;
  // Whether the segment between two points of the pieces lies in the other mesh's surface.
  bool OnOtherSurface(int p, int q) const;
  // Triangles of the other mesh in the same plane as the triangle and overlapping it.
  const std::vector<int>& Coplanar(int triangle) const;
  int mesh_of(int triangle) const { return mesh_of_[static_cast<size_t>(triangle)]; }
  // The triangles of a mesh that have a plane, and a tree of their boxes by their place there.
  const std::vector<int>& Faces(int mesh) const { return faces_[mesh]; }
  const TriangleBoxTree& FaceTree(int mesh) const { return *trees_[mesh]; }
  // Crossing segments a triangulation had to leave out: none for meshes whose own triangles
  // do not cross each other.
  int dropped() const { return dropped_; }

 private:
  struct Segment {
    int from, to;
    PlaneRef plane;  // with the triangle's own plane, it holds the segment's line
  };
  struct Cut {
    std::vector<int> points;  // in the triangle, its corners left out
    std::vector<Segment> segments;
    std::vector<int> coplanar;
    std::vector<FaceTriangle> pieces;
    bool in_face = false;  // cut as part of a face whose first triangle has the pieces
  };

  // The first triangle of the same plane: points made with a plane are named by it, so that a
  // line crossing two triangles of one face makes one point.
  void FindPlanes();
  PlaneRef PlaneOf(int triangle) const {
    return PlaneRef{plane_of_[static_cast<size_t>(triangle)], -1, -1};
  }
  Cut& CutOf(int triangle);
  void AddPoint(int triangle, int point);
  void AddSegment(int triangle, int from, int to, const PlaneRef& plane);
  void Intersect(int t, int s);
  void IntersectAcross(int t, int s, const int side_t[3], const int side_s[3]);
  void IntersectInPlane(int t, int s);
  // The part of edge (from, to) of one triangle inside the other, coplanar triangle; -1s when
  // it lies outside.
  void ClipEdge(int from, int to, int inside, int axis, int& start, int& end);
  // The ends of where the triangle meets the other's plane, given its corners' sides.
  int PointsOnPlane(int triangle, const int side[3], int other, int out[2]);
  void AddCrossings();
  void ShareCrossing(int triangle, int point);
  // Cut triangles joined into faces: each names the first triangle of its face.
  void FormFaces();
  bool OnFaceBoundary(int triangle, int a, int b) const;
  // Where the other surface's segments pass straight through a point that no face's boundary
  // holds and no corner of either mesh is, the two segments become one, in both meshes.
  void JoinSegments();
  void Triangulate();
  void TriangulateOne(int triangle);
  void TriangulateJoined(const std::vector<int>& members);
  void CutFlat();
  // The points of pieces of triangles other than `triangle` along its edge a b, a and b left
  // out.
  std::vector<int> PointsAlong(int triangle, int a, int b);
  void EnsureEdges();

  ExactGeometry& g_;
  std::vector<int> mesh_of_;
  std::vector<bool> flat_;  // corners on one line
  std::vector<int> plane_of_;
  std::function<bool(int, int)> may_join_;
  std::array<std::array<int, 3>, 3> enclosing_;
  std::vector<int> face_of_;  // per triangle, the first triangle of its face
  std::vector<int> faces_[2];
  std::unique_ptr<TriangleBoxTree> trees_[2];
  std::vector<int> cut_index_;  // per triangle, into cuts_; -1 while nothing reaches it
  std::vector<Cut> cuts_;
  std::unordered_set<uint64_t> on_other_;                 // edges, as KeyOf
  std::unordered_map<uint64_t, std::vector<int>> edges_;  // triangles by edge, made when needed
  int dropped_ = 0;
};

}  // namespace csg
