// Closing the seams of a constructive solid geometry result. Cutting a piece along a plane
// puts corners on the edges of neighbours that the plane did not cut, and the two meshes' cuts
// put corners along their common curve at different places; a triangle with another's corner
// inside one of its edges leaves a crack there however close the corner is.
#pragma once

class Mesh;

// Splits every triangle of mesh that has a corner of another triangle within tolerance of the
// inside of one of its edges, so that it has that corner too: afterwards triangles meet
// corner to corner. The new triangles keep their triangle's facing, normal and texture
// coordinates (interpolated), in the same surface or, when that cannot address more vertices,
// a further one painted alike. Returns how many triangles it split.
int CSGCloseSeams(Mesh& mesh, double tolerance);
