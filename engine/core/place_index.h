// Numbers the places of vertex positions for welding: a position within kTolerance on every
// axis of a place's first position belongs to that place. A hashed grid of cells finds the
// candidates, so a position costs about one lookup, not a search of an ordered tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PlaceIndex {
 public:
  static constexpr float kTolerance = 1e-6f;

  explicit PlaceIndex(size_t expected_positions);

  // The number of the place of (x, y, z): the earliest place near it, else a new one. Places
  // are numbered 0, 1, ... in the order they are made.
  int PlaceOf(float x, float y, float z);
  int Count() const { return static_cast<int>(first_.size()); }

 private:
  struct Key {
    int64_t x, y, z;
    bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  struct Position {
    float x, y, z;
  };

  static bool Near(const Position& a, const Position& b);
  static Key CellOf(const Position& p);
  size_t SlotOf(const Key& key) const;
  int EarliestNearIn(size_t slot, const Position& p, int found) const;
  int Add(const Position& p, const Key& key, size_t slot);
  void Grow();

  // Open addressing over cells, a power of two in size: each slot holds the newest place of
  // its cell, or -1 when empty; the cell is that of the place's first position.
  std::vector<int> slots_;
  size_t used_ = 0;
  std::vector<Position> first_;  // per place: its first position
  std::vector<int> next_;        // per place: the older place of the same cell, or -1
};
