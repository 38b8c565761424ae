// The two CSG fuzz cases, shared by the fuzz targets and the test that replays what they found.
//
// Soups: bytes become two meshes of up to 24 arbitrary triangles each; the triangle test, the
// mesh intersection test and an operation run on them, and must finish.
//
// Solids: bytes become two closed primitives (a cube, sphere, cylinder or
// cone of a few segments), each placed, turned and scaled (mirrored too) in coarse steps, so
// that faces often share planes, edges and corners; the check runs the three operations and
// reports what went wrong: a corner that is not finite, a result that is not closed, or
// volumes that do not share out (a - b and a & b make a; a | b and a & b make a and b).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/mesh.h"
#include "engine/core/surface.h"
#include "engine/spatial/tri_tri.h"

namespace csgfuzz {

struct Solid {
  int shape = 0;     // 0 cube, 1 sphere, 2 cylinder, 3 cone
  int segments = 3;  // for the round ones
  float position[3] = {};
  float turn[3] = {};  // pitch, yaw, roll in degrees
  float scale[3] = {1, 1, 1};
};

struct Case {
  Solid a, b;
};

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Hundredths from a 16-bit word, so -327..327 units.
  float Coordinate() {
    const uint16_t lo = Byte(), hi = Byte();
    return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8))) / 100.0f;
  }
  float RawFloat() {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(Byte()) << (8 * i);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

inline Mesh* MakeSoup(Bytes& in, int triangles) {
  Mesh* m = Mesh::CreateMesh();
  Surface* s = m->CreateSurface();
  for (int t = 0; t < triangles; ++t) {
    int v[3];
    for (int& corner : v) {
      const float x = in.Coordinate(), y = in.Coordinate(), z = in.Coordinate();
      corner = s->AddVertex(x, y, z);
    }
    s->AddTriangle(v[0], v[1], v[2]);
  }
  return m;
}

// A type byte, a triangle count byte for each mesh (at most 24 each), the corners, a turn of
// the first mesh; then six corners as raw floats for the triangle test.
inline void RunSoup(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  const int type = in.Byte() % 4;  // 3 is no operation at all
  const int ta = in.Byte() % 25, tb = in.Byte() % 25;
  Mesh* a = MakeSoup(in, ta);
  Mesh* b = MakeSoup(in, tb);
  a->TurnEntity(in.Coordinate(), in.Coordinate(), 0);
  float raw[6][3];
  for (auto& corner : raw) {
    for (float& c : corner) c = in.RawFloat();
  }
  TriTriIntersect(raw[0], raw[1], raw[2], raw[3], raw[4], raw[5]);
  a->MeshesIntersect(b);
  if (Mesh* r = Mesh::MeshCSG(a, b, type)) r->FreeEntity();
  a->FreeEntity();
  b->FreeEntity();
}

// Quarter steps of place, fifteen degrees of turn and half steps of scale: coarse enough that
// faces meet in planes, edges and corners of the other solid.
inline Solid DecodeSolid(Bytes& in) {
  Solid s;
  s.shape = in.Byte() % 4;
  s.segments = 3 + in.Byte() % 14;
  for (float& p : s.position) p = static_cast<int8_t>(in.Byte()) / 16 * 0.25f;
  for (float& t : s.turn) t = static_cast<float>(in.Byte() % 24) * 15.0f;
  for (float& k : s.scale) {
    const uint8_t b = in.Byte();
    k = (1 + (b & 3)) * 0.5f * ((b & 4) ? -1.0f : 1.0f);
  }
  return s;
}

inline Case Decode(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  Case c;
  c.a = DecodeSolid(in);
  c.b = DecodeSolid(in);
  return c;
}

inline Mesh* Make(const Solid& s) {
  Mesh* m = nullptr;
  switch (s.shape) {
    case 0: m = Mesh::CreateCube(); break;
    case 1: m = Mesh::CreateSphere(s.segments); break;
    case 2: m = Mesh::CreateCylinder(s.segments); break;
    default: m = Mesh::CreateCone(s.segments); break;
  }
  m->ScaleEntity(s.scale[0], s.scale[1], s.scale[2]);
  m->RotateEntity(s.turn[0], s.turn[1], s.turn[2]);
  m->PositionEntity(s.position[0], s.position[1], s.position[2]);
  return m;
}

using Corner = std::array<float, 3>;
using Triangle = std::array<Corner, 3>;

// A mesh's triangles in world space, wound as they face there (a mirroring transform turns
// them over).
inline std::vector<Triangle> WorldTriangles(const Mesh* m) {
  double axis[3][3];
  for (int a = 0; a < 3; ++a) {
    Entity::TFormVector(a == 0 ? 1.0f : 0.0f, a == 1 ? 1.0f : 0.0f, a == 2 ? 1.0f : 0.0f, m,
                        nullptr);
    axis[a][0] = Entity::TFormedX(), axis[a][1] = Entity::TFormedY(),
    axis[a][2] = Entity::TFormedZ();
  }
  const double det = axis[0][0] * (axis[1][1] * axis[2][2] - axis[1][2] * axis[2][1]) -
                     axis[0][1] * (axis[1][0] * axis[2][2] - axis[1][2] * axis[2][0]) +
                     axis[0][2] * (axis[1][0] * axis[2][1] - axis[1][1] * axis[2][0]);
  std::vector<Triangle> out;
  for (const Surface* s : m->surf_list) {
    for (int t = 0; t < s->CountTriangles(); ++t) {
      Triangle tri;
      for (int k = 0; k < 3; ++k) {
        const int v = s->TriangleVertex(t, k);
        Entity::TFormPoint(s->VertexX(v), s->VertexY(v), s->VertexZ(v), m, nullptr);
        tri[static_cast<size_t>(k)] = {Entity::TFormedX(), Entity::TFormedY(), Entity::TFormedZ()};
      }
      if (det < 0) std::swap(tri[1], tri[2]);
      out.push_back(tri);
    }
  }
  return out;
}

// A result's triangles: its vertices are in world space already.
inline std::vector<Triangle> OwnTriangles(const Mesh* m) {
  std::vector<Triangle> out;
  for (const Surface* s : m->surf_list) {
    for (int t = 0; t < s->CountTriangles(); ++t) {
      Triangle tri;
      for (int k = 0; k < 3; ++k) {
        const int v = s->TriangleVertex(t, k);
        tri[static_cast<size_t>(k)] = {s->VertexX(v), s->VertexY(v), s->VertexZ(v)};
      }
      out.push_back(tri);
    }
  }
  return out;
}

inline double Volume(const std::vector<Triangle>& tris) {
  double six = 0;
  for (const Triangle& t : tris) {
    const double a[3] = {t[0][0], t[0][1], t[0][2]}, b[3] = {t[1][0], t[1][1], t[1][2]},
                 c[3] = {t[2][0], t[2][1], t[2][2]};
    six += a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) +
           a[2] * (b[0] * c[1] - b[1] * c[0]);
  }
  return six / 6;
}

// Edges between corners at equal floats, run one way more often than the other.
inline int UnmatchedEdges(const std::vector<Triangle>& tris) {
  std::map<Corner, int> ids;
  const auto id = [&](Corner c) {
    for (float& x : c) x += 0.0f;  // -0 and +0 are one place
    return ids.emplace(c, static_cast<int>(ids.size())).first->second;
  };
  std::map<std::pair<int, int>, int> runs;
  for (const Triangle& t : tris) {
    const int v[3] = {id(t[0]), id(t[1]), id(t[2])};
    if (v[0] == v[1] || v[1] == v[2] || v[2] == v[0]) continue;
    for (int k = 0; k < 3; ++k) {
      const int p = v[k], q = v[(k + 1) % 3];
      runs[{std::min(p, q), std::max(p, q)}] += p < q ? 1 : -1;
    }
  }
  int unmatched = 0;
  for (const auto& [edge, run] : runs) unmatched += run != 0 ? 1 : 0;
  return unmatched;
}

// What went wrong, or nothing. Both inputs are closed, so every result must be.
inline std::string Check(const Case& c) {
  Mesh* a = Make(c.a);
  Mesh* b = Make(c.b);
  const std::vector<Triangle> ta = WorldTriangles(a), tb = WorldTriangles(b);
  std::ostringstream problems;
  if (UnmatchedEdges(ta) != 0 || UnmatchedEdges(tb) != 0) {
    problems << "an input is not closed; ";
  }
  const double va = Volume(ta), vb = Volume(tb);
  double volume[3] = {};
  for (int type = 0; type < 3; ++type) {
    Mesh* r = Mesh::MeshCSG(a, b, type);
    const std::vector<Triangle> tr = OwnTriangles(r);
    for (const Triangle& t : tr) {
      for (const Corner& p : t) {
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
          problems << "operation " << type << " has a corner that is not finite; ";
        }
      }
    }
    if (const int open = UnmatchedEdges(tr); open != 0) {
      problems << "operation " << type << " leaves " << open << " edges open; ";
    }
    volume[type] = Volume(tr);
    r->FreeEntity();
  }
  // The coordinates stay within a few units: rounding moves volumes by far less than this.
  const double tolerance = 1e-5 * (std::fabs(va) + std::fabs(vb) + 1);
  if (std::fabs(volume[0] + volume[2] - va) > tolerance) {
    problems << "a - b (" << volume[0] << ") and a & b (" << volume[2] << ") do not make a (" << va
             << "); ";
  }
  if (std::fabs(volume[1] + volume[2] - va - vb) > tolerance) {
    problems << "a | b (" << volume[1] << ") and a & b (" << volume[2] << ") do not make a and b ("
             << va << ", " << vb << "); ";
  }
  a->FreeEntity();
  b->FreeEntity();
  return problems.str();
}

}  // namespace csgfuzz
