// Places and neighbours of shadow triangles. Corners are compared as positions (float
// equality of all three coordinates), not by vertex index, so that they match across
// surfaces; two triangles are neighbours across an edge when the edge runs between the same
// two places in opposite directions.
#pragma once

#include <vector>

struct ShadowTriangle;

// Fills edge_tri of every record (which must all be -1) with the neighbour across each edge.
// The pairs are those of the plain search that takes the records i < j in order, for each
// record j its edges 0, 1, 2 and for each of those record i's edges 0, 1, 2, pairing the
// first two free edges that match; found through a table of directed edges in linear time.
void PairShadowEdges(std::vector<ShadowTriangle>& records);

// Numbers the corners of the records (three per record, in order) by place: equal positions
// share a number, counted from 0 in order of first appearance. Returns how many there are.
int NumberPlaces(const std::vector<ShadowTriangle>& records, std::vector<int>& corner_place);
