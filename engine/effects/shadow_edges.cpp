#include "engine/effects/shadow_edges.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "engine/effects/shadow_object.h"

namespace {

// A directed edge by the positions of its ends.
struct EdgeKey {
  float from[3];
  float to[3];
};

bool operator==(const EdgeKey& a, const EdgeKey& b) {
  for (int k = 0; k < 3; ++k) {
    if (a.from[k] != b.from[k] || a.to[k] != b.to[k]) return false;
  }
  return true;
}

// Equal floats hash alike: -0 and +0 compare equal, so they share one pattern.
uint32_t Bits(float f) {
  if (f == 0) f = 0;
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

struct EdgeHash {
  size_t operator()(const EdgeKey& e) const {
    uint64_t h = 1469598103934665603ull;
    for (int k = 0; k < 3; ++k) {
      h = (h ^ Bits(e.from[k])) * 1099511628211ull;
      h = (h ^ Bits(e.to[k])) * 1099511628211ull;
    }
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

struct PlaceKey {
  float p[3];
};

bool operator==(const PlaceKey& a, const PlaceKey& b) {
  return a.p[0] == b.p[0] && a.p[1] == b.p[1] && a.p[2] == b.p[2];
}

struct PlaceHash {
  size_t operator()(const PlaceKey& k) const {
    uint64_t h = 1469598103934665603ull;
    for (float f : k.p) h = (h ^ Bits(f)) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

// A corner that equals nothing (a NaN coordinate) makes an edge that never pairs.
bool Comparable(const float p[3]) {
  return !std::isnan(p[0]) && !std::isnan(p[1]) && !std::isnan(p[2]);
}

// Edge k runs from corner k to corner k + 1 (edge 2 from corner 2 back to corner 0).
bool Edge(const ShadowTriangle& t, int k, bool reversed, EdgeKey& key) {
  const float* a = t.local_pos[k];
  const float* b = t.local_pos[(k + 1) % 3];
  if (!Comparable(a) || !Comparable(b)) return false;
  if (reversed) std::swap(a, b);
  std::memcpy(key.from, a, sizeof key.from);
  std::memcpy(key.to, b, sizeof key.to);
  return true;
}

// Every edge with the same direction and ends, in record order then edge order (entry
// e = 3 * record + edge), chained through next; cursor is the first entry that may still
// pair with a later record.
struct Chain {
  int head = -1;
  int tail = -1;
  int cursor = -1;
};

class EdgeTable {
 public:
  explicit EdgeTable(const std::vector<ShadowTriangle>& records) : next_(records.size() * 3, -1) {
    chain_of_.reserve(records.size() * 3);
    for (size_t r = 0; r < records.size(); ++r) {
      for (int k = 0; k < 3; ++k) {
        EdgeKey key;
        if (Edge(records[r], k, false, key)) Append(key, static_cast<int>(r * 3 + k));
      }
    }
  }

  // The first entry after record i whose edge slot is still free, among the edges equal to
  // key; -1 when none. Entries passed over are of no use to any later record either.
  int TakeFirstFree(const EdgeKey& key, int i, const std::vector<ShadowTriangle>& records) {
    const auto found = chain_of_.find(key);
    if (found == chain_of_.end()) return -1;
    Chain& c = chains_[found->second];
    int e = c.cursor;
    while (e != -1 && (e / 3 <= i || records[e / 3].edge_tri[e % 3] != -1)) e = next_[e];
    c.cursor = e == -1 ? -1 : next_[e];
    return e;
  }

 private:
  void Append(const EdgeKey& key, int entry) {
    const auto [it, fresh] = chain_of_.try_emplace(key, static_cast<int>(chains_.size()));
    if (fresh) chains_.emplace_back();
    Chain& c = chains_[it->second];
    if (c.tail == -1) {
      c.head = c.cursor = entry;
    } else {
      next_[c.tail] = entry;
    }
    c.tail = entry;
  }

  std::unordered_map<EdgeKey, int, EdgeHash> chain_of_;
  std::vector<Chain> chains_;
  std::vector<int> next_;
};

}  // namespace

// For record i, the plain search meets the later records' free edges that run against one
// of its own in record order; each such edge takes the lowest free edge of i it matches.
// Edges of i with different ends never compete, so each of i's free edges, in order, takes
// the first free matching edge after i.
void PairShadowEdges(std::vector<ShadowTriangle>& records) {
  EdgeTable table(records);
  const int n = static_cast<int>(records.size());
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) {
      ShadowTriangle& r = records[i];
      if (r.edge_tri[k] != -1) continue;
      EdgeKey against;
      if (!Edge(r, k, true, against)) continue;
      const int e = table.TakeFirstFree(against, i, records);
      if (e == -1) continue;
      r.edge_tri[k] = e / 3;
      records[e / 3].edge_tri[e % 3] = i;
    }
  }
}

int NumberPlaces(const std::vector<ShadowTriangle>& records, std::vector<int>& corner_place) {
  std::unordered_map<PlaceKey, int, PlaceHash> place_of;
  place_of.reserve(records.size() * 3);
  corner_place.assign(records.size() * 3, 0);
  int count = 0;
  for (size_t r = 0; r < records.size(); ++r) {
    for (int k = 0; k < 3; ++k) {
      const float* p = records[r].local_pos[k];
      int& place = corner_place[r * 3 + k];
      if (!Comparable(p)) {
        place = count++;  // equal to nothing, not even itself
        continue;
      }
      const auto [it, fresh] = place_of.try_emplace(PlaceKey{{p[0], p[1], p[2]}}, count);
      if (fresh) ++count;
      place = it->second;
    }
  }
  return count;
}
