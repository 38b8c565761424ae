#include "engine/spatial/csg_piece_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/spatial/csg_triangle.h"

CSGPieceGrid::CSGPieceGrid(const float lo[3], const float hi[3], double cell) {
  double extent = 0;
  for (int a = 0; a < 3; ++a) {
    origin_[a] = lo[a];
    extent = std::max(extent, double(hi[a]) - lo[a]);
  }
  if (!std::isfinite(extent) || extent <= 0) extent = 1;
  // A cell the size of a typical piece keeps a piece in a few cells and a few pieces in a
  // cell.
  const double least = extent / kMaxResolution;
  cell_ = std::isfinite(cell) && cell > least ? cell : least;
  for (int a = 0; a < 3; ++a) {
    const double cells = std::ceil((double(hi[a]) - lo[a]) / cell_);
    resolution_[a] = static_cast<int>(std::clamp(cells, 1.0, double(kMaxResolution)));
  }
}

int64_t CSGPieceGrid::Range::Cells() const {
  int64_t n = 1;
  for (int a = 0; a < 3; ++a) n *= hi[a] - lo[a] + 1;
  return n;
}

// Clamped to the grid, so that a box reaching past it still finds the border cells; false
// when the box lies wholly outside or is not a number.
bool CSGPieceGrid::CellRange(const float lo[3], const float hi[3], Range& r) const {
  for (int a = 0; a < 3; ++a) {
    const double l = (lo[a] - origin_[a]) / cell_, h = (hi[a] - origin_[a]) / cell_;
    if (!(h >= 0 && l < resolution_[a])) return false;
    const double top = resolution_[a] - 1;
    r.lo[a] = static_cast<int>(std::clamp(std::floor(l), 0.0, top));
    r.hi[a] = static_cast<int>(std::clamp(std::floor(h), 0.0, top));
  }
  return true;
}

uint64_t CSGPieceGrid::Key(int x, int y, int z) {
  return (uint64_t(x) << 40) | (uint64_t(y) << 20) | uint64_t(z);
}

void CSGPieceGrid::Insert(int index, const CSGTriangle& piece) {
  all_.push_back(index);
  if (seen_.size() <= static_cast<size_t>(index)) seen_.resize(static_cast<size_t>(index) + 1, 0);
  Range r;
  if (!CellRange(piece.lo, piece.hi, r)) return;
  if (r.Cells() > kMaxCellsPerPiece) {
    large_.push_back(index);
    return;
  }
  for (int x = r.lo[0]; x <= r.hi[0]; ++x) {
    for (int y = r.lo[1]; y <= r.hi[1]; ++y) {
      for (int z = r.lo[2]; z <= r.hi[2]; ++z) cells_[Key(x, y, z)].push_back(index);
    }
  }
}

void CSGPieceGrid::Query(const CSGTriangle& t, std::vector<int>& out) {
  out.clear();
  if (++stamp_ == 0) {  // the marks wrapped: none of them is of this query
    std::fill(seen_.begin(), seen_.end(), 0);
    stamp_ = 1;
  }
  Range r;
  if (CellRange(t.lo, t.hi, r)) {
    if (r.Cells() > int64_t(cells_.size())) {
      out = all_;  // walking the cells would cost more than walking the pieces
      return;
    }
    for (int x = r.lo[0]; x <= r.hi[0]; ++x) {
      for (int y = r.lo[1]; y <= r.hi[1]; ++y) {
        for (int z = r.lo[2]; z <= r.hi[2]; ++z) {
          const auto it = cells_.find(Key(x, y, z));
          if (it == cells_.end()) continue;
          for (const int i : it->second) Take(i, out);
        }
      }
    }
  }
  for (const int i : large_) Take(i, out);
  InListOrder(out);
}

void CSGPieceGrid::Take(int index, std::vector<int>& out) {
  uint32_t& mark = seen_[static_cast<size_t>(index)];
  if (mark == stamp_) return;
  mark = stamp_;
  out.push_back(index);
}

// Sorting costs n log n; walking the marks costs the span of list positions they reach,
// which is less when a query finds most of the pieces in its span.
void CSGPieceGrid::InListOrder(std::vector<int>& out) const {
  if (out.size() < 2) return;
  const auto [lo, hi] = std::minmax_element(out.begin(), out.end());
  const size_t first = static_cast<size_t>(*lo), last = static_cast<size_t>(*hi);
  if (last - first >= out.size() * std::bit_width(out.size())) {
    std::sort(out.begin(), out.end());
    return;
  }
  out.clear();
  for (size_t i = first; i <= last; ++i) {
    if (seen_[i] == stamp_) out.push_back(static_cast<int>(i));
  }
}
