// Whether two triangles meet: the interval-overlap test on the line where their planes cross,
// with a two-dimensional test for triangles that lie in one plane.
#pragma once

// 1 when triangle p0 p1 p2 and triangle q0 q1 q2 intersect (touching counts), else 0.
// Corners are x, y, z. Corners nearer than 1e-6 to the other triangle's plane count as lying
// in it, so two triangles that far apart and parallel are decided as coplanar.
int TriTriIntersect(const float p0[3], const float p1[3], const float p2[3], const float q0[3],
                    const float q1[3], const float q2[3]);

// The two-dimensional test of triangles v and u lying in one plane of normal n: 1 when an
// edge of one crosses an edge of the other or a corner of one lies inside the other.
int CoplanarTriTri(const double n[3], const double v[3][3], const double u[3][3]);
