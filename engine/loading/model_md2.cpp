// The MD2 reader checks the header's counts and offsets against the file before it makes
// anything, then reads each table once from memory.
#include "engine/loading/model_md2.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/io/byte_reader.h"
#include "engine/core/io/data_file.h"
#include "engine/core/io/failed_allocation.h"
#include "engine/core/mesh.h"
#include "engine/loading/md2_normals.h"

namespace {

constexpr uint32_t kMagic = 0x32504449;  // "IDP2"
constexpr int32_t kVersion = 8;
constexpr size_t kTexCoordSize = 4;
constexpr size_t kTriangleSize = 12;
constexpr size_t kFrameHeaderSize = 40;  // scale, translate, name
constexpr size_t kFrameVertexSize = 4;

struct Md2Header {
  int32_t skin_width = 0, skin_height = 0;
  int32_t verts = 0, tex_coords = 0, tris = 0, frames = 0;
  int32_t tex_coord_offset = 0, tri_offset = 0, frame_offset = 0;
};

Md2Header ReadHeader(ByteReader& in) {
  Md2Header h;
  h.skin_width = in.ReadInt();
  h.skin_height = in.ReadInt();
  in.ReadInt();  // frame size: worked out from the vertex count
  in.ReadInt();  // skins
  h.verts = in.ReadInt();
  h.tex_coords = in.ReadInt();
  h.tris = in.ReadInt();
  in.ReadInt();  // GL commands
  h.frames = in.ReadInt();
  in.ReadInt();  // skin offset
  h.tex_coord_offset = in.ReadInt();
  h.tri_offset = in.ReadInt();
  h.frame_offset = in.ReadInt();
  return h;
}

// Whether count records of size bytes from offset lie within the file.
bool TableFits(const ByteReader& file, int32_t offset, int64_t count, uint64_t size) {
  if (offset < 0 || count < 0 || static_cast<size_t>(offset) > file.Size()) return false;
  return static_cast<uint64_t>(count) <= (file.Size() - static_cast<size_t>(offset)) / size;
}

bool HeaderFits(const ByteReader& file, const Md2Header& h) {
  if (h.verts <= 0 || h.frames <= 0) return false;
  const uint64_t frame_size = kFrameHeaderSize + kFrameVertexSize * static_cast<uint64_t>(h.verts);
  return TableFits(file, h.tex_coord_offset, h.tex_coords, kTexCoordSize) &&
         TableFits(file, h.tri_offset, h.tris, kTriangleSize) &&
         TableFits(file, h.frame_offset, h.frames, frame_size);
}

float Reciprocal(int32_t size) { return size != 0 ? 1.0f / static_cast<float>(size) : 0.0f; }

class Md2Reader {
 public:
  Md2Reader(const ByteReader& file, const Md2Header& h)
      : file_(file), h_(h), n_(std::min(h.verts, Surface::kMaxVertices)) {}

  void ReadInto(Mesh& mesh);

 private:
  std::vector<float> ReadTexCoords() const;
  void ReadTriangles(Surface& s, const std::vector<float>& uv) const;
  void ReadFrames(Surface& s) const;
  std::unique_ptr<Surface> Companion() const;

  ByteReader file_;
  Md2Header h_;
  // Triangles name vertices with 16-bit indices, so a surface never needs more than 65,536.
  int n_;
};

void Md2Reader::ReadInto(Mesh& mesh) {
  Surface* s = mesh.CreateSurface();
  s->no_verts = n_;
  s->vert_tex_coords0.assign(2 * static_cast<size_t>(n_), 0.0f);
  ReadTriangles(*s, ReadTexCoords());
  ReadFrames(*s);
  mesh.anim_surf_list.push_back(Companion());
  if (h_.frames > 1) mesh.anim = ANIM_VERTEX;
  mesh.anim_seqs_first[0] = 0;
  mesh.anim_seqs_last[0] = h_.frames - 1;
  // Marks a mesh whose single surface holds every frame.
  mesh.no_surfs = -1;
}

std::vector<float> Md2Reader::ReadTexCoords() const {
  ByteReader in = file_;
  in.Seek(static_cast<size_t>(h_.tex_coord_offset));
  const float su = Reciprocal(h_.skin_width), sv = Reciprocal(h_.skin_height);
  std::vector<float> uv(2 * static_cast<size_t>(h_.tex_coords));
  for (size_t i = 0; i < uv.size(); i += 2) {
    uv[i] = static_cast<float>(in.ReadI16()) * su;
    uv[i + 1] = static_cast<float>(in.ReadI16()) * sv;
  }
  return uv;
}

// Corners are stored in the file's order, which AddTriangle takes reversed. A triangle naming
// a vertex that does not exist is dropped; a texture coordinate that does not exist is not
// written.
void Md2Reader::ReadTriangles(Surface& s, const std::vector<float>& uv) const {
  ByteReader in = file_;
  in.Seek(static_cast<size_t>(h_.tri_offset));
  const int uvs = h_.tex_coords;
  s.tris.reserve(3 * static_cast<size_t>(h_.tris));
  for (int32_t t = 0; t < h_.tris; ++t) {
    int v[3], st[3];
    for (int& i : v) i = in.ReadI16();
    for (int& i : st) i = in.ReadI16();
    if (std::min({v[0], v[1], v[2]}) < 0 || std::max({v[0], v[1], v[2]}) >= n_) continue;
    s.tris.insert(s.tris.end(), {static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]),
                                 static_cast<uint16_t>(v[2])});
    ++s.no_tris;
    for (int k = 0; k < 3; ++k) {
      if (st[k] < 0 || st[k] >= uvs) continue;
      const size_t to = 2 * static_cast<size_t>(v[k]), from = 2 * static_cast<size_t>(st[k]);
      s.vert_tex_coords0[to] = uv[from];
      s.vert_tex_coords0[to + 1] = uv[from + 1];
    }
  }
}

// Per frame and vertex: the position (x, y, -z), the table normal with x and z exchanged as
// (nz, ny, -nx), white, and a zero second texture set. A normal index past the table gives
// no normal.
void Md2Reader::ReadFrames(Surface& s) const {
  const size_t total = static_cast<size_t>(h_.frames) * static_cast<size_t>(n_);
  s.vert_coords.resize(3 * total);
  s.vert_norm.resize(3 * total);
  s.vert_col.assign(4 * total, 1.0f);
  s.vert_tex_coords1.assign(2 * total, 0.0f);
  float* p = s.vert_coords.data();
  float* nrm = s.vert_norm.data();
  const size_t stride = kFrameHeaderSize + kFrameVertexSize * static_cast<size_t>(h_.verts);
  for (int32_t k = 0; k < h_.frames; ++k) {
    ByteReader in = file_;
    in.Seek(static_cast<size_t>(h_.frame_offset) + static_cast<size_t>(k) * stride);
    float scale[3], move[3];
    for (float& f : scale) f = in.ReadFloat();
    for (float& f : move) f = in.ReadFloat();
    in.Skip(16);  // name
    const uint8_t* v = in.Take(kFrameVertexSize * static_cast<size_t>(n_));
    if (!v) return;  // cannot happen: the header was checked against the file
    for (int i = 0; i < n_; ++i, v += kFrameVertexSize, p += 3, nrm += 3) {
      p[0] = v[0] * scale[0] + move[0];
      p[1] = v[1] * scale[1] + move[1];
      p[2] = -(v[2] * scale[2] + move[2]);
      if (v[3] < kMd2NormalCount) {
        const float* t = kMd2Normals[v[3]];
        nrm[0] = t[2], nrm[1] = t[1], nrm[2] = -t[0];
      } else {
        nrm[0] = nrm[1] = nrm[2] = 0;
      }
    }
  }
}

// The surface the playback writes the shown frame into, with the frame numbers as key times.
std::unique_ptr<Surface> Md2Reader::Companion() const {
  auto c = std::make_unique<Surface>();
  c->no_verts = n_;
  c->vert_coords.assign(3 * static_cast<size_t>(n_), 0.0f);
  c->vert_weight4.resize(static_cast<size_t>(h_.frames));
  for (int32_t k = 0; k < h_.frames; ++k)
    c->vert_weight4[static_cast<size_t>(k)] = static_cast<float>(k);
  return c;
}

}  // namespace

Mesh* LoadMD2(const std::string& file, Entity* parent) {
  DataFilePtr f(DataFile::OpenModel(file));
  if (!f) return nullptr;
  ByteReader in(f->Bytes().data(), f->Bytes().size());
  if (in.ReadU32() != kMagic || in.ReadInt() != kVersion) return nullptr;
  const Md2Header h = ReadHeader(in);
  if (!HeaderFits(in, h)) return nullptr;
  Mesh* mesh = Mesh::CreateMesh(parent);
  return UnlessAllocationFails(
      [&] {
        Md2Reader(in, h).ReadInto(*mesh);
        return mesh;
      },
      [mesh] { mesh->FreeEntity(); });
}
