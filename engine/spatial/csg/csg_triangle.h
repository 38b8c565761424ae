// The pieces of constructive solid geometry: the triangles of two meshes in world space, and
// the pieces each is cut into where the other mesh's surface crosses it.
//
// All live pieces sit in one engine-wide list, emptied after an operation. The operations
// never run concurrently.
#pragma once

#include <deque>
#include <vector>

class Mesh;
class Surface;

// A corner with everything its vertex carries, so that a corner a cut makes gets each value
// interpolated from the triangle it lies in.
struct CSGCorner {
  float x, y, z;                 // world API coordinates
  float u, v;                    // texture coordinate set 0
  float u1 = 0, v1 = 0;          // texture coordinate set 1
  float nx = 0, ny = 0, nz = 0;  // the vertex normal in world space; 0 where the mesh has none
  float red = 1, green = 1, blue = 1, alpha = 1;  // as the surface stores them, 0..1
  int vertex = -1;  // the vertex of the piece's surface this corner is; -1 for one a cut made
};

// The values but the position (left 0) at barycentric coordinates l of the three corners,
// each interpolated linearly; a corner made so is no vertex.
CSGCorner CSGInterpolate(const CSGCorner c[3], const double l[3]);
// Whether two corners at one place carry the same values, to the rounding of interpolation.
bool CSGSameValues(const CSGCorner& a, const CSGCorner& b);

class CSGTriangle {
 public:
  Mesh* owner = nullptr;       // the world copy whose triangle this is
  Surface* surface = nullptr;  // the surface of owner the piece belongs to
  CSGCorner p[3] = {};
  float normal[3] = {};  // of the mesh triangle the piece lies in: normalise((p1 - p0) x (p2 - p1))
  float d = 0;           // the plane is normal . X + d = 0
  int generation = 0;    // 0 for a mesh's own triangle, 1 for a piece cut from one
  // In an operation's exact geometry: the corners' points and the triangle the piece lies in;
  // -1 before the pieces are split.
  int point[3] = {-1, -1, -1};
  int source = -1;
  bool alive = true;  // false once split or dropped (until the list is compacted)

  static std::deque<CSGTriangle> list;
  static int count;  // live pieces
  static void Compact();
  // Empties the list and ends the operation whose geometry its pieces were split in.
  static void Clear();
};

// Appends a piece to the list unless a corner is not finite; returns it, or null. A piece is
// kept however thin or small: the operation decides exactly, and drops only triangles of no
// area at all.
CSGTriangle* NewCSGTriangle(Mesh* owner, Surface* surface, const CSGCorner corners[3],
                            int generation);

// Appends the triangle of the three corners to target, which moves on to a further surface of
// mesh painted like `like` once it cannot address three more vertices. A corner that is a
// vertex of like's with a normal is that vertex, added once per target (`added` holds where,
// by like's vertex number); any other corner is a vertex of its own, its normal turned to unit
// length, or the given plane normal where it has none.
void CSGAddTriangle(Mesh* mesh, const Surface& like, Surface*& target, const CSGCorner c[3],
                    const float normal[3], std::vector<int>& added);
