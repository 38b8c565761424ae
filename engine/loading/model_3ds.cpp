// The 3DS reader works through the file's chunks in one pass from memory. Containers are
// entered by reading on inside them; every other chunk is skipped by its length. A length
// below a header's or beyond the enclosing chunk ends the enclosing chunk, and every count
// is bounded by the length of its chunk.
#include "engine/loading/model_3ds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/brush.h"
#include "engine/core/io/byte_reader.h"
#include "engine/core/io/data_file.h"
#include "engine/core/io/failed_allocation.h"
#include "engine/core/mesh.h"
#include "engine/core/texture.h"
#include "engine/loading/surface_building.h"

namespace {

enum ChunkId : uint16_t {
  kMain = 0x4D4D,
  kEditor = 0x3D3D,
  kObject = 0x4000,
  kTriMesh = 0x4100,
  kVertices = 0x4110,
  kFaces = 0x4120,
  kFaceMaterial = 0x4130,
  kMapping = 0x4140,
  kMaterial = 0xAFFF,
  kMaterialName = 0xA000,
  kAmbient = 0xA010,
  kDiffuse = 0xA020,
  kSpecular = 0xA030,
  kShininess = 0xA040,
  kTextureMap1 = 0xA200,
  kTextureMap2 = 0xA33A,
  kMapName = 0xA300,
  kVScale = 0xA354,
  kUScale = 0xA356,
  kUOffset = 0xA358,
  kVOffset = 0xA35A,
  kRotation = 0xA35C,
};

enum ColourId : uint16_t {
  kColourFloat = 0x10,
  kColourBytes = 0x11,
  kColourBytesGamma = 0x12,
  kColourFloatGamma = 0x13
};

constexpr size_t kHeader = 6;
constexpr int kTextureFlags = TEX_MASKED;

struct Chunk {
  uint16_t id = 0;
  size_t end = 0;  // position after the chunk
};

// A float colour component as the format gives it (0..1), taken times 255 and truncated.
int ColourByte(float f) {
  const double v = static_cast<double>(f) * 255.0;
  if (!(v > std::numeric_limits<int>::min()))
    return std::isnan(v) ? 0 : std::numeric_limits<int>::min();
  if (v >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

// The object being read: its surface, the faces moved out of it, and the surfaces its face
// material lists made, in the order made.
struct TriMesh {
  std::unique_ptr<Surface> surface;
  std::vector<uint8_t> moved;  // per triangle
  bool any_moved = false;
  std::vector<std::unique_ptr<Surface>> painted;
};

}  // namespace

class Reader3ds {
 public:
  explicit Reader3ds(const std::vector<uint8_t>& bytes) : in_(bytes.data(), bytes.size()) {}

  // False when the bytes are not a 3DS file.
  bool Read();
  // Hands the surfaces to mesh and computes their normals.
  void BuildInto(Mesh& mesh);

 private:
  bool NextChunk(Chunk& c);
  void Enter(const Chunk& c) { open_.push_back(c.end); }
  void Handle(const Chunk& c);
  ByteReader Content(const Chunk& c) const { return in_.Sub(c.end); }

  void NewTriMesh();
  void FinishTriMesh();
  void ReadVertices(const Chunk& c);
  void ReadFaces(const Chunk& c);
  void ReadFaceMaterial(const Chunk& c);
  void ReadTexCoords(const Chunk& c);
  void NewMaterial();
  void ReadColour(const Chunk& c);
  void ReadMapName(const Chunk& c);
  void ReadMapValue(const Chunk& c);
  Brush* CurrentMaterial() { return material_ < 0 ? nullptr : &materials_[material_]; }
  const Brush* FindMaterial(const std::string& name) const;

  ByteReader in_;
  std::vector<size_t> open_;  // ends of the containers the position is in, innermost last

  // The materials of this load, in file order.
  std::vector<Brush> materials_;
  int material_ = -1;
  // The last texture map chunk, and the texture its name loaded (none while the map's
  // name has not arrived).
  uint16_t map_id_ = 0;
  Texture* texture_ = nullptr;

  bool in_tri_mesh_ = false;
  TriMesh tri_;
  std::vector<std::unique_ptr<Surface>> done_;  // finished surfaces, in mesh order
};

bool Reader3ds::Read() {
  if (in_.Size() < kHeader) return false;
  const uint16_t id = in_.ReadU16();
  const uint32_t length = in_.ReadU32();
  if (id != kMain || length != in_.Size()) return false;
  open_.push_back(in_.Size());
  Chunk c;
  while (NextChunk(c)) {
    if (c.id == kEditor) {
      Enter(c);
      while (NextChunk(c)) Handle(c);
      break;
    }
    in_.Seek(c.end);
  }
  FinishTriMesh();
  return true;
}

// The header at the position, within the innermost open container; false once the main
// chunk is over.
bool Reader3ds::NextChunk(Chunk& c) {
  for (;;) {
    while (!open_.empty() && in_.Pos() >= open_.back()) open_.pop_back();
    if (open_.empty()) return false;
    const size_t end = open_.back();
    const size_t at = in_.Pos();
    if (end - at < kHeader) {
      in_.Seek(end);
      continue;
    }
    c.id = in_.ReadU16();
    const uint32_t length = in_.ReadU32();
    if (length < kHeader || length > end - at) {
      in_.Seek(end);  // a length that cannot be ends what encloses it
      continue;
    }
    c.end = at + length;
    return true;
  }
}

void Reader3ds::Handle(const Chunk& c) {
  switch (c.id) {
    case kEditor: Enter(c); return;
    case kObject: {
      ByteReader name = Content(c);
      name.ReadString();  // the object's name is not kept
      in_.Skip(name.Pos());
      Enter(c);
      return;
    }
    case kTriMesh:
      NewTriMesh();
      Enter(c);
      return;
    case kFaces:
      if (!in_tri_mesh_) break;
      ReadFaces(c);
      Enter(c);  // its face material lists follow inside it
      return;
    case kVertices:
      if (in_tri_mesh_) ReadVertices(c);
      break;
    case kFaceMaterial:
      if (in_tri_mesh_) ReadFaceMaterial(c);
      break;
    case kMapping:
      if (in_tri_mesh_) ReadTexCoords(c);
      break;
    case kMaterial:
      NewMaterial();
      Enter(c);
      return;
    case kMaterialName:
      if (Brush* b = CurrentMaterial()) b->name = Content(c).ReadString();
      break;
    case kAmbient:
    case kSpecular:
    case kShininess:
      // Entered, but nothing inside them is read.
      if (!CurrentMaterial()) break;
      Enter(c);
      return;
    case kDiffuse:
      if (!CurrentMaterial()) break;
      ReadColour(c);
      Enter(c);
      return;
    case kTextureMap1:
    case kTextureMap2:
      map_id_ = c.id;
      texture_ = nullptr;
      Enter(c);
      return;
    case kMapName:
      if (map_id_ != 0 && CurrentMaterial()) ReadMapName(c);
      break;
    case kVScale:
    case kUScale:
    case kUOffset:
    case kVOffset:
    case kRotation:
      if (texture_) ReadMapValue(c);
      break;
    default: break;
  }
  in_.Seek(c.end);
}

void Reader3ds::NewTriMesh() {
  FinishTriMesh();
  tri_ = TriMesh();
  tri_.surface = std::make_unique<Surface>();
  in_tri_mesh_ = true;
}

// Moves the faces listed under materials out in one pass, with any face naming a vertex that
// does not exist. The surface is dropped when faces moved out and none is left.
void Reader3ds::FinishTriMesh() {
  if (!in_tri_mesh_) return;
  in_tri_mesh_ = false;
  Surface& s = *tri_.surface;
  std::vector<uint16_t> kept;
  kept.reserve(s.tris.size());
  const int verts = s.no_verts;
  for (int t = 0; t < s.no_tris; ++t) {
    const uint16_t* c = &s.tris[3 * static_cast<size_t>(t)];
    if (tri_.moved[t] || c[0] >= verts || c[1] >= verts || c[2] >= verts) continue;
    kept.insert(kept.end(), c, c + 3);
  }
  s.tris = std::move(kept);
  s.no_tris = static_cast<int>(s.tris.size() / 3);
  if (!(tri_.any_moved && s.no_tris == 0)) done_.push_back(std::move(tri_.surface));
  for (auto& p : tri_.painted) done_.push_back(std::move(p));
  tri_ = TriMesh();
}

// A surface addresses 65,536 vertices, which is all that 16-bit face indices can name: a
// second vertex list of the same object adds only what still fits.
void Reader3ds::ReadVertices(const Chunk& c) {
  ByteReader r = Content(c);
  Surface& s = *tri_.surface;
  size_t n = r.ReadU16();
  n = std::min({n, r.Remaining() / 12, static_cast<size_t>(Surface::kMaxVertices - s.no_verts)});
  s.vert_coords.reserve(s.vert_coords.size() + 3 * n);
  for (size_t i = 0; i < n; ++i) {
    const float x = r.ReadFloat(), y = r.ReadFloat(), z = r.ReadFloat();
    s.vert_coords.insert(s.vert_coords.end(), {x, y, -z});
  }
  s.no_verts += static_cast<int>(n);
  s.vert_norm.resize(s.vert_coords.size(), 0.0f);
  s.vert_tex_coords0.resize(2 * static_cast<size_t>(s.no_verts), 0.0f);
  s.vert_tex_coords1.resize(2 * static_cast<size_t>(s.no_verts), 0.0f);
  s.vert_col.resize(4 * static_cast<size_t>(s.no_verts), 1.0f);
}

// Faces are kept as given; those naming vertices that never arrive are dropped at the end.
void Reader3ds::ReadFaces(const Chunk& c) {
  ByteReader r = Content(c);
  Surface& s = *tri_.surface;
  size_t n = r.ReadU16();
  n = std::min(n, r.Remaining() / 8);
  s.tris.reserve(s.tris.size() + 3 * n);
  for (size_t i = 0; i < n; ++i) {
    const uint16_t a = r.ReadU16(), b = r.ReadU16(), cc = r.ReadU16();
    r.ReadU16();  // flags
    s.tris.insert(s.tris.end(), {cc, b, a});
  }
  s.no_tris += static_cast<int>(n);
  tri_.moved.resize(static_cast<size_t>(s.no_tris), 0);
  s.reset_vbo = Surface::RESET_ALL;
  in_.Skip(r.Pos());
}

// The listed faces are copied, corner by corner, into surfaces painted with the named
// material; a face listed again stays where it went first.
void Reader3ds::ReadFaceMaterial(const Chunk& c) {
  ByteReader r = Content(c);
  const Brush* brush = FindMaterial(r.ReadString());
  if (!brush) return;
  const Surface& from = *tri_.surface;
  PaintedRun run(brush);
  size_t n = r.ReadU16();
  n = std::min(n, r.Remaining() / 2);
  for (size_t i = 0; i < n; ++i) {
    const int f = r.ReadU16();
    if (f >= from.no_tris || tri_.moved[f]) continue;
    const int a = from.TriangleVertex(f, 0), b = from.TriangleVertex(f, 1);
    const int cc = from.TriangleVertex(f, 2);
    if (std::max({a, b, cc}) >= from.no_verts) continue;
    run.CopyTriangle(from, a, b, cc);
    tri_.moved[f] = 1;
    tri_.any_moved = true;
  }
  for (auto& s : run.Surfaces()) tri_.painted.push_back(std::move(s));
}

void Reader3ds::ReadTexCoords(const Chunk& c) {
  ByteReader r = Content(c);
  Surface& s = *tri_.surface;
  size_t n = r.ReadU16();
  n = std::min({n, r.Remaining() / 8, static_cast<size_t>(s.no_verts)});
  for (size_t i = 0; i < n; ++i) {
    const float u = r.ReadFloat(), v = -r.ReadFloat();
    s.vert_tex_coords0[2 * i] = s.vert_tex_coords1[2 * i] = u;
    s.vert_tex_coords0[2 * i + 1] = s.vert_tex_coords1[2 * i + 1] = v;
  }
}

void Reader3ds::NewMaterial() {
  materials_.emplace_back();
  materials_.back().BrushColor(255, 255, 255);
  material_ = static_cast<int>(materials_.size()) - 1;
}

// One colour sub-chunk: three bytes, or three floats 0..1; any other leaves black.
void Reader3ds::ReadColour(const Chunk& c) {
  const size_t at = in_.Pos();
  if (c.end - at < kHeader) return;
  const uint16_t id = in_.ReadU16();
  const uint32_t length = in_.ReadU32();
  if (length < kHeader || length > c.end - at) {
    in_.Seek(c.end);
    return;
  }
  ByteReader r = in_.Sub(at + length);
  int rgb[3] = {0, 0, 0};
  if ((id == kColourBytes || id == kColourBytesGamma) && r.Fits(3, 1)) {
    for (int& v : rgb) v = r.ReadU8();
  } else if ((id == kColourFloat || id == kColourFloatGamma) && r.Fits(3, 4)) {
    for (int& v : rgb) v = ColourByte(r.ReadFloat());
  }
  CurrentMaterial()->BrushColor(static_cast<float>(rgb[0]), static_cast<float>(rgb[1]),
                                static_cast<float>(rgb[2]));
  in_.Seek(at + length);
}

void Reader3ds::ReadMapName(const Chunk& c) {
  texture_ = Texture::LoadTexture(Content(c).ReadString(), kTextureFlags);
  CurrentMaterial()->BrushTexture(texture_, 0, map_id_ == kTextureMap1 ? 0 : 1);
}

void Reader3ds::ReadMapValue(const Chunk& c) {
  ByteReader r = Content(c);
  if (!r.Fits(1, 4)) return;
  const float f = r.ReadFloat();
  switch (c.id) {
    case kVScale: texture_->v_scale = f; break;
    case kUScale: texture_->u_scale = f; break;
    case kUOffset: texture_->u_pos = f; break;
    case kVOffset: texture_->v_pos = f; break;
    default: texture_->angle = f; break;
  }
}

const Brush* Reader3ds::FindMaterial(const std::string& name) const {
  for (const Brush& b : materials_) {
    if (b.name == name) return &b;
  }
  return nullptr;
}

void Reader3ds::BuildInto(Mesh& mesh) {
  for (auto& s : done_) AttachSurface(mesh, std::move(s));
  done_.clear();
  mesh.UpdateNormals();
}

Mesh* Load3DS(const std::string& file, Entity* parent) {
  std::string name = file;
  DataFilePtr f(DataFile::OpenResource(name));
  if (!f) return nullptr;
  Mesh* mesh = nullptr;
  return UnlessAllocationFails(
      [&]() -> Mesh* {
        Reader3ds reader(f->Bytes());
        const bool read = reader.Read();
        f.reset();
        if (!read) return nullptr;
        mesh = Mesh::CreateMesh(parent);
        reader.BuildInto(*mesh);
        return mesh;
      },
      [&mesh] {
        if (mesh) mesh->FreeEntity();
      });
}
