// Operations on a mesh's geometry and appearance as a whole.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/matrix.h"
#include "engine/core/mesh.h"

namespace {

// Makes room for n more entries, growing geometrically so that repeated appends stay
// linear overall (an exact reserve would copy the whole array on every call).
template <class T>
void Grow(std::vector<T>& v, size_t n) {
  if (v.size() + n > v.capacity()) v.reserve(std::max(v.size() + n, v.capacity() * 2));
}

// Appends the first n entries of src to dst; src may be dst itself (room is made first, so
// reading by position stays valid).
template <class T>
void AppendPrefix(std::vector<T>& dst, const std::vector<T>& src, size_t n) {
  n = std::min(n, src.size());
  Grow(dst, n);
  for (size_t i = 0; i < n; ++i) dst.push_back(src[i]);
}

struct SurfaceSize {
  Surface* surf;
  int verts;
  int tris;
};

// The first surface of dest painted like brush that can still take verts more vertices.
Surface* FindReceiver(Mesh* dest, const Brush& brush, int verts) {
  for (Surface* s : dest->surf_list) {
    if (s->no_verts + verts > Surface::kMaxVertices) continue;
    if (Brush::CompareBrushes(&s->brush, &brush)) return s;
  }
  return nullptr;
}

// Appends the first verts vertices and tris triangles of r to s, offsetting the corners.
void AppendGeometry(Surface* s, const Surface& r, int verts, int tris) {
  const int offset = s->no_verts;
  const size_t n = static_cast<size_t>(verts);
  AppendPrefix(s->vert_coords, r.vert_coords, n * 3);
  AppendPrefix(s->vert_norm, r.vert_norm, n * 3);
  AppendPrefix(s->vert_col, r.vert_col, n * 4);
  AppendPrefix(s->vert_tex_coords0, r.vert_tex_coords0, n * 2);
  // Set 1 as its two-float getters read it, also from a three-float layout.
  Grow(s->vert_tex_coords1, n * 2);
  for (size_t i = 0; i < n * 2; ++i) {
    s->vert_tex_coords1.push_back(i < r.vert_tex_coords1.size() ? r.vert_tex_coords1[i] : 0.0f);
  }
  s->no_verts += verts;
  const size_t corners = std::min(static_cast<size_t>(tris) * 3, r.tris.size());
  Grow(s->tris, corners);
  for (size_t i = 0; i < corners; ++i) {
    s->tris.push_back(static_cast<uint16_t>(r.tris[i] + offset));
  }
  s->no_tris += static_cast<int>(corners / 3);
  s->reset_vbo = Surface::RESET_ALL;
  s->MarkMeshStale();
}

}  // namespace

void Mesh::AddMesh(Mesh* dest) {
  if (!dest) return;
  // What is there now is what gets added, even when dest is this mesh.
  std::vector<SurfaceSize> sources;
  for (Surface* r : surf_list) sources.push_back({r, r->no_verts, r->no_tris});
  for (const SurfaceSize& src : sources) {
    if (src.verts == 0 && src.tris == 0) continue;
    // A receiver that cannot address all of r's vertices with 16-bit indices is passed
    // over; r then starts a further surface with the same brush.
    Surface* s = FindReceiver(dest, src.surf->brush, src.verts);
    if (!s) s = dest->CreateSurface(&src.surf->brush);
    AppendGeometry(s, *src.surf, src.verts, src.tris);
  }
  dest->MarkGeometryChanged();
}

void Mesh::FlipMesh() {
  for (Surface* s : surf_list) {
    for (size_t t = 0; t + 2 < s->tris.size(); t += 3) std::swap(s->tris[t], s->tris[t + 2]);
    for (float& n : s->vert_norm) n = -n;
    s->reset_vbo |= Surface::RESET_NORMALS | Surface::RESET_TRIS;
  }
  reset_col_tree = 1;
  surf_list.MarkStale();
}

void Mesh::PaintMesh(const Brush& b) {
  for (Surface* s : surf_list) s->PaintSurface(b);
}

void Mesh::MeshColor(float r, float g, float b, float a) {
  for (Surface* s : surf_list) s->SurfaceColor(r, g, b, a);
}

void Mesh::MeshRed(float r) {
  for (Surface* s : surf_list) s->SurfaceRed(r);
}

void Mesh::MeshGreen(float g) {
  for (Surface* s : surf_list) s->SurfaceGreen(g);
}

void Mesh::MeshBlue(float b) {
  for (Surface* s : surf_list) s->SurfaceBlue(b);
}

void Mesh::MeshAlpha(float a) {
  for (Surface* s : surf_list) s->SurfaceAlpha(a);
}

namespace {

constexpr float kFlat = 0.0001f;

// Shrinks the two other sizes so that the shape keeps its proportions at ratio r (extent
// over requested size of the axis that decides), centring it on those axes.
void KeepProportions(float ratio, float extent_a, float& size_a, float& origin_a, float extent_b,
                     float& size_b, float& origin_b) {
  float new_a = size_a, new_b = size_b;
  if (std::isinf(ratio)) {
    new_a = new_b = 0;  // the deciding axis was asked to be flat
  } else if (ratio > 0) {
    new_a = extent_a / ratio;
    new_b = extent_b / ratio;
  }
  origin_a += (size_a - new_a) / 2;
  origin_b += (size_b - new_b) / 2;
  size_a = new_a;
  size_b = new_b;
}

// Extent over requested size, infinite for a requested size of 0.
float Ratio(float extent, float size) {
  if (size == 0) return extent > 0 ? std::numeric_limits<float>::infinity() : 0;
  return extent / size;
}

}  // namespace

void Mesh::FitMesh(float x, float y, float z, float width, float height, float depth, int uniform) {
  GetBounds();
  const float W = max_x - min_x, H = max_y - min_y, D = max_z - min_z;
  if (uniform == 1) {
    const float rw = Ratio(W, width), rh = Ratio(H, height), rd = Ratio(D, depth);
    if (rw >= rh && rw >= rd) {
      KeepProportions(rw, H, height, y, D, depth, z);
    } else if (rh > rd) {
      KeepProportions(rh, W, width, x, D, depth, z);
    } else {
      KeepProportions(rd, W, width, x, H, height, y);
    }
  }
  // The exact box of the vertices, in API coordinates.
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  for (Surface* s : surf_list) {
    for (int v = 0; v < s->no_verts; ++v) {
      const float p[3] = {s->VertexX(v), s->VertexY(v), s->VertexZ(v)};
      for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
    }
  }
  const float size[3] = {width, height, depth}, origin[3] = {x, y, z};
  float pos_scale[3], norm_scale[3];
  for (int a = 0; a < 3; ++a) {
    const float e = hi[a] - lo[a];
    const bool flat = std::fabs(e) < kFlat;
    pos_scale[a] = flat ? 0 : size[a] / e;
    // Normals follow the inverse scale. An axis that is flat, or made flat, keeps its
    // normal component, so that normals stay finite and a flat mesh keeps its facing.
    norm_scale[a] = (flat || std::fabs(size[a]) < kFlat) ? 1 : e / size[a];
  }
  for (Surface* s : surf_list) {
    for (int v = 0; v < s->no_verts; ++v) {
      const float p[3] = {s->VertexX(v), s->VertexY(v), s->VertexZ(v)};
      float q[3];
      for (int a = 0; a < 3; ++a) q[a] = pos_scale[a] * (p[a] - lo[a]) + origin[a];
      s->vert_coords[v * 3] = q[0];
      s->vert_coords[v * 3 + 1] = q[1];
      s->vert_coords[v * 3 + 2] = -q[2];
      for (int a = 0; a < 3; ++a) s->vert_norm[v * 3 + a] *= norm_scale[a];
    }
    s->reset_vbo |= Surface::RESET_COORDS | Surface::RESET_NORMALS;
  }
  MarkGeometryChanged();
}

void Mesh::ScaleMesh(float x, float y, float z) {
  for (Surface* s : surf_list) {
    for (size_t i = 0; i + 2 < s->vert_coords.size(); i += 3) {
      s->vert_coords[i] *= x;
      s->vert_coords[i + 1] *= y;
      s->vert_coords[i + 2] *= z;
    }
    s->reset_vbo |= Surface::RESET_COORDS;
  }
  MarkGeometryChanged();
}

void Mesh::PositionMesh(float x, float y, float z) {
  for (Surface* s : surf_list) {
    for (size_t i = 0; i + 2 < s->vert_coords.size(); i += 3) {
      s->vert_coords[i] += x;
      s->vert_coords[i + 1] += y;
      s->vert_coords[i + 2] -= z;
    }
    s->reset_vbo |= Surface::RESET_COORDS;
  }
  MarkGeometryChanged();
}

namespace {

// p' = p * grid (rows 0..2), plus row 3 when translate is set; all in stored coordinates.
void TransformTriples(std::vector<float>& a, const float g[4][4], bool translate) {
  for (size_t i = 0; i + 2 < a.size(); i += 3) {
    const float x = a[i], y = a[i + 1], z = a[i + 2];
    for (int j = 0; j < 3; ++j) {
      a[i + j] = x * g[0][j] + y * g[1][j] + z * g[2][j] + (translate ? g[3][j] : 0.0f);
    }
  }
}

}  // namespace

void Mesh::TransformMesh(const Matrix& m) {
  for (Surface* s : surf_list) {
    TransformTriples(s->vert_coords, m.grid, true);
    TransformTriples(s->vert_norm, m.grid, false);
    s->reset_vbo |= Surface::RESET_COORDS | Surface::RESET_NORMALS;
  }
  MarkGeometryChanged();
}

void Mesh::RotateMesh(float pitch, float yaw, float roll) {
  const float cp = static_cast<float>(DegCos(pitch)), sp = static_cast<float>(DegSin(pitch));
  const float cyaw = static_cast<float>(DegCos(yaw)), syaw = static_cast<float>(DegSin(yaw));
  const float cr = static_cast<float>(DegCos(roll)), sr = static_cast<float>(DegSin(roll));
  // R = Ry(yaw) Rx(pitch) Rz(roll), applied to column vectors; as a grid that is R's transpose.
  const float R[3][3] = {{cyaw * cr + syaw * sp * sr, syaw * sp * cr - cyaw * sr, syaw * cp},
                         {cp * sr, cp * cr, -sp},
                         {cyaw * sp * sr - syaw * cr, syaw * sr + cyaw * sp * cr, cyaw * cp}};
  float g[4][4] = {};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) g[c][r] = R[r][c];
  }
  for (Surface* s : surf_list) {
    TransformTriples(s->vert_coords, g, false);
    TransformTriples(s->vert_norm, g, false);
    s->reset_vbo |= Surface::RESET_COORDS | Surface::RESET_NORMALS;
  }
  MarkGeometryChanged();
}

void Mesh::UpdateNormals() {
  for (Surface* s : surf_list) s->UpdateNormals();
}

void Mesh::SkinMesh(int surface, int vertex, int bone1, float weight1, int bone2, float weight2,
                    int bone3, float weight3, int bone4, float weight4) {
  if (anim_surf_list.empty()) return;
  Surface* s = anim_surf_list.at(std::clamp(surface, 1, anim_surf_list.size()) - 1);
  const std::pair<std::vector<int32_t>*, std::vector<float>*> slots[4] = {
      {&s->vert_bone1_no, &s->vert_weight1},
      {&s->vert_bone2_no, &s->vert_weight2},
      {&s->vert_bone3_no, &s->vert_weight3},
      {&s->vert_bone4_no, &s->vert_weight4}};
  const int bone[4] = {bone1, bone2, bone3, bone4};
  const float weight[4] = {weight1, weight2, weight3, weight4};
  for (int i = 0; i < 4; ++i) {
    auto& [numbers, weights] = slots[i];
    // A vertex outside the bone arrays has no slot to write.
    if (vertex < 0 || static_cast<size_t>(vertex) >= numbers->size() ||
        static_cast<size_t>(vertex) >= weights->size()) {
      continue;
    }
    (*numbers)[vertex] = bone[i];
    (*weights)[vertex] = weight[i];
  }
}

Mesh* Mesh::CollapseChildren(Entity* /*root*/, Entity* entity, Mesh* target) {
  if (!entity) return target;
  entity->ForEachDescendant([target](Entity& e) {
    if (Mesh* mesh = dynamic_cast<Mesh*>(&e)) {
      mesh->TransformMesh(mesh->mat);
      mesh->AddMesh(target);
    }
  });
  return target;
}

Mesh* Mesh::CollapseAnimMesh(Entity* source, Mesh* target) {
  if (!target) target = NewUnlinked();
  if (Mesh* mesh = dynamic_cast<Mesh*>(source)) {
    mesh->TransformMesh(mesh->mat);
    mesh->AddMesh(target);
  }
  return CollapseChildren(source, source, target);
}
