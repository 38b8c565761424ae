// The picks: the sweep tests of the collision code along a line, without a response.
#include "engine/spatial/pick.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/camera.h"
#include "engine/core/codes.h"
#include "engine/core/mesh.h"
#include "engine/spatial/collision_tree.h"
#include "engine/spatial/octree.h"
#include "engine/spatial/sweep_hit.h"
#include "engine/spatial/sweep_state.h"
#include "engine/spatial/terrain.h"

constinit float Pick::picked_x = 0, Pick::picked_y = 0, Pick::picked_z = 0;
constinit float Pick::picked_nx = 0, Pick::picked_ny = 0, Pick::picked_nz = 0;
constinit float Pick::picked_time = 0;
constinit EntityRef Pick::picked_ent;
constinit SurfaceRef Pick::picked_surface;
constinit int Pick::picked_triangle = 0;

namespace {

// Kept from the first pick on; terrains build their collision window along its ray.
SweepState& WorkingState() {
  static SweepState state({0, 0, 0}, {0, 0, 0}, {0, 0, 0});
  return state;
}

// A terrain builds its tree along the working state's ray.
const CollisionTree* PickTree(Entity& e, const SweepState& state) {
  if (auto* mesh = dynamic_cast<Mesh*>(&e)) {
    mesh->TreeCheck();
    return mesh->col_tree.get();
  }
  if (auto* terrain = dynamic_cast<Terrain*>(&e)) {
    terrain->TreeCheck(state);
    return terrain->col_tree.get();
  }
  return nullptr;
}

// Tests one pickable entity; 1 when it gave the nearest hit so far.
int PickEntity(Entity& e, SweepState& state, const Ray& ray, float radius, SweepHit& hit) {
  if (e.pick_mode != COLLIDE_POLYGON) {
    state.SetRadiusAndBox(e.radius_x, e.box_x, e.box_y, e.box_z, e.box_x + e.box_w,
                          e.box_y + e.box_h, e.box_z + e.box_d);
  }
  const CollisionTree* tree = e.pick_mode == COLLIDE_POLYGON ? PickTree(e, state) : nullptr;
  return CollideAndRecord(state, ray, radius, hit, RigidTransform::FromMatrix(e.mat), tree,
                          e.pick_mode);
}

void TakeResults(Entity& found) {
  Pick::picked_ent = EntityRef(&found);
  Pick::picked_x = LastHitX(), Pick::picked_y = LastHitY(), Pick::picked_z = LastHitZ();
  Pick::picked_nx = LastHitNX(), Pick::picked_ny = LastHitNY(), Pick::picked_nz = LastHitNZ();
  Pick::picked_time = LastHitTime();
  auto* mesh = dynamic_cast<Mesh*>(&found);
  Pick::picked_surface = SurfaceRef(mesh ? mesh->GetSurface(LastHitSurface()) : nullptr);
  Pick::picked_triangle = LastHitTriangle();
}

Entity* Miss() {
  Pick::picked_ent.reset();
  Pick::picked_time = 1;
  return nullptr;
}

// Every pick result, for EntityVisible to put back.
struct SavedResults {
  float x = Pick::picked_x, y = Pick::picked_y, z = Pick::picked_z;
  float nx = Pick::picked_nx, ny = Pick::picked_ny, nz = Pick::picked_nz;
  float time = Pick::picked_time;
  EntityRef ent = Pick::picked_ent;
  SurfaceRef surface = Pick::picked_surface;
  int triangle = Pick::picked_triangle;

  void Restore() const {
    Pick::picked_x = x, Pick::picked_y = y, Pick::picked_z = z;
    Pick::picked_nx = nx, Pick::picked_ny = ny, Pick::picked_nz = nz;
    Pick::picked_time = time;
    Pick::picked_ent = ent;
    Pick::picked_surface = surface;
    Pick::picked_triangle = triangle;
  }
};

Matrix ToMatrix(const float m[16]) {
  Matrix out;
  std::memcpy(out.grid, m, sizeof out.grid);
  return out;
}

// How far in front of the eye a world point (OpenGL orientation) lies under the view.
double EyeDepth(const Matrix& view, const double p[3]) {
  const auto& g = view.grid;
  return -(g[0][2] * p[0] + g[1][2] * p[1] + g[2][2] * p[2] + g[3][2]);
}

}  // namespace

Entity* Pick::PickBetween(float x, float y, float z, float x2, float y2, float z2, float radius) {
  SweepState& state = WorkingState();
  Miss();
  const Ray ray({x, y, z}, {x2 - x, y2 - y, z2 - z});
  state.ray = ray;
  state.radius = radius;
  SweepHit hit;
  Entity* found = nullptr;
  const Entity::HiddenPass hidden;
  for (Entity* e : ent_list) {
    if (e->pick_mode == 0 || hidden.Hidden(*e)) continue;
    // The one hit record takes only earlier hits, so the last entity to report is nearest.
    if (PickEntity(*e, state, ray, radius, hit)) found = e;
  }
  // Placed meshes of octrees were shown only to be picked.
  OcTree::HideShownMeshes();
  if (!found) return nullptr;
  TakeResults(*found);
  return found;
}

Entity* Pick::LinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
  return PickBetween(x, y, z, x + dx, y + dy, z + dz, radius);
}

Entity* Pick::EntityPick(Entity* entity, float range) {
  if (!entity) return Miss();
  Entity::TFormPoint(0, 0, 0, entity, nullptr);
  const float x = Entity::tformed_x, y = Entity::tformed_y, z = Entity::tformed_z;
  Entity::TFormPoint(0, 0, range, entity, nullptr);
  return PickBetween(x, y, z, Entity::tformed_x, Entity::tformed_y, Entity::tformed_z, 0);
}

Entity* Pick::CameraPick(Camera* camera, float x, float y) {
  if (!camera) return Miss();
  camera->project_enabled = 1;
  camera->SyncUnrenderedView();
  const Matrix view = ToMatrix(camera->mod_mat), projection = ToMatrix(camera->proj_mat);
  // The line runs from the near point through one halfway in depth: at a large range ratio
  // the kept float projection takes depth 1 to the eye's plane, where nothing unprojects.
  double near_point[3], mid_point[3];
  if (!UnprojectPoint(double{x}, double{y}, 0.0, view, projection, camera->Viewport, near_point) ||
      !UnprojectPoint(double{x}, double{y}, 0.5, view, projection, camera->Viewport, mid_point)) {
    return Miss();
  }
  // Out to where the line's depth in front of the eye reaches the far range.
  const double near_depth = EyeDepth(view, near_point), mid_depth = EyeDepth(view, mid_point);
  const double t = (camera->ProjFarRange() - near_depth) / (mid_depth - near_depth);
  if (!std::isfinite(t)) return Miss();
  float from[3], to[3];
  for (int k = 0; k < 3; ++k) {
    const double far = near_point[k] + t * (mid_point[k] - near_point[k]);
    if (!std::isfinite(far) || std::fabs(far) > std::numeric_limits<float>::max()) return Miss();
    from[k] = static_cast<float>(near_point[k]);
    to[k] = static_cast<float>(far);
  }
  return PickBetween(from[0], from[1], -from[2], to[0], to[1], -to[2], 0);
}

int Pick::EntityVisible(Entity* source, Entity* target) {
  if (!source || !target) return 0;
  const SavedResults saved;
  Entity* hit = PickBetween(source->EntityX(1), source->EntityY(1), source->EntityZ(1),
                            target->EntityX(1), target->EntityY(1), target->EntityZ(1), 0);
  saved.Restore();
  return !hit || hit == target ? 1 : 0;
}
