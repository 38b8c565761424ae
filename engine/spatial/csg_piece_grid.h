// A sparse grid over the boxes of one mesh's CSG pieces, so that splitting finds the pieces
// a splitter can reach without walking all of them.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class CSGTriangle;

class CSGPieceGrid {
 public:
  // Cells of about the given size (a typical piece's) over lo..hi.
  CSGPieceGrid(const float lo[3], const float hi[3], double cell);

  // Pieces go in by ascending list position.
  void Insert(int index, const CSGTriangle& piece);
  // The pieces inserted whose cells the box of t reaches, as list positions in ascending
  // order without repeats (a superset of those whose boxes overlap t's).
  void Query(const CSGTriangle& t, std::vector<int>& out);

 private:
  static constexpr int kMaxResolution = 1024;
  static constexpr int64_t kMaxCellsPerPiece = 512;

  struct Range {
    int lo[3], hi[3];
    int64_t Cells() const;
  };
  bool CellRange(const float lo[3], const float hi[3], Range& r) const;
  static uint64_t Key(int x, int y, int z);
  // Adds a piece to a query's answer unless the query has it already.
  void Take(int index, std::vector<int>& out);
  void InListOrder(std::vector<int>& out) const;

  double origin_[3] = {};
  double cell_ = 1;
  int resolution_[3] = {1, 1, 1};
  std::unordered_map<uint64_t, std::vector<int>> cells_;
  std::vector<int> large_;  // pieces spanning too many cells: checked by every query
  std::vector<int> all_;    // every piece: the answer to queries that reach most of them
  // Per list position, the last query that found the piece.
  std::vector<uint32_t> seen_;
  uint32_t stamp_ = 0;
};
