// Neighbours of shadow triangles: two triangles are neighbours across an edge when the edge
// runs between the same two places in opposite directions. Places are compared as positions
// (float equality of all three coordinates), not by vertex index, so edges pair across
// surfaces.
#pragma once

#include <vector>

struct ShadowTriangle;

// Fills edge_tri of every record (which must all be -1) with the neighbour across each edge.
// The pairs are those of the plain search that takes the records i < j in order, for each
// record j its edges 0, 1, 2 and for each of those record i's edges 0, 1, 2, pairing the
// first two free edges that match; found through a table of directed edges in linear time.
void PairShadowEdges(std::vector<ShadowTriangle>& records);
