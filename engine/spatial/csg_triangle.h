// The pieces of constructive solid geometry: triangles of two meshes in world space, split
// along each other's planes until no piece of one crosses a piece of the other.
//
// All live pieces sit in one engine-wide list, emptied after each half of an operation. The
// operations never run concurrently.
#pragma once

#include <deque>

class Mesh;
class Surface;

struct CSGCorner {
  // World API coordinates. They stay in double precision until a result is built: later cuts
  // are reckoned from the corners of earlier ones, and where a plane runs nearly along an
  // edge the rounding of a float corner moves the crossing many times over, so that the two
  // meshes' cuts would put one point of their common curve at different places.
  double x, y, z;
  float u, v;  // texture coordinate set 0
};

class CSGTriangle {
 public:
  Mesh* owner = nullptr;       // the world copy whose triangle this is
  Surface* surface = nullptr;  // the surface of owner the piece belongs to
  CSGCorner p[3] = {};
  float normal[3] = {};  // normalise((p1 - p0) x (p2 - p1))
  float d = 0;           // the plane is normal . X + d = 0
  // normal and d before rounding to floats, which cuts and sides are reckoned with, as the
  // corners are.
  double plane[4] = {};
  int generation = 0;  // the splitting piece that made it in the current pass; 0 from a mesh
  float lo[3] = {}, hi[3] = {};  // the box, each extent raised to at least kMinSize
  bool alive = true;             // false once split (until the list is compacted)

  // Tolerances for meshes of about unit size. An operation measures them in units of scale,
  // the size of the meshes it combines (1 outside an operation), so that the same shapes
  // split and classify alike at any size.
  static constexpr float kMinSize = 0.01f;
  // Corners of a result this close count as one, and a corner this close to another
  // triangle's edge lies on it, at unit size: where the cuts of the two meshes put corners
  // for one point of their common curve, slanting planes set them this far apart.
  static constexpr double kSeamWidth = 1e-5;
  static double scale;
  static double MinSize() { return kMinSize * scale; }
  static double SeamWidth() { return kSeamWidth * scale; }
  // How far from a plane a point may lie and still count as lying in it, when the points and
  // the plane reach coordinates of the given magnitude: rounding, not a size.
  static double OnPlane(double magnitude);

  // The engine-wide piece list in order; a split piece stays in its slot, not alive, until
  // Compact, so that positions in the list stay valid during a pass.
  static std::deque<CSGTriangle> list;
  static int count;  // live pieces
  static void Compact();
  static void Clear();

  // Whether piece's edges cross other's plane. With do_split, piece is cut along that plane
  // into pieces of the given generation appended to the list (the piece itself is left for
  // the caller to remove). 1 when some edge crosses, else 0.
  static int Split(const CSGTriangle& piece, const CSGTriangle& other, int do_split,
                   int generation);
  // Whether other's plane has corners of piece on both sides, each beyond rounding. A plane
  // that only touches piece (at a corner, or along an edge) leaves nothing to cut.
  static bool Separates(const CSGTriangle& other, const CSGTriangle& piece);
  // Whether the two pieces meet along a segment of some length where their planes cross:
  // pieces that only touch at a corner, as neighbours do, do not. Planes too near parallel
  // for their line to be trusted count as meeting.
  static bool MeetInASegment(const CSGTriangle& a, const CSGTriangle& b);
  // Touching boxes overlap.
  static bool BoxesOverlap(const CSGTriangle& a, const CSGTriangle& b);
};

// Appends a piece to the list unless it is not finite or thinner across its longest edge than
// SeamWidth (a crack, which a result's seams close over). Any other piece is kept however
// thin or small, a mesh's own triangle or one cut from another alike: dropping it would leave
// a hole. generation is 0 for a mesh's own triangle. Returns the piece, or null when rejected.
CSGTriangle* NewCSGTriangle(Mesh* owner, Surface* surface, const CSGCorner corners[3],
                            int generation);

// Thinner across its longest edge than SeamWidth.
bool CSGIsCrack(const CSGCorner c[3]);

// Where segment p q crosses plane's plane, into x (texture coordinates interpolated by
// distance along the segment); true when it crosses within the segment, ends included.
bool CSGSegmentPlane(const CSGCorner& p, const CSGCorner& q, const CSGTriangle& plane,
                     CSGCorner& x);

// Appends the triangle of the three corners, each a vertex of its own with the given normal, to
// target, which moves on to a further surface of mesh painted like `like` once it cannot
// address three more vertices.
void CSGAddTriangle(Mesh* mesh, const Surface& like, Surface*& target, const CSGCorner c[3],
                    const float normal[3]);
