#include "engine/core/place_index.h"

#include <cmath>
#include <cstring>

namespace {

// Cells far wider than the tolerance: a position's neighbours then nearly always share its
// cell, and one lookup finds them.
constexpr double kCellsPerUnit = 1e4;
constexpr double kReach = PlaceIndex::kTolerance * 1.01 * kCellsPerUnit;  // in cells
// Past this a coordinate's cell number would not fit, and the float spacing there is far
// wider than the tolerance: such coordinates, and non-finite ones, only meet their equals.
constexpr double kGridReach = 1e12;
constexpr int64_t kExactBase = int64_t{1} << 62;

// The cell of a coordinate, and the cells a neighbour within the tolerance can lie in: its
// own, or also the next one down or up when it lies near a border.
struct AxisCells {
  int64_t own, lo, hi;
};

AxisCells CellsOf(float c) {
  if (!std::isfinite(c) || std::fabs(static_cast<double>(c)) >= kGridReach) {
    if (c == 0.0f) c = 0.0f;
    uint32_t bits = 0;
    std::memcpy(&bits, &c, sizeof bits);
    const int64_t exact = kExactBase + bits;
    return {exact, exact, exact};
  }
  const double scaled = static_cast<double>(c) * kCellsPerUnit;
  auto own = static_cast<int64_t>(scaled);
  if (static_cast<double>(own) > scaled) --own;  // the conversion rounds towards zero
  const double within = scaled - static_cast<double>(own);
  return {own, within < kReach ? own - 1 : own, within > 1 - kReach ? own + 1 : own};
}

uint64_t Mix(uint64_t h) {
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBull;
  return h ^ (h >> 31);
}

size_t Hash(int64_t x, int64_t y, int64_t z) {
  uint64_t h = Mix(static_cast<uint64_t>(x));
  h = Mix(h ^ static_cast<uint64_t>(y));
  return static_cast<size_t>(Mix(h ^ static_cast<uint64_t>(z)));
}

// Two values count as one when neither lies more than the tolerance below the other.
bool Less(float a, float b) { return a < b && b - a > PlaceIndex::kTolerance; }
bool Same(float a, float b) { return !Less(a, b) && !Less(b, a); }

}  // namespace

namespace {

// Slots are grown past this share in use, to keep probe runs short.
bool Crowded(size_t used, size_t slots) { return used * 4 > slots * 3; }

}  // namespace

PlaceIndex::PlaceIndex(size_t expected_positions) {
  size_t capacity = 16;
  while (Crowded(expected_positions, capacity)) capacity *= 2;
  slots_.assign(capacity, -1);
  first_.reserve(expected_positions);
  next_.reserve(expected_positions);
}

PlaceIndex::Key PlaceIndex::CellOf(const Position& p) {
  return Key{CellsOf(p.x).own, CellsOf(p.y).own, CellsOf(p.z).own};
}

bool PlaceIndex::Near(const Position& a, const Position& b) {
  return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}

// The slot of the cell, or the empty slot where it would go.
size_t PlaceIndex::SlotOf(const Key& key) const {
  const size_t mask = slots_.size() - 1;
  size_t i = Hash(key.x, key.y, key.z) & mask;
  while (slots_[i] >= 0 && !(CellOf(first_[static_cast<size_t>(slots_[i])]) == key)) {
    i = (i + 1) & mask;
  }
  return i;
}

int PlaceIndex::EarliestNearIn(size_t slot, const Position& p, int found) const {
  for (int place = slots_[slot]; place >= 0; place = next_[static_cast<size_t>(place)]) {
    if ((found < 0 || place < found) && Near(first_[static_cast<size_t>(place)], p)) found = place;
  }
  return found;
}

int PlaceIndex::PlaceOf(float x, float y, float z) {
  const Position p{x, y, z};
  const AxisCells cx = CellsOf(x), cy = CellsOf(y), cz = CellsOf(z);
  const Key own{cx.own, cy.own, cz.own};
  size_t slot = SlotOf(own);
  int found = EarliestNearIn(slot, p, -1);
  const bool one_cell = cx.lo == cx.hi && cy.lo == cy.hi && cz.lo == cz.hi;
  if (!one_cell) {
    for (int64_t i = cx.lo; i <= cx.hi; ++i) {
      for (int64_t j = cy.lo; j <= cy.hi; ++j) {
        for (int64_t k = cz.lo; k <= cz.hi; ++k) {
          const Key key{i, j, k};
          if (!(key == own)) found = EarliestNearIn(SlotOf(key), p, found);
        }
      }
    }
  }
  if (found >= 0) return found;
  return Add(p, own, slot);
}

int PlaceIndex::Add(const Position& p, const Key& key, size_t slot) {
  const int place = Count();
  first_.push_back(p);
  if (slots_[slot] < 0) {
    if (Crowded(used_ + 1, slots_.size())) {
      Grow();
      slot = SlotOf(key);
    }
    ++used_;
  }
  next_.push_back(slots_[slot]);
  slots_[slot] = place;
  return place;
}

void PlaceIndex::Grow() {
  std::vector<int> old(slots_.size() * 2, -1);
  old.swap(slots_);
  for (int head : old) {
    if (head >= 0) slots_[SlotOf(CellOf(first_[static_cast<size_t>(head)]))] = head;
  }
}
