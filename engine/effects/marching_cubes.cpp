#include "engine/effects/marching_cubes.h"

#include <array>

namespace marching_cubes {

const int kEdgeVertices[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                  {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

namespace {

// Each face's corners in counter-clockwise order seen from outside the cube.
constexpr int kFaces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                              {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};

int EdgeOf(int a, int b) {
  for (int e = 0; e < 12; ++e) {
    const int* v = kEdgeVertices[e];
    if ((v[0] == a && v[1] == b) || (v[0] == b && v[1] == a)) return e;
  }
  return -1;
}

bool Below(int index, int vertex) { return (index >> vertex) & 1; }

// Walking each face counter-clockwise, the surface leaves the region below where an edge
// runs from a corner below to one above, and comes back in where the walk last entered
// that region. next[e] is the edge the surface goes on to from edge e.
void TraceFaces(int index, std::array<int, 12>& next) {
  next.fill(-1);
  for (const auto& face : kFaces) {
    for (int i = 0; i < 4; ++i) {
      const int a = face[i], b = face[(i + 1) % 4];
      if (!Below(index, a) || Below(index, b)) continue;
      int m = (i + 3) % 4;
      while (Below(index, face[m])) m = (m + 3) % 4;
      next[EdgeOf(a, b)] = EdgeOf(face[m], face[(m + 1) % 4]);
    }
  }
}

Case BuildCase(int index) {
  Case c;
  for (int e = 0; e < 12; ++e) {
    if (Below(index, kEdgeVertices[e][0]) != Below(index, kEdgeVertices[e][1])) c.edges |= 1 << e;
  }
  std::array<int, 12> next;
  TraceFaces(index, next);
  bool used[12] = {};
  for (int start = 0; start < 12; ++start) {
    if (next[start] < 0 || used[start]) continue;
    int loop[12];
    int n = 0;
    for (int e = start; !used[e]; e = next[e]) {
      used[e] = true;
      loop[n++] = e;
    }
    // A fan over the loop.
    for (int k = 1; k + 1 < n; ++k) {
      int* t = &c.corners[c.triangles * 3];
      t[0] = loop[0], t[1] = loop[k], t[2] = loop[k + 1];
      ++c.triangles;
    }
  }
  return c;
}

}  // namespace

const Case* Cases() {
  static const std::array<Case, 256> cases = [] {
    std::array<Case, 256> out;
    for (int i = 0; i < 256; ++i) out[i] = BuildCase(i);
    return out;
  }();
  return cases.data();
}

}  // namespace marching_cubes
