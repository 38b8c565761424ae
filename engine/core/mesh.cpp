#include "engine/core/mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/anim/bone.h"
#include "engine/core/global.h"
#include "engine/core/subsystems.h"
#include "engine/core/surface_copy.h"
#include "engine/core/texture.h"

namespace {

constexpr float kSqrt3 = 1.7320508f;
constexpr float kEmptyBound = 1e9f;

}  // namespace

Mesh::Mesh() { class_name = "Mesh"; }

Mesh::~Mesh() = default;

Mesh* Mesh::NewUnlinked() { return new Mesh(); }

Mesh* Mesh::CreateMesh(Entity* parent) {
  Mesh* mesh = NewUnlinked();
  mesh->AddParent(parent);
  mesh->JoinEntityList();
  mesh->MQ_Update();
  return mesh;
}

void Mesh::MarkGeometryChanged() {
  reset_bounds = 1;
  reset_col_tree = 1;
  surf_list.MarkStale();
}

Surface* Mesh::CreateSurface(const Brush* b) {
  Surface* surf = surf_list.push_back(std::make_unique<Surface>());
  if (b) surf->brush.CopyWithoutBlendFactors(*b);
  if (no_surfs >= 0) ++no_surfs;
  MarkGeometryChanged();
  return surf;
}

namespace {

// Widens the mesh's box by every vertex of its surfaces (z as the API's); false when there
// was none.
bool WidenByVertices(Mesh& m) {
  bool any_vertex = false;
  for (Surface* s : m.surf_list) {
    const int verts = std::min<int>(s->no_verts, static_cast<int>(s->vert_coords.size() / 3));
    for (int v = 0; v < verts; ++v) {
      const float x = s->vert_coords[v * 3], y = s->vert_coords[v * 3 + 1];
      const float z = -s->vert_coords[v * 3 + 2];
      m.min_x = std::min(m.min_x, x), m.max_x = std::max(m.max_x, x);
      m.min_y = std::min(m.min_y, y), m.max_y = std::max(m.max_y, y);
      m.min_z = std::min(m.min_z, z), m.max_z = std::max(m.max_z, z);
      any_vertex = true;
    }
  }
  return any_vertex;
}

}  // namespace

void Mesh::ComputeBounds() {
  reset_bounds = 0;
  min_x = min_y = min_z = kEmptyBound;
  max_x = max_y = max_z = -kEmptyBound;
  // A mesh that counts no surfaces of its own (no_surfs -1: a repeat, or a vertex-animated
  // model whose frames all lie in one surface) is bounded as one without surfaces: the box of
  // the vertices stored first (frame 0) would cull the frames that leave it.
  const bool any_vertex = no_surfs >= 1 && WidenByVertices(*this);
  if (!any_vertex) {
    // Nothing to bound (no surfaces, or none with vertices): a box around everything, never
    // the inverted one, whose negative radius would pass for one the application set.
    min_x = min_y = min_z = -kEmptyBound;
    max_x = max_y = max_z = kEmptyBound;
    if (cull_radius >= 0) cull_radius = kSqrt3 * kEmptyBound;
    return;
  }
  if (cull_radius < 0) return;  // set by the application: kept
  const float w = max_x - min_x, h = max_y - min_y, d = max_z - min_z;
  float largest = d;
  if (w >= h && w >= d) {
    largest = w;
  } else if (h >= d) {
    largest = h;
  }
  cull_radius = kSqrt3 * largest * 0.5f;
}

void Mesh::GetBounds() {
  if (reset_bounds == 1) ComputeBounds();
}

float Mesh::MeshWidth() {
  GetBounds();
  return max_x - min_x;
}

float Mesh::MeshHeight() {
  GetBounds();
  return max_y - min_y;
}

float Mesh::MeshDepth() {
  GetBounds();
  return max_z - min_z;
}

namespace {

bool NeedsBlending(const Brush& b) {
  if (b.alpha < 1 || Brush::BlendForcesBlending(b.blend) || (b.fx & FX_BLENDED)) return true;
  return b.tex[0] && (b.tex[0]->flags & TEX_ALPHA);
}

}  // namespace

int Mesh::Alpha() {
  // Once one surface is blended, every later surface is too.
  int blended = NeedsBlending(brush) ? 1 : 0;
  for (Surface* s : surf_list) {
    if (blended || NeedsBlending(s->brush)) blended = 1;
    s->alpha_enable = blended;
  }
  return blended;
}

void Mesh::TreeCheck() {
  if (reset_col_tree == 1) {
    col_tree.reset();
    reset_col_tree = 0;
  } else if (col_tree) {
    return;
  }
  const auto build = Subsystems::Table().build_col_tree;
  if (build) col_tree = build(*this);
}

int Mesh::MeshesIntersect(Mesh* other) {
  const auto test = Subsystems::Table().meshes_intersect;
  if (!other || !test) return 0;
  return test(*this, *other);
}

Mesh* Mesh::MeshCSG(Mesh* a, Mesh* b, int type) {
  const auto csg = Subsystems::Table().mesh_csg;
  if (!a || !b || !csg) return nullptr;
  return csg(*a, *b, type);
}

void Mesh::FinishCopy(Entity& copy, Entity* new_parent, const CopiedBelow& below) const {
  static_cast<Mesh&>(copy).CopyMeshFrom(*this, new_parent, below);
}

namespace {

// The geometry a copied mesh takes of a surface: no bone data, a fresh shader link.
std::unique_ptr<Surface> CopySurfaceGeometry(const Surface& s) {
  auto c = CopySurfaceCoordinates(s);
  c->no_tris = s.no_tris;
  c->vert_norm = s.vert_norm;
  c->vert_tex_coords0 = s.vert_tex_coords0;
  c->vert_tex_coords1 = s.vert_tex_coords1;
  c->vert_col = s.vert_col;
  c->tris = s.tris;
  c->brush.CopyWithoutBlendFactors(s.brush);
  return c;
}

// An animated partner's copy: coordinates and bone data only.
std::unique_ptr<Surface> CopyAnimSurface(const Surface& s) {
  auto c = CopySurfaceCoordinates(s);
  c->vert_bone1_no = s.vert_bone1_no;
  c->vert_bone2_no = s.vert_bone2_no;
  c->vert_bone3_no = s.vert_bone3_no;
  c->vert_bone4_no = s.vert_bone4_no;
  c->vert_weight1 = s.vert_weight1;
  c->vert_weight2 = s.vert_weight2;
  c->vert_weight3 = s.vert_weight3;
  c->vert_weight4 = s.vert_weight4;
  return c;
}

void CopyAnimationSettings(const Entity& src, Entity& dst) {
  dst.anim = src.anim;
  dst.anim_render = src.anim_render;
  dst.anim_mode = src.anim_mode;
  dst.anim_time = src.anim_time;
  dst.anim_speed = src.anim_speed;
  dst.anim_seq = src.anim_seq;
  dst.anim_trans = src.anim_trans;
  dst.anim_dir = src.anim_dir;
  dst.anim_seqs_first = src.anim_seqs_first;
  dst.anim_seqs_last = src.anim_seqs_last;
  dst.no_seqs = src.no_seqs;
  dst.anim_update = src.anim_update;
  dst.anim_list = src.anim_list;
  if (dst.anim_list) dst.JoinAnimateList();
}

}  // namespace

void Mesh::CopyMeshFrom(const Mesh& src, Entity* new_parent, const CopiedBelow& below,
                        bool share_surfaces) {
  CopyEntityBase(src, new_parent);
  brush.CopyWithoutBlendFactors(src.brush);
  CopyAnimationSettings(src, *this);
  if (share_surfaces) {
    surf_list.ShareFrom(src.surf_list);
    anim_surf_list.ShareFrom(src.anim_surf_list);
  } else {
    for (Surface* s : src.surf_list) surf_list.push_back(CopySurfaceGeometry(*s));
    for (Surface* s : src.anim_surf_list) anim_surf_list.push_back(CopyAnimSurface(*s));
  }
  no_surfs = src.no_surfs;
  reset_bounds = src.reset_bounds;
  min_x = src.min_x, min_y = src.min_y, min_z = src.min_z;
  max_x = src.max_x, max_y = src.max_y, max_z = src.max_z;
  reset_col_tree = 0;
  col_tree.reset();
  mat_sp.LoadIdentity();
  // The bones below the copy, as CopyBonesList of it would find them, without walking it.
  bones.assign(below.bones.begin(), below.bones.end());
  for (Bone* bone : bones) bone->JoinMesh(this);
}

bool Mesh::BeginFree() {
  // Surfaces and the tree shared with a repeat stay alive for the other holder.
  surf_list.Reset();
  anim_surf_list.Reset();
  col_tree.reset();
  bones.clear();
  return Entity::BeginFree();
}

void Mesh::CopyBonesList(Entity* entity, std::vector<Bone*>& out) {
  entity->ForEachDescendant([&out](Entity& e) {
    if (Bone* bone = e.AsBone()) out.push_back(bone);
  });
}

Bone* Mesh::CreateBone(Entity* new_parent) {
  Bone* bone = new Bone();
  bones.push_back(bone);
  bone->JoinMesh(this);
  bone->AddParent(new_parent);
  bone->JoinEntityList();
  if (anim == 0) {
    anim = 1;
    anim_render = 1;
    if (anim_seqs_first.empty()) anim_seqs_first.push_back(0);
    if (anim_seqs_last.empty()) anim_seqs_last.push_back(0);
    anim_seqs_first[0] = 0;
    anim_seqs_last[0] = 0;
    for (Surface* s : surf_list) {
      auto partner = std::make_unique<Surface>();
      partner->no_verts = s->no_verts;
      partner->vert_coords = s->vert_coords;
      const size_t n = static_cast<size_t>(s->no_verts) + 1;
      for (auto* v : {&partner->vert_bone1_no, &partner->vert_bone2_no, &partner->vert_bone3_no,
                      &partner->vert_bone4_no}) {
        v->assign(n, 0);
      }
      for (auto* v : {&partner->vert_weight1, &partner->vert_weight2, &partner->vert_weight3,
                      &partner->vert_weight4}) {
        v->assign(n, 0.0f);
      }
      partner->vmin = s->vmin;
      partner->vmax = s->vmax;
      anim_surf_list.push_back(std::move(partner));
    }
  }
  // One key entry per frame of the whole animation, so that keys can be set at once.
  bone->keys = std::make_unique<AnimationKeys>();
  bone->keys->Resize(anim_seqs_last.empty() ? 0 : anim_seqs_last[0]);
  return bone;
}

Mesh* Mesh::CopyMesh(Entity* new_parent) {
  Mesh* copy = CreateMesh(new_parent);
  AddMesh(copy);
  return copy;
}
