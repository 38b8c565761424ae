/*
 * Keeps meshes in an octree whose nodes each hold at most one mesh, put in the node holding a
 * given point at a given depth. A placed mesh stays hidden from the normal walk and goes on the
 * render list while the eye is beyond its near distance. A block is one mesh drawn in each node
 * holding it, scaled to that node's box. UpdateTerrain walks down from the eye, and TreeCheck
 * builds a collision tree along a sweep.
 */
#include "engine/spatial/octree.h"

#include <algorithm>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/mesh.h"
#include "engine/spatial/collision_tree.h"
#include "engine/spatial/sweep_state.h"

namespace {

// Only nodes whose near distance is 0 take part in collisions.
constexpr float kNearestBand = 1e-7f;

}  // namespace

// ---- Nodes ----

bool OcTreeNode::Contains(float x, float y, float z) const {
  const float p[3] = {x, y, z};
  for (int i = 0; i < 3; ++i) {
    // Half-open per axis: with centre 0 and half 1, a point at -1 is inside and one at 1 is not,
    // so a point on a shared face belongs to one child only.
    if (!(p[i] >= centre[i] - half[i] && p[i] < centre[i] + half[i])) return false;
  }
  return true;
}

Mesh* OcTreeNode::GetMesh() const { return mesh.As<Mesh>(); }

void OcTreeNode::MakeChildren() {
  children.resize(8);
  for (int i = 0; i < 8; ++i) {
    OcTreeNode& child = children[static_cast<size_t>(i)];
    for (int axis = 0; axis < 3; ++axis) {
      child.half[axis] = half[axis] / 2;
      // Bit 0 of i picks the x side, bit 1 y, bit 2 z; i = 5 is the child on +x, -y, +z, its
      // centre half the parent's half away from the parent's.
      const float sign = (i >> axis) & 1 ? 1.0f : -1.0f;
      child.centre[axis] = centre[axis] + sign * child.half[axis];
    }
  }
}

void OcTreeNode::Place(Mesh* new_mesh, float near_distance, float far_distance, int block_flag) {
  mesh = EntityRef(new_mesh);
  if (new_mesh) {
    // Either way the normal render walk no longer draws it.
    if (block_flag == 1) {
      new_mesh->DetachFromTree();
    } else {
      new_mesh->hide = 1;
    }
    new_mesh->Alpha();
  }
  block = block_flag;
  near_sq = near_distance * near_distance;
  far_sq = far_distance * far_distance;
}

void OcTreeNode::Insert(Mesh* new_mesh, int level, float x, float y, float z, float near_distance,
                        float far_distance, int block_flag) {
  if (!Contains(x, y, z)) return;
  // Each level halves the box; the node reached at level 0 takes the mesh, replacing any it held.
  if (level <= 0) return Place(new_mesh, near_distance, far_distance, block_flag);
  if (children.empty()) MakeChildren();
  // Only the child that holds the point takes the mesh.
  for (OcTreeNode& child : children) {
    child.Insert(new_mesh, level - 1, x, y, z, near_distance, far_distance, block_flag);
  }
}

void OcTreeNode::Copy(const OcTreeNode& src) {
  std::copy(std::begin(src.centre), std::end(src.centre), centre);
  std::copy(std::begin(src.half), std::end(src.half), half);
  block = src.block;
  near_sq = src.near_sq;
  far_sq = src.far_sq;
  // Only block nodes keep their mesh in the copy; a placed mesh is left with the source tree.
  mesh = src.block == 1 ? src.mesh : EntityRef();
  children.clear();
  children.resize(src.children.size());
  for (size_t i = 0; i < children.size(); ++i) children[i].Copy(src.children[i]);
}

// ---- The octree ----

OcTree* OcTree::CreateOcTree(float width, float height, float depth, Entity* parent) {
  const bool positive = width > 0 && height > 0 && depth > 0;
  if (!positive || !std::isfinite(width) || !std::isfinite(height) || !std::isfinite(depth)) {
    return nullptr;
  }
  auto* o = new OcTree();
  o->class_name = "OcTree";
  // Each size becomes a half extent of the root, so along x the root spans 2 * width.
  o->root.half[0] = width, o->root.half[1] = height, o->root.half[2] = depth;
  o->JoinScene(parent);
  o->ShaderMat.reset();
  return o;
}

void OcTree::OctreeMesh(Mesh* mesh, int level, float x, float y, float z, float near_distance,
                        float far_distance) {
  if (!mesh || level < 0) return;
  // A placed mesh is parented to the octree and hidden; a block is not reparented, since Place
  // detaches it instead.
  mesh->EntityParent(this, 1);
  mesh->HideEntity();
  root.Insert(mesh, level, x, y, z, near_distance, far_distance, 0);
}

void OcTree::OctreeBlock(Mesh* mesh, int level, float x, float y, float z, float near_distance,
                         float far_distance) {
  if (!mesh || level < 0) return;
  root.Insert(mesh, level, x, y, z, near_distance, far_distance, 1);
}

void OcTree::FinishCopy(Entity& copy, Entity* new_parent, const CopiedBelow&) const {
  auto* o = static_cast<OcTree*>(&copy);
  o->CopyFamilyFrom(*this, new_parent);
  o->ShaderMat.reset();
  o->root.Copy(root);
}

bool OcTree::BeginFree() {
  DeleteTempMeshes();
  root.children.clear();
  shown_meshes.clear();
  return LeaveScene();
}

void OcTree::DeleteTempMeshes() {
  // They share the blocks' surfaces, which stay with the blocks.
  for (Mesh* m : temp_meshes) {
    Camera::render_list.Remove(m);
    m->FreeEntity();
  }
  temp_meshes.clear();
}

void OcTree::HideShown() {
  // Queries run inside the picks and the collision passes, which keep answers of Hidden.
  if (!shown_meshes.empty()) Entity::HiddenPass::Forget();
  for (const EntityRef& ref : shown_meshes) {
    if (Entity* e = ref.get()) e->hide = 1;
  }
  shown_meshes.clear();
}

void OcTree::HideShownMeshes() {
  for (Terrain* t : terrain_list) {
    if (auto* o = dynamic_cast<OcTree*>(t)) o->HideShown();
  }
}

float OcTree::RadiusFactor() const {
  const float k = std::max({sx, sy, sz});
  const float widest = k * std::max({root.half[0], root.half[1], root.half[2]});
  // With scale 1 and halves 10, 20, 10: widest is 20, sqrt(3 * 400) is 34.6, and the factor is
  // 3.46. Times the root's half[0] it gives 34.6, the half diagonal of a cube of half side 20.
  return std::sqrt(3 * widest * widest) / root.half[0];
}

Vector OcTree::NodeCentre(const OcTreeNode& node) const {
  return {node.centre[0], node.centre[1], -node.centre[2]};
}

// ---- Drawing ----

void OcTree::UpdateTerrain() {
  DeleteTempMeshes();
  const Camera* camera = Eyepoint();
  if (!camera) return;
  TFormPoint(camera->EntityX(1), camera->EntityY(1), camera->EntityZ(1), nullptr, this);
  const Vector eye(tformed_x, tformed_y, -tformed_z);
  RenderNode(root, *camera, eye, RadiusFactor());
}

void OcTree::RenderNode(const OcTreeNode& node, const Camera& camera, const Vector& eye, float r) {
  const Vector centre = NodeCentre(node);
  // A node whose bounding sphere is outside the view is skipped with all its children.
  if (OutsideView(camera, centre, r * node.half[0])) return;
  const Vector to_eye = centre - eye;
  const float d2 = Dot(to_eye, to_eye);
  Mesh* m = node.GetMesh();
  // A node's mesh shows only beyond its near distance, and its children are visited only within
  // its far distance; a NaN distance visits none.
  if (m && node.near_sq < d2) {
    if (node.block == 1) {
      DrawBlock(node, *m, camera);
    } else {
      ShowPlaced(*m, camera);
    }
  }
  if (node.children.empty() || !(d2 < node.far_sq)) return;
  for (const OcTreeNode& child : node.children) RenderNode(child, camera, eye, r);
}

Matrix OcTree::PlacementMatrix(const OcTreeNode& node) const {
  Matrix p;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) p.grid[i][j] = mat.grid[i][j] * node.half[i];
  }
  const Vector c = NodeCentre(node);
  for (int j = 0; j < 4; ++j) {
    p.grid[3][j] =
        c.x * mat.grid[0][j] + c.y * mat.grid[1][j] + c.z * mat.grid[2][j] + mat.grid[3][j];
  }
  return p;
}

void OcTree::DrawBlock(const OcTreeNode& node, Mesh& block, const Camera& camera) {
  const Matrix placement = PlacementMatrix(node);
  // An opaque block is drawn at once, the one mesh reused for every node by rewriting its matrix
  // before each Render.
  if (block.Alpha() == 0) {
    block.mat = placement;
    block.Render();
    return;
  }
  // A blended block waits for the render list, each node's copy at its own place.
  Mesh* copy = Mesh::CreateDetached();
  copy->brush = block.brush;
  copy->surf_list.ShareFrom(block.surf_list);
  copy->no_surfs = block.no_surfs;
  if (block.anim_render != 0) {
    copy->anim = block.anim;
    copy->anim_render = block.anim_render;
    copy->anim_surf_list.ShareFrom(block.anim_surf_list);
  }
  copy->mat = placement;
  // Sorted by squared distance to the camera; the copy is freed at the next UpdateTerrain or when
  // the octree is freed.
  copy->alpha_order = camera.EntityDistanceSquared(copy);
  Camera::RenderListAdd(copy);
  temp_meshes.push_back(copy);
}

void OcTree::ShowPlaced(Mesh& placed, const Camera& camera) {
  // Opaque meshes get order 0; hide is set again so the normal walk keeps skipping the mesh.
  placed.alpha_order = placed.Alpha() != 0 ? camera.EntityDistanceSquared(&placed) : 0.0f;
  Camera::RenderListAdd(&placed);
  placed.hide = 1;
}

// ---- Collisions ----

void OcTree::TreeCheck(const SweepState& state) {
  HideShown();
  // Earlier shown meshes are hidden first, then the builder is started, filled from the tree and
  // built.
  line_ = LineOf(state);
  StartCollisionBuild();
  CollectTriangles(root, RadiusFactor());
  BuildTreeFromBuilder();
}

void OcTree::CollectTriangles(const OcTreeNode& node, float r) {
  Vector centre = ToWorld(NodeCentre(node));
  centre.z = -centre.z;
  // Uses the same sphere as drawing; a node the sweep line does not reach is skipped with its
  // children.
  if (!line_.Reaches(centre, node.half[0] * r)) return;
  Mesh* m = node.GetMesh();
  if (m && node.near_sq < kNearestBand) {
    if (node.block == 1) {
      AddBlockTriangles(node, *m);
    } else {
      // A placed mesh is unhidden for this pass and remembered so that HideShown hides it again;
      // Forget drops Hidden answers kept from before.
      m->hide = 0;
      Entity::HiddenPass::Forget();
      shown_meshes.emplace_back(m);
    }
  }
  for (const OcTreeNode& child : node.children) CollectTriangles(child, r);
}

void OcTree::AddBlockTriangles(const OcTreeNode& node, const Mesh& block) {
  MeshInfo& info = CollisionBuilder();
  const float* c = node.centre;
  const float* h = node.half;
  for (const Surface* s : block.surf_list) {
    const auto verts = static_cast<int32_t>(
        std::min<size_t>(static_cast<size_t>(std::max(s->no_verts, 0)), s->vert_coords.size() / 3));
    const auto tris = static_cast<int32_t>(
        std::min<size_t>(static_cast<size_t>(std::max(s->no_tris, 0)), s->tris.size() / 3));
    // Corner numbers of this surface start after the vertices already gathered; every triangle is
    // tagged with surface 0.
    const auto base = static_cast<int32_t>(info.verts.size());
    for (int32_t t = 0; t < tris; ++t) {
      // Stored in reverse: c2, c1, c0.
      const size_t at = 3 * static_cast<size_t>(t);
      const int32_t c0 = s->tris[at + 2], c1 = s->tris[at + 1], c2 = s->tris[at];
      if (std::max({c0, c1, c2}) >= verts) continue;
      info.AddTriangle(t, c0 + base, c1 + base, c2 + base, 0);
    }
    for (int32_t v = 0; v < verts; ++v) {
      const float* p = &s->vert_coords[3 * static_cast<size_t>(v)];
      // Each vertex is scaled by the node's half sizes and moved to its centre, z negated: centre
      // (0, 0, 4), half 2 and vertex (1, 0, 1) give (2, 0, 2).
      info.AddVertex(p[0] * h[0] + c[0], p[1] * h[1] + c[1], c[2] - p[2] * h[2]);
    }
  }
}
