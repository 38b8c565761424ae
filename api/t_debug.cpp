/*
 * Draws an on-screen inspector for one entity tree. Keypad keys step through the entity's
 * descendants (+ and -) and a mesh's surfaces (/ and *), toggle the overlays (0) and choose an
 * info page (1 to 5). DebugEntity runs once per call. It fixes the chosen entity, then updates a
 * translucent bounding sphere, a debug mesh holding the chosen surface's triangles in world space,
 * and projected X and O markers, and writes text through Draw. All selection state and helper
 * meshes live in the class-level DebugState, so they last between calls. The sphere and debug mesh
 * are made again when the application has freed them.
 */
#include "api/t_debug.h"

#include <algorithm>
#include <cmath>

#include "api/class_state.h"
#include "api/t_bone.h"
#include "api/t_camera.h"
#include "api/t_entity.h"
#include "api/t_light.h"
#include "api/t_mesh.h"
#include "api/t_pivot.h"
#include "api/t_sprite.h"
#include "api/t_surface.h"
#include "api/t_zorvik2d.h"
#include "framework/input.h"
#include "framework/runtime.h"
#include "framework/strings.h"

namespace api {

namespace {

// Virtual-key codes of the keypad.
constexpr int kKeypad0 = 96;
constexpr int kKeypadMultiply = 106;
constexpr int kKeypadPlus = 107;
constexpr int kKeypadMinus = 109;
constexpr int kKeypadDivide = 111;

// One surface addresses 65,536 vertices; the copy gives every triangle three of its own.
constexpr int kTrianglesPerSurface = 65535 / 3;

DebugState& State() { return Classes().debug; }

template <class T>
bool Alive(const std::shared_ptr<T>& wrapper) {
  // A wrapper counts only while its object lives, so a freed helper is treated like a missing one.
  return wrapper && wrapper->Lives();
}

// A projected position as a pixel: NaN and values past the int range are clamped.
int Truncate(float value) {
  if (std::isnan(value)) return 0;
  constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
  // For example, 3e9 becomes 2147483520; values inside the range keep their integer part.
  return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

struct Point {
  float x, y, z;
};

// The world position of a point in the entity's space.
Point ToWorld(Point p, const std::shared_ptr<TEntity>& entity) {
  // TFormPoint leaves its result in the class-level TFormed values, which are read right after.
  TEntity::TFormPoint(p.x, p.y, p.z, entity, nullptr);
  return {TEntity::TFormedX(), TEntity::TFormedY(), TEntity::TFormedZ()};
}

// The world position of the centre of the mesh's bounding box.
Point BoundsCentre(TMesh& mesh, const std::shared_ptr<TEntity>& entity) {
  // GetBounds refreshes min and max before they are read.
  mesh.GetBounds();
  const Point centre = {mesh.min_x() + (mesh.max_x() - mesh.min_x()) * 0.5f,
                        mesh.min_y() + (mesh.max_y() - mesh.min_y()) * 0.5f,
                        mesh.min_z() + (mesh.max_z() - mesh.min_z()) * 0.5f};
  return ToWorld(centre, entity);
}

std::shared_ptr<TSurface> ChooseSurface(const std::shared_ptr<TEntity>& chosen) {
  DebugState& d = State();
  const std::shared_ptr<TMesh> mesh = framework::Cast<TMesh>(chosen);
  // A non-mesh has no surfaces, so the choice goes back to 0.
  if (!mesh) {
    d.surf_no = 0;
    return nullptr;
  }
  if (framework::KeyHit(kKeypadDivide)) --d.surf_no;
  if (framework::KeyHit(kKeypadMultiply)) ++d.surf_no;
  // The result is kept between 1 and the surface count. For example, with 3 surfaces, 0 becomes 1
  // and 5 becomes 3. With no surfaces, min gives 0 and the function returns null.
  d.surf_no = std::min(std::max(d.surf_no, 1), mesh->CountSurfaces());
  return d.surf_no > 0 ? mesh->GetSurface(d.surf_no) : nullptr;
}

void MakeDebugMesh() {
  DebugState& d = State();
  // The debug mesh is red, half transparent, and given order -99.
  d.debug_mesh = TMesh::CreateMesh();
  d.debug_surf = d.debug_mesh->CreateSurface();
  d.further_surfs.clear();
  d.debug_mesh->EntityColor(255, 0, 0);
  d.debug_mesh->EntityAlpha(0.5f);
  d.debug_mesh->EntityOrder(-99);
}

// Empties the debug mesh's surfaces; those the application freed are made again or let go.
void ClearDebugSurfaces() {
  DebugState& d = State();
  // A freed first surface is made again; freed further surfaces are only dropped from the list.
  if (!Alive(d.debug_surf)) d.debug_surf = d.debug_mesh->CreateSurface();
  std::erase_if(d.further_surfs, [](const auto& s) { return !Alive(s); });
  d.debug_surf->ClearSurface(1, 1);
  for (const std::shared_ptr<TSurface>& s : d.further_surfs) s->ClearSurface(1, 1);
}

// The surface after the n-th one of the debug mesh (0: debug_surf), made when missing.
TSurface& FurtherSurface(size_t n) {
  DebugState& d = State();
  // CopyTriangles asks for n = 1, 2, ... in turn, so one push_back makes each new index. For
  // example, n 1 on an empty list appends the first entry and returns it.
  if (n > d.further_surfs.size()) d.further_surfs.push_back(d.debug_mesh->CreateSurface());
  return *d.further_surfs[n - 1];
}

// Every triangle of the surface in world space, three vertices of its own each.
void CopyTriangles(const std::shared_ptr<TEntity>& entity, TSurface& source) {
  TSurface* target = State().debug_surf.get();
  size_t filled = 0;
  int in_target = 0;
  const int triangles = source.CountTriangles();
  for (int t = 0; t < triangles; ++t) {
    // After 21845 triangles the copy moves on to the next further surface.
    if (in_target == kTrianglesPerSurface) {
      target = &FurtherSurface(++filled);
      in_target = 0;
    }
    int corners[3];
    for (int c = 0; c < 3; ++c) {
      const int v = source.TriangleVertex(t, c);
      const Point p = ToWorld({source.VertexX(v), source.VertexY(v), source.VertexZ(v)}, entity);
      // Each corner gets a new vertex at texture coordinates 0, 0; AddVertex returns its index for
      // the triangle.
      corners[c] = target->AddVertex(p.x, p.y, p.z, 0, 0);
    }
    target->AddTriangle(corners[0], corners[1], corners[2]);
    ++in_target;
  }
}

void ShowPage(const std::shared_ptr<TEntity>& chosen, const std::shared_ptr<TSurface>& surface,
              const std::shared_ptr<TCamera>& camera) {
  switch (State().info) {
    case 1: TDebug::EntityInfo1(chosen); break;
    case 2: TDebug::EntityInfo2(chosen, surface); break;
    case 3: TDebug::EntityInfo3(chosen, surface); break;
    case 4:
    // Pages 4 and 5 both show EntityInfo4.
    case 5: TDebug::EntityInfo4(chosen, camera); break;
    default: break;
  }
}

}  // namespace

int32_t& TDebug::cno() { return State().cno; }
int32_t& TDebug::surf_no() { return State().surf_no; }
int32_t& TDebug::info() { return State().info; }
int32_t& TDebug::show_ents() { return State().show_ents; }
std::shared_ptr<TMesh>& TDebug::bounding_sphere() { return State().bounding_sphere; }
std::shared_ptr<TMesh>& TDebug::debug_mesh() { return State().debug_mesh; }
std::shared_ptr<TSurface>& TDebug::debug_surf() { return State().debug_surf; }
std::shared_ptr<TMesh>& TDebug::marker() { return State().marker; }

void TDebug::SetTextFunction(TextFunction text) { State().text = std::move(text); }

void TDebug::Draw(int x, int y, const std::string& text) {
  // A text function set by SetTextFunction replaces the default text drawing.
  if (State().text) return State().text(x, y, text);
  TZorvik2D::Text(x, y, text);
}

std::shared_ptr<TEntity> TDebug::DebugEntity(const std::shared_ptr<TEntity>& entity,
                                             const std::shared_ptr<TCamera>& camera) {
  if (!entity) return entity;
  DebugState& d = State();
  if (d.cno > 0) {
    // The whitening uses cno as it was before this call's keys, that is, the previous choice.
    if (std::shared_ptr<TEntity> marked = entity->GetChildFromAll(d.cno, 0)) {
      marked->EntityColor(255, 255, 255);
    }
  }
  if (framework::KeyHit(kKeypadPlus)) ++d.cno;
  if (framework::KeyHit(kKeypadMinus)) --d.cno;
  const int descendants = TEntity::CountAllChildren(entity, 0);
  // 0 stands for the entity itself. For example, with 4 descendants, 6 becomes 4 and -1 becomes 0.
  d.cno = std::clamp(d.cno, 0, descendants);
  std::shared_ptr<TEntity> chosen = d.cno > 0 ? entity->GetChildFromAll(d.cno, 0) : nullptr;
  // When no descendant is found, the entity itself is chosen.
  if (!chosen) chosen = entity;
  const std::shared_ptr<TSurface> surface = ChooseSurface(chosen);
  // Toggles show_ents between 0 and 1.
  if (framework::KeyHit(kKeypad0)) d.show_ents = 1 - d.show_ents;
  UpdateBoundingSphere(chosen);
  UpdateSurface(chosen, surface);
  UpdateMarker(chosen, camera);
  // Tested in order: the highest page hit wins.
  for (int page = 1; page <= 5; ++page) {
    if (framework::KeyHit(kKeypad0 + page)) d.info = page;
  }
  Draw(0, 0,
       "Entity: " + framework::IntToText(d.cno) + "/" + framework::IntToText(descendants) +
           ". Name: " + chosen->EntityName() + ". Class: " + chosen->EntityClass());
  ShowPage(chosen, surface, camera);
  return chosen;
}

int TDebug::DebugWorld() {
  int total = 0, cameras = 0, lights = 0, pivots = 0, meshes = 0, sprites = 0, bones = 0;
  for (const std::shared_ptr<TEntity>& e : TEntity::entity_list()) {
    // Null entries of the list are skipped.
    if (!e) continue;
    ++total;
    cameras += framework::Cast<TCamera>(e) ? 1 : 0;
    lights += framework::Cast<TLight>(e) ? 1 : 0;
    pivots += framework::Cast<TPivot>(e) ? 1 : 0;
    meshes += framework::Cast<TMesh>(e) ? 1 : 0;
    sprites += framework::Cast<TSprite>(e) ? 1 : 0;
    bones += framework::Cast<TBone>(e) ? 1 : 0;
  }
  const struct {
    const char* label;
    int count;
  } lines[] = {{"Entities: ", total}, {"Cameras: ", cameras}, {"Lights: ", lights},
               {"Pivots: ", pivots},  {"Meshes: ", meshes},   {"Sprites: ", sprites},
               {"Bones: ", bones}};
  int y = 120;
  for (const auto& line : lines) {
    Draw(0, y, line.label + framework::IntToText(line.count));
    y += 20;
  }
  return 0;
}

int TDebug::UpdateBoundingSphere(const std::shared_ptr<TEntity>& entity) {
  DebugState& d = State();
  if (!Alive(d.bounding_sphere)) {
    // Made on the first call and again after it is freed.
    d.bounding_sphere = TMesh::CreateSphere(16);
    d.bounding_sphere->EntityAlpha(0.25f);
    d.bounding_sphere->EntityColor(255, 0, 0);
  }
  const std::shared_ptr<TMesh> mesh = framework::Cast<TMesh>(entity);
  // Hidden when overlays are off or the chosen entity is not a mesh.
  if (!d.show_ents || !mesh) {
    d.bounding_sphere->HideEntity();
    return 0;
  }
  d.bounding_sphere->ShowEntity();
  const Point centre = BoundsCentre(*mesh, entity);
  d.bounding_sphere->PositionEntity(centre.x, centre.y, centre.z, 1);
  const float cull = std::fabs(mesh->cull_radius());
  // The largest wins; on a tie x comes before y before z.
  float r = mesh->EntityScaleX(1) * cull;
  r = std::max(r, mesh->EntityScaleY(1) * cull);
  r = std::max(r, mesh->EntityScaleZ(1) * cull);
  r = std::fabs(r);
  d.bounding_sphere->ScaleEntity(r, r, r);
  return 0;
}

int TDebug::UpdateSurface(const std::shared_ptr<TEntity>& entity,
                          const std::shared_ptr<TSurface>& surface) {
  DebugState& d = State();
  // Each call either makes the mesh or empties its surfaces first, so triangles of an earlier call
  // never remain.
  if (!Alive(d.debug_mesh)) {
    MakeDebugMesh();
  } else {
    ClearDebugSurfaces();
  }
  if (!d.show_ents || !Alive(surface)) {
    d.debug_mesh->HideEntity();
    return 0;
  }
  d.debug_mesh->ShowEntity();
  // CopyTriangles writes world positions, so the entity's transform is already applied.
  CopyTriangles(entity, *surface);
  d.debug_mesh->PositionMesh(0, 0, 0);
  return 0;
}

int TDebug::UpdateMarker(const std::shared_ptr<TEntity>& entity,
                         const std::shared_ptr<TCamera>& camera) {
  // Nothing is drawn without a camera.
  if (!camera) return 0;
  TEntity& e = framework::Checked(entity);
  if (const std::shared_ptr<TMesh> mesh = framework::Cast<TMesh>(entity)) {
    const Point centre = BoundsCentre(*mesh, entity);
    camera->CameraProject(centre.x, centre.y, centre.z);
    // Truncate keeps NaN or huge projections from overflowing the pixel conversion.
    Draw(Truncate(TCamera::ProjectedX()), Truncate(TCamera::ProjectedY()), "X");
  }
  // The origin: the entity's global position, already in world space.
  camera->CameraProject(e.EntityX(1), e.EntityY(1), e.EntityZ(1));
  Draw(Truncate(TCamera::ProjectedX()), Truncate(TCamera::ProjectedY()), "O");
  return 0;
}

}  // namespace api
