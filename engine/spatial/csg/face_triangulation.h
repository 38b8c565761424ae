// The cut of one mesh triangle along the other mesh's surface: a constrained triangulation of
// the triangle with the points and segments the other mesh puts in it. Every decision that
// makes the result valid is asked of the caller's exact predicates; approximate coordinates
// only choose among valid triangulations (shape) and shorten searches.
#pragma once

#include <utility>
#include <vector>

// The points of one face, known by number only: the caller answers every geometric question,
// exactly.
class FacePoints {
 public:
  virtual ~FacePoints() = default;
  // +1 when a, b, c turn counterclockwise, -1 clockwise, 0 when they lie on one line (also when
  // two of them are the same point). Exact and consistent: the sign of a determinant of exact
  // coordinates, so it flips with any odd permutation.
  virtual int Orient(int a, int b, int c) const = 0;
  // Exact lexicographic comparison of the points' 2D coordinates (u first, then v): -1, 0, +1.
  // Only 0 for the same point; with Orient it decides whether a point lies between two others on
  // their line.
  virtual int Compare(int a, int b) const = 0;
  // Approximate coordinates (double), only for choosing among valid triangulations (quality)
  // and for speeding up searches; never for validity. Either handedness: the corners' turn in
  // them is compared with Orient's.
  virtual void Approximate(int a, double& u, double& v) const = 0;
};

struct FaceTriangle {
  int v[3];             // counterclockwise (Orient(v0, v1, v2) == +1)
  bool constrained[3];  // edge k, from v[k] to v[(k + 1) % 3], is part of a segment
};

// Triangulates the triangle corners[0..2] (counterclockwise: Orient == +1) with every other
// point of `points` as a vertex and every segment of `segments` (pairs of point numbers, corners
// allowed) as a union of edges. Each given point lies in the closed triangle (inside, on an
// edge, never equal to a corner or another point). Segments lie in the closed triangle; they
// may share ends, overlap collinearly, run along the triangle's edges, and pass through other
// points (then they are split there); a segment of two equal ends is ignored. Segments that
// cross each other away from given points are a caller's error: then the later one is left
// out (and counted in *dropped when given), never a crash or a hang. The triangles cover the
// triangle exactly, every one has positive orientation (no degenerate triangle), and the
// union of all edges contains every point.
//
// Other caller's errors are survived the same way: corners given clockwise are taken in the
// other order; collinear corners give no triangles (and every segment counts as dropped); a
// point outside the triangle is left out, one at the place of a corner or of an earlier point
// stands for that vertex; a segment with an end that is no vertex is dropped and counted.
std::vector<FaceTriangle> TriangulateFace(const FacePoints& geometry, const int corners[3],
                                          const std::vector<int>& points,
                                          const std::vector<std::pair<int, int>>& segments,
                                          int* dropped = nullptr);
