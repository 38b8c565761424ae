// Builds two meshes from arbitrary bytes and runs the triangle test, the mesh intersection
// test and the three CSG operations on them, then frees everything.
//
// Bytes: a type byte, a triangle count byte for each mesh (at most 24 triangles each), then
// per corner three 16-bit coordinates (hundredths, so -327..327 units). Corners of mesh b's
// first triangle are also fed to the triangle test as raw floats.
#include <cstdint>
#include <cstring>

#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/spatial/tri_tri.h"

namespace {

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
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
  size_t pos_ = 0;
};

Mesh* MakeMesh(Reader& in, int triangles) {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  const int type = in.Byte() % 4;  // 3 is no operation at all
  const int ta = in.Byte() % 25, tb = in.Byte() % 25;
  Mesh* a = MakeMesh(in, ta);
  Mesh* b = MakeMesh(in, tb);
  a->TurnEntity(in.Coordinate(), in.Coordinate(), 0);
  float raw[6][3];
  for (auto& corner : raw) {
    for (float& c : corner) c = in.RawFloat();
  }
  TriTriIntersect(raw[0], raw[1], raw[2], raw[3], raw[4], raw[5]);
  a->MeshesIntersect(b);
  if (Mesh* r = Mesh::MeshCSG(a, b, type)) r->FreeEntity();
  Global::ClearWorld(1, 1, 1);
  return 0;
}
