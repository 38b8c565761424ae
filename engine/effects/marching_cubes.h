// The marching-cubes tables: for each of the 256 ways the eight corners of a cube can lie
// below or above a threshold, the edges the surface crosses and the triangles it makes.
//
// Table vertices: 0 (0,0,0), 1 (1,0,0), 2 (1,1,0), 3 (0,1,0), 4 (0,0,1), 5 (1,0,1),
// 6 (1,1,1), 7 (0,1,1); bit v of a case is set when vertex v lies below. Edges 0..11 join
// 0-1, 1-2, 2-3, 3-0, 4-5, 5-6, 6-7, 7-4, 0-4, 1-5, 2-6, 3-7.
//
// The triangles are traced around the cube's faces, so the surfaces of neighbouring cubes
// always meet: on a face whose diagonal corners alone lie below, those corners are cut off
// one by one in every case, whichever cube the face is seen from. Triangles wind so that
// their right-hand normal in table coordinates points towards the side below.
#pragma once

namespace marching_cubes {

constexpr int kMaxTriangles = 12;

extern const int kEdgeVertices[12][2];

struct Case {
  int edges = 0;                        // bit e set when edge e is crossed
  int triangles = 0;                    // number of triangles
  int corners[kMaxTriangles * 3] = {};  // edge numbers, three per triangle
};

// The 256 cases, built on first use.
const Case* Cases();

}  // namespace marching_cubes
