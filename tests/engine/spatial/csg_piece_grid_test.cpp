#include "engine/spatial/csg_piece_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/spatial/csg_triangle.h"

namespace {

CSGTriangle& PieceAt(float x, float width) {
  const CSGCorner c[3] = {{x, 0, 0, 0, 0}, {x + width, 0, 0, 1, 0}, {x, 0.5f, 0, 0, 1}};
  return *NewCSGTriangle(nullptr, nullptr, c, 1);
}

// Sixty pieces in a row, whose places along it are shuffled against their list positions.
// A query answers list positions in ascending order, each once, and every piece whose box
// meets the query's among them: found among a few (sorted) or among most (walked in order).
TEST(CSGPieceGrid, QueriesAnswerListPositionsInOrderOnce) {
  constexpr int kPieces = 60;
  for (int i = 0; i < kPieces; ++i) PieceAt(static_cast<float>((i * 37) % kPieces), 0.5f);
  const float lo[3] = {-0.01f, -0.01f, -0.01f}, hi[3] = {kPieces + 0.5f, 0.51f, 0.01f};
  CSGPieceGrid grid(lo, hi, 0.5);
  for (int i = 0; i < kPieces; ++i) grid.Insert(i, CSGTriangle::list[static_cast<size_t>(i)]);
  struct Query {
    std::string what;
    float from, width;
  };
  const Query queries[] = {{"a few pieces", 10, 2}, {"most pieces", 0, 50}};
  for (const Query& q : queries) {
    SCOPED_TRACE(q.what);
    const CSGTriangle& t = PieceAt(q.from, q.width);
    std::vector<int> found;
    grid.Query(t, found);
    EXPECT_TRUE(std::adjacent_find(found.begin(), found.end(),
                                   [](int a, int b) { return a >= b; }) == found.end());
    int meeting = 0;
    for (int i = 0; i < kPieces; ++i) {
      if (!CSGTriangle::BoxesOverlap(CSGTriangle::list[static_cast<size_t>(i)], t)) continue;
      ++meeting;
      EXPECT_TRUE(std::binary_search(found.begin(), found.end(), i)) << i;
    }
    EXPECT_GT(meeting, 2);
  }
  CSGTriangle::Clear();
}

}  // namespace
