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
#include "tests/engine/spatial/csg_support.h"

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

// What went wrong, or nothing. Both inputs are closed, so every result must be.
inline std::string Check(const Case& c) {
  using csgtest::Triangle;
  Mesh* a = Make(c.a);
  Mesh* b = Make(c.b);
  const std::vector<Triangle> ta = csgtest::WorldTrianglesOf(a), tb = csgtest::WorldTrianglesOf(b);
  std::ostringstream problems;
  if (csgtest::UnmatchedEdges(ta) != 0 || csgtest::UnmatchedEdges(tb) != 0) {
    problems << "an input is not closed; ";
  }
  const csgtest::Point origin = {0, 0, 0};
  const double va = csgtest::Volume(ta, origin), vb = csgtest::Volume(tb, origin);
  double volume[3] = {};
  for (int type = 0; type < 3; ++type) {
    Mesh* r = Mesh::MeshCSG(a, b, type);
    const std::vector<Triangle> tr = csgtest::TrianglesOf(r);
    for (const Triangle& t : tr) {
      for (const csgtest::Corner& p : t.p) {
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
          problems << "operation " << type << " has a corner that is not finite; ";
        }
      }
    }
    if (const int open = csgtest::UnmatchedEdges(tr); open != 0) {
      problems << "operation " << type << " leaves " << open << " edges open; ";
    }
    volume[type] = csgtest::Volume(tr, origin);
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
