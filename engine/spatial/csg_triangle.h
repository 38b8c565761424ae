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
  float x, y, z;  // world API coordinates
  float u, v;     // texture coordinate set 0
};

class CSGTriangle {
 public:
  Mesh* owner = nullptr;       // the world copy whose triangle this is
  Surface* surface = nullptr;  // the surface of owner the piece belongs to
  CSGCorner p[3] = {};
  float normal[3] = {};  // normalise((p1 - p0) x (p2 - p1))
  float d = 0;           // the plane is normal . X + d = 0
  int generation = 0;    // the splitting piece that made it in the current pass; 0 from a mesh
  float lo[3] = {}, hi[3] = {};  // the box, each extent raised to at least kMinSize
  bool alive = true;             // false once split (until the list is compacted)

  static constexpr float kMinSize = 0.01f;
  // Below this twice the area of a triangle is its determinant against a ray along its
  // normal, and rays miss it.
  static constexpr double kMinTwiceArea = 1e-5;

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

// Appends a piece to the list unless it is not finite or, for a piece cut from another
// (generation above 0), too small (an edge, or its height over p0 p1, below kMinSize). A
// mesh's own triangle (generation 0) is kept however small, so that cutting nothing off a
// mesh leaves no holes in it, unless twice its area is below kMinTwiceArea: the rays that
// decide what is inside could not find it. Returns the piece, or null when rejected.
CSGTriangle* NewCSGTriangle(Mesh* owner, Surface* surface, const CSGCorner corners[3],
                            int generation);

// Where segment p q crosses plane's plane, into x (texture coordinates interpolated by
// distance along the segment); true when it crosses within the segment, ends included.
bool CSGSegmentPlane(const CSGCorner& p, const CSGCorner& q, const CSGTriangle& plane,
                     CSGCorner& x);
