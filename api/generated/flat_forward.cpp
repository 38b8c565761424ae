// Written by tools/generate_api.py from api/operations.table; edit the table, not this file.
#include "api/flat.h"

#include <cstdint>
#include <string>

#include "api/flat_support.h"
#include "scene3d/engine.h"

extern "C" {

// Entities: the tree, transforms, appearance, animation and collision settings

Entity* api_CopyEntity(Entity* e, Entity* parent) {
  // A null entity gives null without reaching the engine; parent is handed on as given, so a null
  // parent reaches CopyEntity too.
  if (!e) return nullptr;
  return e->CopyEntity(parent);
}

// Only null is caught. Entities get no LiveAt lookup, unlike actions, shadows and stencils, so
// this layer does not notice an entity that has already been freed.
void api_FreeEntity(Entity* e) {
  if (!e) return;
  e->FreeEntity();
}

Entity* api_GetParent(Entity* e) {
  if (!e) return nullptr;
  return e->GetParent();
}

// The byte global goes to EntityParent unchanged, and parent may be null; only the child itself is
// required.
void api_EntityParent(Entity* e, Entity* parent, uint8_t global) {
  if (!e) return;
  e->EntityParent(parent, global);
}

// A null entity counts zero children, the same answer as a live entity with none, so 0 does not
// tell the two apart.
int32_t api_CountChildren(Entity* e) {
  if (!e) return 0;
  return e->CountChildren();
}

// n goes to GetChild unchecked; this layer only answers a null entity, with null.
Entity* api_GetChild(Entity* e, int32_t n) {
  if (!e) return nullptr;
  return e->GetChild(n);
}

// The name is copied by TextArg before the entity is looked at, so a null name raises
// framework::RuntimeError even when e is null as well; a null e with a valid name gives null.
Entity* api_FindChild(Entity* e, const char* name_arg) {
  const std::string name = TextArg(name_arg, "api_FindChild");
  if (!e) return nullptr;
  return e->FindChild(name);
}

// Same order as api_FindChild: null text throws first, and only then does a null entity turn the
// call into a no-op.
void api_NameEntity(Entity* e, const char* name_arg) {
  const std::string name = TextArg(name_arg, "api_NameEntity");
  if (!e) return;
  e->NameEntity(name);
}

// The text is kept in this entry's own static buffer, so the pointer stays good until
// api_EntityName is called again and overwrites it. A null entity yields an empty string, never a
// null pointer.
const char* api_EntityName(Entity* e) {
  static std::string result;
  if (!e) return KeepText(result, "");
  return KeepText(result, e->EntityName());
}

// This buffer is separate from api_EntityName's, so a name and a class can be held at once; each
// call overwrites only its own entry's text.
const char* api_EntityClass(Entity* e) {
  static std::string result;
  if (!e) return KeepText(result, "");
  return KeepText(result, e->EntityClass());
}

// Null gives 0, which is also an ordinary coordinate, so a 0 from this or any getter through
// api_EntityScaleZ does not mean failure.
float api_EntityX(Entity* e, uint8_t global) {
  if (!e) return 0;
  return e->EntityX(global);
}

float api_EntityY(Entity* e, uint8_t global) {
  if (!e) return 0;
  return e->EntityY(global);
}

float api_EntityZ(Entity* e, uint8_t global) {
  if (!e) return 0;
  return e->EntityZ(global);
}

// The angle getters take the same byte global as the position getters and pass it on unchanged.
float api_EntityPitch(Entity* e, uint8_t global) {
  if (!e) return 0;
  return e->EntityPitch(global);
}

float api_EntityYaw(Entity* e, uint8_t global) {
  if (!e) return 0;
  return e->EntityYaw(global);
}

float api_EntityRoll(Entity* e, uint8_t global) {
  if (!e) return 0;
  return e->EntityRoll(global);
}

float api_EntityScaleX(Entity* e, uint8_t global) {
  if (!e) return 0;
  return e->EntityScaleX(global);
}

float api_EntityScaleY(Entity* e, uint8_t global) {
  if (!e) return 0;
  return e->EntityScaleY(global);
}

float api_EntityScaleZ(Entity* e, uint8_t global) {
  if (!e) return 0;
  return e->EntityScaleZ(global);
}

// The setters from here to api_TurnEntity share one shape: a null entity does nothing, the values
// and the byte global go through untouched.
void api_PositionEntity(Entity* e, float x, float y, float z, uint8_t global) {
  if (!e) return;
  e->PositionEntity(x, y, z, global);
}

// MoveEntity takes no global byte, unlike TranslateEntity below; both entries forward straight to
// the engine, so any difference between them lies in those methods.
void api_MoveEntity(Entity* e, float x, float y, float z) {
  if (!e) return;
  e->MoveEntity(x, y, z);
}

void api_TranslateEntity(Entity* e, float x, float y, float z, uint8_t global) {
  if (!e) return;
  e->TranslateEntity(x, y, z, global);
}

void api_ScaleEntity(Entity* e, float x, float y, float z, uint8_t global) {
  if (!e) return;
  e->ScaleEntity(x, y, z, global);
}

void api_RotateEntity(Entity* e, float pitch, float yaw, float roll, uint8_t global) {
  if (!e) return;
  e->RotateEntity(pitch, yaw, roll, global);
}

void api_TurnEntity(Entity* e, float pitch, float yaw, float roll, uint8_t global) {
  if (!e) return;
  e->TurnEntity(pitch, yaw, roll, global);
}

// Both entities are required; a null target leaves e as it was instead of reaching PointEntity.
void api_PointEntity(Entity* e, Entity* target, float roll) {
  if (!e || !target) return;
  e->PointEntity(target, roll);
}

// Either side null gives 0, the same result as two entities at one spot.
float api_EntityDistance(Entity* e, Entity* other) {
  if (!e || !other) return 0;
  return e->EntityDistance(other);
}

// Like api_EntityDistance, a null on either side answers 0, which is also a real angle.
float api_DeltaPitch(Entity* e, Entity* other) {
  if (!e || !other) return 0;
  return e->DeltaPitch(other);
}

float api_DeltaYaw(Entity* e, Entity* other) {
  if (!e || !other) return 0;
  return e->DeltaYaw(other);
}

// Nothing is checked here: source and dest go to the static Entity::TFormPoint as they are, null
// included. The entry returns nothing; the result is read afterwards through the TFormed entries.
void api_TFormPoint(float x, float y, float z, Entity* source, Entity* dest) {
  Entity::TFormPoint(x, y, z, source, dest);
}

void api_TFormVector(float x, float y, float z, Entity* source, Entity* dest) {
  Entity::TFormVector(x, y, z, source, dest);
}

void api_TFormNormal(float x, float y, float z, Entity* source, Entity* dest) {
  Entity::TFormNormal(x, y, z, source, dest);
}

// Each TFormed entry is a static Entity call with no arguments, so the value belongs to no object
// passed in and is shared by every caller of the TForm entries.
float api_TFormedX() { return Entity::TFormedX(); }

float api_TFormedY() { return Entity::TFormedY(); }

float api_TFormedZ() { return Entity::TFormedZ(); }

// Show and hide take only the entity; a null one is skipped.
void api_ShowEntity(Entity* e) {
  if (!e) return;
  e->ShowEntity();
}

void api_HideEntity(Entity* e) {
  if (!e) return;
  e->HideEntity();
}

// The colour, alpha, shininess, blend, fx, texture and order entries all append 0 as the method's
// last argument, so this interface gives callers no other value for it.
void api_EntityColor(Entity* e, float red, float green, float blue) {
  if (!e) return;
  e->EntityColor(red, green, blue, 0);
}

void api_EntityAlpha(Entity* e, float alpha) {
  if (!e) return;
  e->EntityAlpha(alpha, 0);
}

void api_EntityShininess(Entity* e, float shininess) {
  if (!e) return;
  e->EntityShininess(shininess, 0);
}

void api_EntityBlend(Entity* e, int32_t blend) {
  if (!e) return;
  e->EntityBlend(blend, 0);
}

void api_EntityFX(Entity* e, int32_t fx) {
  if (!e) return;
  e->EntityFX(fx, 0);
}

// A null texture makes the call a no-op, so this entry cannot be used to pass a null texture to
// EntityTexture.
void api_EntityTexture(Entity* e, Texture* texture, int32_t frame, int32_t index) {
  if (!e || !texture) return;
  e->EntityTexture(texture, frame, index, 0);
}

void api_EntityOrder(Entity* e, int32_t order) {
  if (!e) return;
  e->EntityOrder(order, 0);
}

// The brush is passed by reference, so it is dereferenced only after both pointers have been
// checked.
void api_PaintEntity(Entity* e, Brush* brush_arg) {
  if (!e || !brush_arg) return;
  Brush& brush = *brush_arg;
  e->PaintEntity(brush);
}

// The brush pointer comes back as the engine returns it; a null entity gives null.
Brush* api_GetEntityBrush(Entity* e) {
  if (!e) return nullptr;
  return e->GetEntityBrush();
}

// Writes the field directly with no engine call, storing the negated value: a radius of 5 is kept
// as -5.
void api_MeshCullRadius(Entity* e, float radius) {
  if (!e) return;
  e->cull_radius = -radius;
}

void api_Animate(Entity* e, int32_t mode, float speed, int32_t seq, int32_t trans) {
  if (!e) return;
  e->Animate(mode, speed, seq, trans);
}

// Reads two fields instead of calling a method: 1 when anim_mode or anim_trans is nonzero, else 0.
// A mode of 0 with trans 10 still counts as animating.
int32_t api_Animating(Entity* e) {
  if (!e) return 0;
  return e->anim_mode != 0 || e->anim_trans != 0;
}

// anim_seq is read straight from the entity; null answers 0, which may also be a real sequence
// number.
int32_t api_AnimSeq(Entity* e) {
  if (!e) return 0;
  return e->anim_seq;
}

int32_t api_AnimLength(Entity* e) {
  if (!e) return 0;
  return e->AnimLength();
}

float api_AnimTime(Entity* e) {
  if (!e) return 0;
  return e->AnimTime();
}

void api_SetAnimTime(Entity* e, float time, int32_t seq) {
  if (!e) return;
  e->SetAnimTime(time, seq);
}

// Null answers 0, the same number a real sequence could get, so the result alone does not show
// whether a sequence was added.
int32_t api_AddAnimSeq(Entity* e, int32_t n) {
  if (!e) return 0;
  return e->AddAnimSeq(n);
}

int32_t api_ExtractAnimSeq(Entity* e, int32_t first, int32_t last, int32_t seq) {
  if (!e) return 0;
  return e->ExtractAnimSeq(first, last, seq);
}

// The file name is copied first, so a null file throws even with a null entity; a null entity with
// a valid file gives 0.
int32_t api_LoadAnimSeq(Entity* e, const char* file_arg) {
  const std::string file = TextArg(file_arg, "api_LoadAnimSeq");
  if (!e) return 0;
  return e->LoadAnimSeq(file);
}

void api_SetAnimKey(Entity* e, float frame, int32_t pos_key, int32_t rot_key, int32_t scale_key) {
  if (!e) return;
  e->SetAnimKey(frame, pos_key, rot_key, scale_key);
}

// The byte recursive is passed on unchanged.
void api_EntityType(Entity* e, int32_t type, uint8_t recursive) {
  if (!e) return;
  e->EntityType(type, recursive);
}

int32_t api_GetEntityType(Entity* e) {
  if (!e) return 0;
  return e->GetEntityType();
}

void api_EntityRadius(Entity* e, float radius_x, float radius_y) {
  if (!e) return;
  e->EntityRadius(radius_x, radius_y);
}

void api_EntityBox(Entity* e, float x, float y, float z, float width, float height, float depth) {
  if (!e) return;
  e->EntityBox(x, y, z, width, height, depth);
}

void api_ResetEntity(Entity* e) {
  if (!e) return;
  e->ResetEntity();
}

void api_EntityPickMode(Entity* e, int32_t mode, uint8_t obscurer) {
  if (!e) return;
  e->EntityPickMode(mode, obscurer);
}

// A null entity gives null, the same answer as no collision with that type.
Entity* api_EntityCollided(Entity* e, int32_t type) {
  if (!e) return nullptr;
  return e->EntityCollided(type);
}

// For every Collision entry below, i goes to the engine unchecked; this layer does no range check
// on it.
int32_t api_CountCollisions(Entity* e) {
  if (!e) return 0;
  return e->CountCollisions();
}

float api_CollisionX(Entity* e, int32_t i) {
  if (!e) return 0;
  return e->CollisionX(i);
}

float api_CollisionY(Entity* e, int32_t i) {
  if (!e) return 0;
  return e->CollisionY(i);
}

float api_CollisionZ(Entity* e, int32_t i) {
  if (!e) return 0;
  return e->CollisionZ(i);
}

float api_CollisionNX(Entity* e, int32_t i) {
  if (!e) return 0;
  return e->CollisionNX(i);
}

float api_CollisionNY(Entity* e, int32_t i) {
  if (!e) return 0;
  return e->CollisionNY(i);
}

float api_CollisionNZ(Entity* e, int32_t i) {
  if (!e) return 0;
  return e->CollisionNZ(i);
}

float api_CollisionTime(Entity* e, int32_t i) {
  if (!e) return 0;
  return e->CollisionTime(i);
}

Entity* api_CollisionEntity(Entity* e, int32_t i) {
  if (!e) return nullptr;
  return e->CollisionEntity(i);
}

// A null entity gives a null surface, as the pointer-returning collision entries all do.
Surface* api_CollisionSurface(Entity* e, int32_t i) {
  if (!e) return nullptr;
  return e->CollisionSurface(i);
}

// Null gives triangle 0, which is also a real triangle index.
int32_t api_CollisionTriangle(Entity* e, int32_t i) {
  if (!e) return 0;
  return e->CollisionTriangle(i);
}

// Pivots

Entity* api_CreatePivot(Entity* parent) { return Pivot::CreatePivot(parent); }

// Meshes: primitives, loading and editing the geometry as a whole

Entity* api_CreateMesh(Entity* parent) { return Mesh::CreateMesh(parent); }

// The primitive builders check nothing; parent is handed on as given, null included.
Entity* api_CreateCube(Entity* parent) { return Mesh::CreateCube(parent); }

Entity* api_CreateSphere(int32_t segments, Entity* parent) {
  return Mesh::CreateSphere(segments, parent);
}

// The byte solid goes on unchanged, as in api_CreateCone.
Entity* api_CreateCylinder(int32_t segments, uint8_t solid, Entity* parent) {
  return Mesh::CreateCylinder(segments, solid, parent);
}

Entity* api_CreateCone(int32_t segments, uint8_t solid, Entity* parent) {
  return Mesh::CreateCone(segments, solid, parent);
}

Entity* api_CreateQuad(Entity* parent) { return Mesh::CreateQuad(parent); }

// TextArg throws on a null file name before the loader runs.
Entity* api_LoadMesh(const char* file_arg, Entity* parent) {
  const std::string file = TextArg(file_arg, "api_LoadMesh");
  return Mesh::LoadMesh(file, parent);
}

Entity* api_LoadAnimMesh(const char* file_arg, Entity* parent) {
  const std::string file = TextArg(file_arg, "api_LoadAnimMesh");
  return Mesh::LoadAnimMesh(file, parent);
}

// dynamic_cast gives null both for a null pointer and for an entity that is not a Mesh, such as a
// pivot or camera; either way the entry returns null without calling the engine. The mesh entries
// below all follow this rule.
Entity* api_CopyMesh(Entity* mesh_arg, Entity* parent) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return nullptr;
  return mesh->CopyMesh(parent);
}

Entity* api_RepeatMesh(Entity* mesh_arg, Entity* parent) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return nullptr;
  return mesh->RepeatMesh(parent);
}

// Both must be meshes; AddMesh is called on mesh with dest as its argument.
void api_AddMesh(Entity* mesh_arg, Entity* dest_arg) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  Mesh* const dest = dynamic_cast<Mesh*>(dest_arg);
  if (!mesh || !dest) return;
  mesh->AddMesh(dest);
}

void api_FlipMesh(Entity* mesh_arg) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return;
  mesh->FlipMesh();
}

// The brush is dereferenced only once the cast and the brush pointer have both passed.
void api_PaintMesh(Entity* mesh_arg, Brush* brush_arg) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh || !brush_arg) return;
  Brush& brush = *brush_arg;
  mesh->PaintMesh(brush);
}

// The byte uniform goes to FitMesh unchanged.
void api_FitMesh(Entity* mesh_arg, float x, float y, float z, float width, float height,
                 float depth, uint8_t uniform) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return;
  mesh->FitMesh(x, y, z, width, height, depth, uniform);
}

void api_ScaleMesh(Entity* mesh_arg, float x, float y, float z) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return;
  mesh->ScaleMesh(x, y, z);
}

void api_RotateMesh(Entity* mesh_arg, float pitch, float yaw, float roll) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return;
  mesh->RotateMesh(pitch, yaw, roll);
}

void api_PositionMesh(Entity* mesh_arg, float x, float y, float z) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return;
  mesh->PositionMesh(x, y, z);
}

void api_UpdateNormals(Entity* mesh_arg) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return;
  mesh->UpdateNormals();
}

// A non-mesh answers 0, which does not tell it apart from a mesh whose width is 0.
float api_MeshWidth(Entity* mesh_arg) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return 0;
  return mesh->MeshWidth();
}

float api_MeshHeight(Entity* mesh_arg) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return 0;
  return mesh->MeshHeight();
}

float api_MeshDepth(Entity* mesh_arg) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return 0;
  return mesh->MeshDepth();
}

int32_t api_CountSurfaces(Entity* mesh_arg) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return 0;
  return mesh->CountSurfaces();
}

// n goes on unchecked; only a non-mesh is answered here, with null.
Surface* api_GetSurface(Entity* mesh_arg, int32_t n) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return nullptr;
  return mesh->GetSurface(n);
}

// Only the mesh is required; a null brush is passed on to CreateSurface.
Surface* api_CreateSurface(Entity* mesh_arg, Brush* brush) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return nullptr;
  return mesh->CreateSurface(brush);
}

// The four bone and weight pairs go on in order with no check or scaling of the weights here.
void api_SkinMesh(Entity* mesh_arg, int32_t surface, int32_t vertex, int32_t bone1, float weight1,
                  int32_t bone2, float weight2, int32_t bone3, float weight3, int32_t bone4,
                  float weight4) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return;
  mesh->SkinMesh(surface, vertex, bone1, weight1, bone2, weight2, bone3, weight3, bone4, weight4);
}

// Only a is checked; b goes on as the cast leaves it, null when b_arg is null or not a mesh.
int32_t api_MeshesIntersect(Entity* a_arg, Entity* b_arg) {
  Mesh* const a = dynamic_cast<Mesh*>(a_arg);
  Mesh* const b = dynamic_cast<Mesh*>(b_arg);
  if (!a) return 0;
  return a->MeshesIntersect(b);
}

// Neither cast is checked here; MeshCSG receives null for any argument that is not a mesh.
Entity* api_MeshCSG(Entity* a_arg, Entity* b_arg, int32_t method) {
  Mesh* const a = dynamic_cast<Mesh*>(a_arg);
  Mesh* const b = dynamic_cast<Mesh*>(b_arg);
  return Mesh::MeshCSG(a, b, method);
}

// Bones

Entity* api_CreateBone(Entity* mesh_arg, Entity* parent) {
  // The mesh must be a Mesh; parent is passed on and may be null.
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return nullptr;
  return mesh->CreateBone(parent);
}

// Surfaces: vertices and triangles (numbered from 0) and their paint

void api_ClearSurface(Surface* surface, uint8_t clear_verts, uint8_t clear_tris) {
  // The two bytes choose what is cleared and pass through unchanged.
  if (!surface) return;
  surface->ClearSurface(clear_verts, clear_tris);
}

// A null surface gives 0, which is also the first vertex's index, so the result cannot flag
// failure.
int32_t api_AddVertex(Surface* surface, float x, float y, float z, float u, float v, float w) {
  if (!surface) return 0;
  return surface->AddVertex(x, y, z, u, v, w);
}

// Each index is narrowed to 16 bits, which keeps the value modulo 65536: 65537 becomes 1 and -1
// becomes 65535. Indices in 0 to 65535 pass unchanged.
int32_t api_AddTriangle(Surface* surface, int32_t v0_arg, int32_t v1_arg, int32_t v2_arg) {
  if (!surface) return 0;
  const uint16_t v0 = static_cast<uint16_t>(v0_arg);
  const uint16_t v1 = static_cast<uint16_t>(v1_arg);
  const uint16_t v2 = static_cast<uint16_t>(v2_arg);
  return surface->AddTriangle(v0, v1, v2);
}

int32_t api_CountVertices(Surface* surface) {
  if (!surface) return 0;
  return surface->CountVertices();
}

int32_t api_CountTriangles(Surface* surface) {
  if (!surface) return 0;
  return surface->CountTriangles();
}

// vertex goes to the engine unchecked, as in every vertex setter and getter below.
void api_VertexCoords(Surface* surface, int32_t vertex, float x, float y, float z) {
  if (!surface) return;
  surface->VertexCoords(vertex, x, y, z);
}

void api_VertexNormal(Surface* surface, int32_t vertex, float nx, float ny, float nz) {
  if (!surface) return;
  surface->VertexNormal(vertex, nx, ny, nz);
}

void api_VertexColor(Surface* surface, int32_t vertex, float red, float green, float blue,
                     float alpha) {
  if (!surface) return;
  surface->VertexColor(vertex, red, green, blue, alpha);
}

// set is passed through with the coordinates; nothing here limits it.
void api_VertexTexCoords(Surface* surface, int32_t vertex, float u, float v, float w, int32_t set) {
  if (!surface) return;
  surface->VertexTexCoords(vertex, u, v, w, set);
}

// The vertex getters all answer 0 on a null surface, which is also an ordinary coordinate, normal
// or colour value.
float api_VertexX(Surface* surface, int32_t vertex) {
  if (!surface) return 0;
  return surface->VertexX(vertex);
}

float api_VertexY(Surface* surface, int32_t vertex) {
  if (!surface) return 0;
  return surface->VertexY(vertex);
}

float api_VertexZ(Surface* surface, int32_t vertex) {
  if (!surface) return 0;
  return surface->VertexZ(vertex);
}

float api_VertexNX(Surface* surface, int32_t vertex) {
  if (!surface) return 0;
  return surface->VertexNX(vertex);
}

float api_VertexNY(Surface* surface, int32_t vertex) {
  if (!surface) return 0;
  return surface->VertexNY(vertex);
}

float api_VertexNZ(Surface* surface, int32_t vertex) {
  if (!surface) return 0;
  return surface->VertexNZ(vertex);
}

float api_VertexRed(Surface* surface, int32_t vertex) {
  if (!surface) return 0;
  return surface->VertexRed(vertex);
}

float api_VertexGreen(Surface* surface, int32_t vertex) {
  if (!surface) return 0;
  return surface->VertexGreen(vertex);
}

float api_VertexBlue(Surface* surface, int32_t vertex) {
  if (!surface) return 0;
  return surface->VertexBlue(vertex);
}

float api_VertexAlpha(Surface* surface, int32_t vertex) {
  if (!surface) return 0;
  return surface->VertexAlpha(vertex);
}

// The texture coordinate getters also take set and pass it on unchecked.
float api_VertexU(Surface* surface, int32_t vertex, int32_t set) {
  if (!surface) return 0;
  return surface->VertexU(vertex, set);
}

float api_VertexV(Surface* surface, int32_t vertex, int32_t set) {
  if (!surface) return 0;
  return surface->VertexV(vertex, set);
}

float api_VertexW(Surface* surface, int32_t vertex, int32_t set) {
  if (!surface) return 0;
  return surface->VertexW(vertex, set);
}

// Neither triangle nor corner is checked here; a null surface gives 0, which is also a real vertex
// index.
int32_t api_TriangleVertex(Surface* surface, int32_t triangle, int32_t corner) {
  if (!surface) return 0;
  return surface->TriangleVertex(triangle, corner);
}

// The brush is dereferenced only after both pointers are checked.
void api_PaintSurface(Surface* surface, Brush* brush_arg) {
  if (!surface || !brush_arg) return;
  Brush& brush = *brush_arg;
  surface->PaintSurface(brush);
}

Brush* api_GetSurfaceBrush(Surface* surface) {
  if (!surface) return nullptr;
  return surface->GetSurfaceBrush();
}

void api_UpdateTexCoords(Surface* surface) {
  if (!surface) return;
  surface->UpdateTexCoords();
}

// Sets the shader on this one surface only. A null shader is not refused: ShaderRef(shader) is
// built from it and stored.
void api_ShadeSurface(Surface* surface, Shader* shader) {
  if (!surface) return;
  surface->ShaderMat = ShaderRef(shader);
}

// Brushes

Brush* api_CreateBrush(float red, float green, float blue) {
  // The colour goes to CreateBrush with no checks.
  return Brush::CreateBrush(red, green, blue);
}

Brush* api_LoadBrush(const char* file_arg, int32_t flags, float u_scale, float v_scale) {
  const std::string file = TextArg(file_arg, "api_LoadBrush");
  return Brush::LoadBrush(file, flags, u_scale, v_scale);
}

// Brush::FreeBrush is a static call taking the brush; only null is caught, with no LiveAt lookup.
void api_FreeBrush(Brush* brush) {
  if (!brush) return;
  Brush::FreeBrush(brush);
}

void api_BrushColor(Brush* brush, float red, float green, float blue) {
  if (!brush) return;
  brush->BrushColor(red, green, blue);
}

void api_BrushAlpha(Brush* brush, float alpha) {
  if (!brush) return;
  brush->BrushAlpha(alpha);
}

void api_BrushShininess(Brush* brush, float shininess) {
  if (!brush) return;
  brush->BrushShininess(shininess);
}

void api_BrushBlend(Brush* brush, int32_t blend) {
  if (!brush) return;
  brush->BrushBlend(blend);
}

void api_BrushFX(Brush* brush, int32_t fx) {
  if (!brush) return;
  brush->BrushFX(fx);
}

// A null texture is refused, so this entry cannot pass a null texture to BrushTexture.
void api_BrushTexture(Brush* brush, Texture* texture, int32_t frame, int32_t index) {
  if (!brush || !texture) return;
  brush->BrushTexture(texture, frame, index);
}

// index is passed on unchecked; a null brush gives null.
Texture* api_GetBrushTexture(Brush* brush, int32_t index) {
  if (!brush) return nullptr;
  return brush->GetBrushTexture(index);
}

// Textures and texture filters

Texture* api_CreateTexture(int32_t width, int32_t height, int32_t flags) {
  return Texture::CreateTexture(width, height, flags);
}

// A null file name throws before the texture loader runs.
Texture* api_LoadTexture(const char* file_arg, int32_t flags) {
  const std::string file = TextArg(file_arg, "api_LoadTexture");
  return Texture::LoadTexture(file, flags);
}

// The frame sizes, first frame and count go on unchanged after the name is copied.
Texture* api_LoadAnimTexture(const char* file_arg, int32_t flags, int32_t frame_width,
                             int32_t frame_height, int32_t first_frame, int32_t frame_count) {
  const std::string file = TextArg(file_arg, "api_LoadAnimTexture");
  return Texture::LoadAnimTexture(file, flags, frame_width, frame_height, first_frame, frame_count);
}

// Only null is caught; textures get no LiveAt lookup.
void api_FreeTexture(Texture* texture) {
  if (!texture) return;
  texture->FreeTexture();
}

void api_TextureBlend(Texture* texture, int32_t blend) {
  if (!texture) return;
  texture->TextureBlend(blend);
}

void api_TextureCoords(Texture* texture, int32_t set) {
  if (!texture) return;
  texture->TextureCoords(set);
}

void api_ScaleTexture(Texture* texture, float u, float v) {
  if (!texture) return;
  texture->ScaleTexture(u, v);
}

void api_PositionTexture(Texture* texture, float u, float v) {
  if (!texture) return;
  texture->PositionTexture(u, v);
}

void api_RotateTexture(Texture* texture, float angle) {
  if (!texture) return;
  texture->RotateTexture(angle);
}

// Kept in this entry's own static buffer, good until the next call of api_TextureName; a null
// texture gives an empty string.
const char* api_TextureName(Texture* texture) {
  static std::string result;
  if (!texture) return KeepText(result, "");
  return KeepText(result, texture->TextureName());
}

// Width and height are read straight from fields, not through a method; null answers 0.
int32_t api_TextureWidth(Texture* texture) {
  if (!texture) return 0;
  return texture->width;
}

int32_t api_TextureHeight(Texture* texture) {
  if (!texture) return 0;
  return texture->height;
}

// This entry and the two cube ones below assign a field and call nothing on the texture.
void api_TextureFlags(Texture* texture, int32_t flags) {
  if (!texture) return;
  texture->flags = flags;
}

void api_SetCubeFace(Texture* texture, int32_t face) {
  if (!texture) return;
  texture->cube_face = face;
}

void api_SetCubeMode(Texture* texture, int32_t mode) {
  if (!texture) return;
  texture->cube_mode = mode;
}

// target, pname and param reach TextureEnvParam exactly as given.
void api_TextureEnvParam(Texture* texture, int32_t target, int32_t pname, int32_t param) {
  if (!texture) return;
  texture->TextureEnvParam(target, pname, param);
}

// The filter is added through a static Texture call with no texture argument, so it belongs to no
// single texture; a null match string throws first.
void api_TextureFilter(const char* match_arg, int32_t flags) {
  const std::string match = TextArg(match_arg, "api_TextureFilter");
  Texture::AddTextureFilter(match, flags);
}

void api_ClearTextureFilters() { Texture::ClearTextureFilters(); }

// The pixel pointer must be non-null, but its length is not checked here, so it must hold what
// BufferToTex reads for this texture.
void api_BufferToTex(Texture* texture, const uint8_t* pixels) {
  if (!texture || !pixels) return;
  texture->BufferToTex(pixels);
}

void api_BackBufferToTex(Texture* texture) {
  if (!texture) return;
  texture->BackBufferToTex();
}

// As with api_BufferToTex, only null is refused; the buffer must hold what TexToBuffer writes.
void api_TexToBuffer(Texture* texture, uint8_t* pixels) {
  if (!texture || !pixels) return;
  texture->TexToBuffer(pixels);
}

// Both the texture and a real Camera are required.
void api_CameraToTex(Texture* texture, Entity* camera_arg) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  if (!texture || !camera) return;
  texture->CameraToTex(camera);
}

// Only the texture is required; the camera goes on as the cast leaves it, null when camera_arg is
// null or not a camera.
void api_DepthBufferToTex(Texture* texture, Entity* camera_arg) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  if (!texture) return;
  texture->DepthBufferToTex(camera);
}

// The world

void api_AmbientLight(float red, float green, float blue) {
  Global::AmbientLight(red, green, blue);
}

// The four ints go to the static Global::Collisions unchanged; nothing is checked.
void api_Collisions(int32_t src_type, int32_t dst_type, int32_t method, int32_t response) {
  Global::Collisions(src_type, dst_type, method, response);
}

void api_ClearCollisions() { Global::ClearCollisions(); }

// The three bytes choose what is cleared and reach ClearWorld unchanged.
void api_ClearWorld(uint8_t entities, uint8_t brushes, uint8_t textures) {
  Global::ClearWorld(entities, brushes, textures);
}

void api_UpdateWorld(float speed) { Global::UpdateWorld(speed); }

void api_RenderWorld() { Global::RenderWorld(); }

// Picks: the nearest pickable entity along a line, and the results of the last pick

Entity* api_LinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
  // No checks: the static Pick::LinePick receives the line and radius as given and its entity
  // comes back as is.
  return Pick::LinePick(x, y, z, dx, dy, dz, radius);
}

// e is not checked here and reaches EntityPick as given.
Entity* api_EntityPick(Entity* e, float range) { return Pick::EntityPick(e, range); }

// The cast is not checked; a non-camera reaches CameraPick as null.
Entity* api_CameraPick(Entity* camera_arg, float x, float y) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  return Pick::CameraPick(camera, x, y);
}

// Both entities go on unchecked, and the engine's answer is returned as an int.
int32_t api_EntityVisible(Entity* source, Entity* target) {
  return Pick::EntityVisible(source, target);
}

// Each Picked entry is a static Pick call with no arguments, so the values are held by Pick rather
// than by any object passed in.
float api_PickedX() { return Pick::PickedX(); }

float api_PickedY() { return Pick::PickedY(); }

float api_PickedZ() { return Pick::PickedZ(); }

float api_PickedNX() { return Pick::PickedNX(); }

float api_PickedNY() { return Pick::PickedNY(); }

float api_PickedNZ() { return Pick::PickedNZ(); }

float api_PickedTime() { return Pick::PickedTime(); }

Entity* api_PickedEntity() { return Pick::PickedEntity(); }

Surface* api_PickedSurface() { return Pick::PickedSurface(); }

int32_t api_PickedTriangle() { return Pick::PickedTriangle(); }

// Cameras

Entity* api_CreateCamera(Entity* parent) { return Camera::CreateCamera(parent); }

// Every camera entry casts first; a null or non-camera entity makes it a no-op.
void api_CameraViewport(Entity* camera_arg, int32_t x, int32_t y, int32_t width, int32_t height) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  if (!camera) return;
  camera->CameraViewport(x, y, width, height);
}

void api_CameraClsColor(Entity* camera_arg, float red, float green, float blue) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  if (!camera) return;
  camera->CameraClsColor(red, green, blue);
}

void api_CameraClsMode(Entity* camera_arg, int32_t color, int32_t zbuffer) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  if (!camera) return;
  camera->CameraClsMode(color, zbuffer);
}

void api_CameraRange(Entity* camera_arg, float near_range, float far_range) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  if (!camera) return;
  camera->CameraRange(near_range, far_range);
}

void api_CameraZoom(Entity* camera_arg, float zoom) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  if (!camera) return;
  camera->CameraZoom(zoom);
}

void api_CameraProjMode(Entity* camera_arg, int32_t mode) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  if (!camera) return;
  camera->CameraProjMode(mode);
}

void api_CameraFogMode(Entity* camera_arg, int32_t mode) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  if (!camera) return;
  camera->CameraFogMode(mode);
}

void api_CameraFogColor(Entity* camera_arg, float red, float green, float blue) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  if (!camera) return;
  camera->CameraFogColor(red, green, blue);
}

void api_CameraFogRange(Entity* camera_arg, float near_range, float far_range) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  if (!camera) return;
  camera->CameraFogRange(near_range, far_range);
}

// Returns nothing; the projected point is read through the Projected entries below.
void api_CameraProject(Entity* camera_arg, float x, float y, float z) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  if (!camera) return;
  camera->CameraProject(x, y, z);
}

// Reads the static field Camera::projected_x directly, shared by every camera, so it gives
// whatever was last stored there.
float api_ProjectedX() { return Camera::projected_x; }

float api_ProjectedY() { return Camera::projected_y; }

float api_ProjectedZ() { return Camera::projected_z; }

int32_t api_EntityInView(Entity* e, Entity* camera_arg) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  if (!e || !camera) return 0;
  return TruncatedToInt(camera->EntityInView(e));
}

// Lights

Entity* api_CreateLight(int32_t type, Entity* parent) { return Light::CreateLight(type, parent); }

// Every light entry casts first; a null or non-light entity makes it a no-op.
void api_LightColor(Entity* light_arg, float red, float green, float blue) {
  Light* const light = dynamic_cast<Light*>(light_arg);
  if (!light) return;
  light->LightColor(red, green, blue);
}

void api_LightRange(Entity* light_arg, float range) {
  Light* const light = dynamic_cast<Light*>(light_arg);
  if (!light) return;
  light->LightRange(range);
}

void api_LightConeAngles(Entity* light_arg, float inner, float outer) {
  Light* const light = dynamic_cast<Light*>(light_arg);
  if (!light) return;
  light->LightConeAngles(inner, outer);
}

// Shaders

void api_FreeShader(Shader* shader) {
  // Only null is caught; shaders get no LiveAt lookup.
  if (!shader) return;
  shader->FreeShader();
}

// The errors field is copied into this entry's own static buffer, good until the next call; a null
// shader gives an empty string.
const char* api_ShaderErrors(Shader* shader) {
  static std::string result;
  if (!shader) return KeepText(result, "");
  return KeepText(result, shader->errors);
}

// shader reaches the static AmbientShader unchecked, null included.
void api_AmbientShader(Shader* shader) { Shader::AmbientShader(shader); }

// The name is copied first, so a null name throws even when shader or texture is null; after that
// both are required, else null comes back.
Texture* api_ShaderTexture(Shader* shader, Texture* texture, const char* name_arg, int32_t index) {
  const std::string name = TextArg(name_arg, "api_ShaderTexture");
  if (!shader || !texture) return nullptr;
  return shader->ShaderTexture(texture, name, index);
}

void api_ShaderMaterial(Shader* shader, Material* material, const char* name_arg, int32_t index) {
  const std::string name = TextArg(name_arg, "api_ShaderMaterial");
  if (!shader || !material) return;
  shader->ShaderMaterial(material, name, index);
}

// The Set entries pass values; the Use entries below pass pointers. In both, a null name throws
// before the shader is checked.
void api_SetFloat(Shader* shader, const char* name_arg, float x) {
  const std::string name = TextArg(name_arg, "api_SetFloat");
  if (!shader) return;
  shader->SetFloat(name, x);
}

void api_SetFloat2(Shader* shader, const char* name_arg, float x, float y) {
  const std::string name = TextArg(name_arg, "api_SetFloat2");
  if (!shader) return;
  shader->SetFloat2(name, x, y);
}

void api_SetFloat3(Shader* shader, const char* name_arg, float x, float y, float z) {
  const std::string name = TextArg(name_arg, "api_SetFloat3");
  if (!shader) return;
  shader->SetFloat3(name, x, y, z);
}

void api_SetFloat4(Shader* shader, const char* name_arg, float x, float y, float z, float w) {
  const std::string name = TextArg(name_arg, "api_SetFloat4");
  if (!shader) return;
  shader->SetFloat4(name, x, y, z, w);
}

void api_SetInteger(Shader* shader, const char* name_arg, int32_t x) {
  const std::string name = TextArg(name_arg, "api_SetInteger");
  if (!shader) return;
  shader->SetInteger(name, x);
}

void api_SetInteger2(Shader* shader, const char* name_arg, int32_t x, int32_t y) {
  const std::string name = TextArg(name_arg, "api_SetInteger2");
  if (!shader) return;
  shader->SetInteger2(name, x, y);
}

void api_SetInteger3(Shader* shader, const char* name_arg, int32_t x, int32_t y, int32_t z) {
  const std::string name = TextArg(name_arg, "api_SetInteger3");
  if (!shader) return;
  shader->SetInteger3(name, x, y, z);
}

void api_SetInteger4(Shader* shader, const char* name_arg, int32_t x, int32_t y, int32_t z,
                     int32_t w) {
  const std::string name = TextArg(name_arg, "api_SetInteger4");
  if (!shader) return;
  shader->SetInteger4(name, x, y, z, w);
}

// The value pointers go on neither read nor checked here; only the name and the shader are
// checked.
void api_UseFloat(Shader* shader, const char* name_arg, const float* x) {
  const std::string name = TextArg(name_arg, "api_UseFloat");
  if (!shader) return;
  shader->UseFloat(name, x);
}

void api_UseFloat2(Shader* shader, const char* name_arg, const float* x, const float* y) {
  const std::string name = TextArg(name_arg, "api_UseFloat2");
  if (!shader) return;
  shader->UseFloat2(name, x, y);
}

void api_UseFloat3(Shader* shader, const char* name_arg, const float* x, const float* y,
                   const float* z) {
  const std::string name = TextArg(name_arg, "api_UseFloat3");
  if (!shader) return;
  shader->UseFloat3(name, x, y, z);
}

void api_UseFloat4(Shader* shader, const char* name_arg, const float* x, const float* y,
                   const float* z, const float* w) {
  const std::string name = TextArg(name_arg, "api_UseFloat4");
  if (!shader) return;
  shader->UseFloat4(name, x, y, z, w);
}

void api_UseInteger(Shader* shader, const char* name_arg, const int32_t* x) {
  const std::string name = TextArg(name_arg, "api_UseInteger");
  if (!shader) return;
  shader->UseInteger(name, x);
}

void api_UseInteger2(Shader* shader, const char* name_arg, const int32_t* x, const int32_t* y) {
  const std::string name = TextArg(name_arg, "api_UseInteger2");
  if (!shader) return;
  shader->UseInteger2(name, x, y);
}

void api_UseInteger3(Shader* shader, const char* name_arg, const int32_t* x, const int32_t* y,
                     const int32_t* z) {
  const std::string name = TextArg(name_arg, "api_UseInteger3");
  if (!shader) return;
  shader->UseInteger3(name, x, y, z);
}

void api_UseInteger4(Shader* shader, const char* name_arg, const int32_t* x, const int32_t* y,
                     const int32_t* z, const int32_t* w) {
  const std::string name = TextArg(name_arg, "api_UseInteger4");
  if (!shader) return;
  shader->UseInteger4(name, x, y, z, w);
}

// surface is passed on unchecked and may be null; stream goes through unchanged.
void api_UseSurface(Shader* shader, const char* name_arg, Surface* surface, int32_t stream) {
  const std::string name = TextArg(name_arg, "api_UseSurface");
  if (!shader) return;
  shader->UseSurface(name, surface, stream);
}

void api_UseMatrix(Shader* shader, const char* name_arg, int32_t type) {
  const std::string name = TextArg(name_arg, "api_UseMatrix");
  if (!shader) return;
  shader->UseMatrix(name, type);
}

// Materials: 3D textures cut from image strips

Material* api_LoadMaterial(const char* file_arg, int32_t flags, int32_t frame_width,
                           int32_t frame_height, int32_t first_frame, int32_t frame_count) {
  // A null file name throws before the loader runs; the frame layout goes on unchanged.
  const std::string file = TextArg(file_arg, "api_LoadMaterial");
  return Material::LoadMaterial(file, flags, frame_width, frame_height, first_frame, frame_count);
}

// Sprites

Entity* api_CreateSprite(Entity* parent) { return Sprite::CreateSprite(parent); }

// Copies the name first, then hands flags and parent on unchanged.
Entity* api_LoadSprite(const char* file_arg, int32_t flags, Entity* parent) {
  const std::string file = TextArg(file_arg, "api_LoadSprite");
  return Sprite::LoadSprite(file, flags, parent);
}

// Every sprite entry casts first; a null or non-sprite entity makes it a no-op.
void api_RotateSprite(Entity* sprite_arg, float angle) {
  Sprite* const sprite = dynamic_cast<Sprite*>(sprite_arg);
  if (!sprite) return;
  sprite->RotateSprite(angle);
}

void api_ScaleSprite(Entity* sprite_arg, float x, float y) {
  Sprite* const sprite = dynamic_cast<Sprite*>(sprite_arg);
  if (!sprite) return;
  sprite->ScaleSprite(x, y);
}

void api_HandleSprite(Entity* sprite_arg, float x, float y) {
  Sprite* const sprite = dynamic_cast<Sprite*>(sprite_arg);
  if (!sprite) return;
  sprite->HandleSprite(x, y);
}

void api_SpriteViewMode(Entity* sprite_arg, int32_t mode) {
  Sprite* const sprite = dynamic_cast<Sprite*>(sprite_arg);
  if (!sprite) return;
  sprite->SpriteViewMode(mode);
}

void api_SpriteRenderMode(Entity* sprite_arg, int32_t mode) {
  Sprite* const sprite = dynamic_cast<Sprite*>(sprite_arg);
  if (!sprite) return;
  sprite->SpriteRenderMode(mode);
}

// Particle emitters

Entity* api_CreateParticleEmitter(Entity* particle, Entity* parent) {
  // particle and parent are both passed on unchecked.
  return ParticleEmitter::CreateParticleEmitter(particle, parent);
}

void api_EmitterVector(Entity* emitter_arg, float x, float y, float z) {
  ParticleEmitter* const emitter = dynamic_cast<ParticleEmitter*>(emitter_arg);
  if (!emitter) return;
  emitter->EmitterVector(x, y, z);
}

void api_EmitterRate(Entity* emitter_arg, float rate) {
  ParticleEmitter* const emitter = dynamic_cast<ParticleEmitter*>(emitter_arg);
  if (!emitter) return;
  emitter->EmitterRate(rate);
}

void api_EmitterParticleLife(Entity* emitter_arg, int32_t life) {
  ParticleEmitter* const emitter = dynamic_cast<ParticleEmitter*>(emitter_arg);
  if (!emitter) return;
  emitter->EmitterParticleLife(life);
}

// A null function is passed on, unlike api_FluidFunction, which refuses one.
void api_EmitterParticleFunction(Entity* emitter_arg, api_ParticleFunction function) {
  ParticleEmitter* const emitter = dynamic_cast<ParticleEmitter*>(emitter_arg);
  if (!emitter) return;
  emitter->EmitterParticleFunction(function);
}

void api_EmitterParticleSpeed(Entity* emitter_arg, float speed) {
  ParticleEmitter* const emitter = dynamic_cast<ParticleEmitter*>(emitter_arg);
  if (!emitter) return;
  emitter->EmitterParticleSpeed(speed);
}

void api_EmitterVariance(Entity* emitter_arg, float variance) {
  ParticleEmitter* const emitter = dynamic_cast<ParticleEmitter*>(emitter_arg);
  if (!emitter) return;
  emitter->EmitterVariance(variance);
}

// Particle batches, set through an entity that shares their texture, blend and order

void api_ParticleColor(Entity* e, float red, float green, float blue, float alpha) {
  // The batch entries accept any non-null entity, not only a given kind, and forward through
  // static ParticleBatch calls.
  if (!e) return;
  ParticleBatch::ParticleColor(e, red, green, blue, alpha);
}

void api_ParticleTrail(Entity* e, int32_t length) {
  if (!e) return;
  ParticleBatch::ParticleTrail(e, length);
}

void api_ParticleVector(Entity* e, float x, float y, float z) {
  if (!e) return;
  ParticleBatch::ParticleVector(e, x, y, z);
}

// Fluids

Entity* api_CreateFluid() { return Fluid::CreateFluid(); }

// Neither data nor its length is checked here; it must hold what FluidArray reads for width,
// height and depth.
void api_FluidArray(Entity* fluid_arg, const float* data, int32_t width, int32_t height,
                    int32_t depth) {
  Fluid* const fluid = dynamic_cast<Fluid*>(fluid_arg);
  if (!fluid) return;
  fluid->FluidArray(data, width, height, depth);
}

// Both a real Fluid and a non-null function are required.
void api_FluidFunction(Entity* fluid_arg, api_FieldFunction function) {
  Fluid* const fluid = dynamic_cast<Fluid*>(fluid_arg);
  if (!fluid || !function) return;
  fluid->FluidFunction(function);
}

// Assigns the threshold field directly; no method is called.
void api_FluidThreshold(Entity* fluid_arg, float threshold) {
  Fluid* const fluid = dynamic_cast<Fluid*>(fluid_arg);
  if (!fluid) return;
  fluid->threshold = threshold;
}

// Blobs

Entity* api_CreateBlob(Entity* fluid_arg, float charge, Entity* parent) {
  // The cast is not checked; a non-fluid reaches CreateBlob as null.
  Fluid* const fluid = dynamic_cast<Fluid*>(fluid_arg);
  return Blob::CreateBlob(fluid, charge, parent);
}

// Voxel sprites

Entity* api_CreateVoxelSprite(int32_t slices, Entity* parent) {
  return VoxelSprite::CreateVoxelSprite(slices, parent);
}

// Both a real VoxelSprite and a non-null material are required.
void api_VoxelSpriteMaterial(Entity* voxel_arg, Material* material) {
  VoxelSprite* const voxel = dynamic_cast<VoxelSprite*>(voxel_arg);
  if (!voxel || !material) return;
  voxel->VoxelSpriteMaterial(material);
}

// Stencil shadows: the shadow volume of one caster mesh, and the shadow pass

ShadowObject* api_CreateShadow(Entity* mesh_arg, uint8_t static_flag) {
  // The caster must be a Mesh; static_flag goes on unchanged.
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return nullptr;
  return ShadowObject::CreateShadow(mesh, static_flag);
}

void api_FreeShadow(ShadowObject* shadow) {
  // Unlike brushes and textures, a shadow is looked up among live objects first, so an address
  // whose shadow has ended is ignored.
  if (!LiveAt(shadow)) return;
  shadow->FreeShadow();
}

// Stencil passes: meshes that mask the screen before the world is drawn

Stencil* api_CreateStencil() { return Stencil::CreateStencil(); }

// Each stencil entry below checks LiveAt, so calls on a stencil that has ended do nothing.
void api_StencilClsColor(Stencil* stencil, float red, float green, float blue) {
  if (!LiveAt(stencil)) return;
  stencil->StencilClsColor(red, green, blue);
}

void api_StencilClsMode(Stencil* stencil, int32_t color, int32_t zbuffer) {
  if (!LiveAt(stencil)) return;
  stencil->StencilClsMode(color, zbuffer);
}

void api_StencilAlpha(Stencil* stencil, float alpha) {
  if (!LiveAt(stencil)) return;
  stencil->StencilAlpha(alpha);
}

void api_StencilMode(Stencil* stencil, int32_t ref, int32_t func) {
  if (!LiveAt(stencil)) return;
  stencil->StencilMode(ref, func);
}

// Requires both a live stencil and a real Mesh; mode goes on unchanged.
void api_StencilMesh(Stencil* stencil, Entity* mesh_arg, int32_t mode) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!LiveAt(stencil) || !mesh) return;
  stencil->StencilMesh(mesh, mode);
}

// Actions

Action* api_ActionMoveBy(Entity* e, float x, float y, float z, float rate) {
  // Every action entry builds through Action::AddAction with a kind, a target that is null except
  // for tracking kinds, three values and a rate.
  if (!e) return nullptr;
  return Action::AddAction(e, ACT_MOVE_BY, nullptr, x, y, z, rate);
}

Action* api_ActionTurnBy(Entity* e, float pitch, float yaw, float roll, float rate) {
  if (!e) return nullptr;
  return Action::AddAction(e, ACT_TURN_BY, nullptr, pitch, yaw, roll, rate);
}

Action* api_ActionVector(Entity* e, float x, float y, float z) {
  if (!e) return nullptr;
  // ACT_VECTOR gets rate 0.
  return Action::AddAction(e, ACT_VECTOR, nullptr, x, y, z, 0);
}

Action* api_ActionMoveTo(Entity* e, float x, float y, float z, float rate) {
  if (!e) return nullptr;
  return Action::AddAction(e, ACT_MOVE_TO, nullptr, x, y, z, rate);
}

Action* api_ActionTurnTo(Entity* e, float pitch, float yaw, float roll, float rate) {
  if (!e) return nullptr;
  return Action::AddAction(e, ACT_TURN_TO, nullptr, pitch, yaw, roll, rate);
}

Action* api_ActionScaleTo(Entity* e, float x, float y, float z, float rate) {
  if (!e) return nullptr;
  return Action::AddAction(e, ACT_SCALE_TO, nullptr, x, y, z, rate);
}

Action* api_ActionFadeTo(Entity* e, float alpha, float rate) {
  if (!e) return nullptr;
  // ACT_FADE_TO carries alpha as its first value and zeros for the other two.
  return Action::AddAction(e, ACT_FADE_TO, nullptr, alpha, 0, 0, rate);
}

Action* api_ActionTintTo(Entity* e, float red, float green, float blue, float rate) {
  if (!e) return nullptr;
  return Action::AddAction(e, ACT_TINT_TO, nullptr, red, green, blue, rate);
}

// Tracking needs a non-null target as well as the entity.
Action* api_ActionTrackByPoint(Entity* e, Entity* target, float x, float y, float z, float rate) {
  if (!e || !target) return nullptr;
  return Action::AddAction(e, ACT_TRACK_BY_POINT, target, x, y, z, rate);
}

Action* api_ActionTrackByDistance(Entity* e, Entity* target, float distance, float rate) {
  if (!e || !target) return nullptr;
  // The distance goes as the first value, with zeros after it.
  return Action::AddAction(e, ACT_TRACK_BY_DISTANCE, target, distance, 0, 0, rate);
}

Action* api_ActionInertia(Entity* e, float rate) {
  if (!e) return nullptr;
  // The values come from the entity's matrix: the fourth row's first two entries and the negated
  // third. A row of 1, 2, 3 gives 1, 2, -3.
  return Action::AddAction(e, ACT_INERTIA, nullptr, e->mat.grid[3][0], e->mat.grid[3][1],
                           -e->mat.grid[3][2], rate);
}

void api_AppendAction(Action* action, Action* other) {
  // Both actions must be live; if either has ended, nothing is appended.
  if (!LiveAt(action) || !LiveAt(other)) return;
  action->AppendAction(other);
}

void api_FreeAction(Action* action) {
  if (!LiveAt(action)) return;
  action->FreeAction();
}

// Constraints

Constraint* api_CreateConstraint(Entity* e1, Entity* e2, float length) {
  // Both entities are required; the length goes on unchanged.
  if (!e1 || !e2) return nullptr;
  return Constraint::CreateConstraint(e1, e2, length);
}

// Rigid bodies

RigidBody* api_CreateRigidBody(Entity* body, Entity* point1, Entity* point2, Entity* point3,
                               Entity* point4) {
  // All five entities are required; any null gives null.
  if (!body || !point1 || !point2 || !point3 || !point4) return nullptr;
  return RigidBody::CreateRigidBody(body, point1, point2, point3, point4);
}

// Terrains: height fields drawn with a level of detail that follows the camera

Entity* api_CreateTerrain(int32_t size, Entity* parent) {
  return Terrain::CreateTerrain(size, parent);
}

Entity* api_LoadTerrain(const char* file_arg, Entity* parent) {
  const std::string file = TextArg(file_arg, "api_LoadTerrain");
  return Terrain::LoadTerrain(file, parent);
}

// x and z go to ModifyTerrain unchecked; a non-terrain makes the call a no-op.
void api_ModifyTerrain(Entity* terrain_arg, int32_t x, int32_t z, float height) {
  Terrain* const terrain = dynamic_cast<Terrain*>(terrain_arg);
  if (!terrain) return;
  terrain->ModifyTerrain(x, z, height);
}

float api_TerrainHeight(Entity* terrain_arg, int32_t x, int32_t z) {
  Terrain* const terrain = dynamic_cast<Terrain*>(terrain_arg);
  if (!terrain) return 0;
  return terrain->TerrainHeight(x, z);
}

// The Terrain coordinate entries answer 0 for a null or non-terrain entity.
float api_TerrainX(Entity* terrain_arg, float x, float y, float z) {
  Terrain* const terrain = dynamic_cast<Terrain*>(terrain_arg);
  if (!terrain) return 0;
  return terrain->TerrainX(x, y, z);
}

float api_TerrainY(Entity* terrain_arg, float x, float y, float z) {
  Terrain* const terrain = dynamic_cast<Terrain*>(terrain_arg);
  if (!terrain) return 0;
  return terrain->TerrainY(x, y, z);
}

float api_TerrainZ(Entity* terrain_arg, float x, float y, float z) {
  Terrain* const terrain = dynamic_cast<Terrain*>(terrain_arg);
  if (!terrain) return 0;
  return terrain->TerrainZ(x, y, z);
}

// Geospheres: spherical terrains wrapped onto an octahedron

Entity* api_CreateGeosphere(int32_t width, Entity* parent) {
  return Geosphere::CreateGeosphere(width, parent);
}

Entity* api_LoadGeosphere(const char* file_arg, Entity* parent) {
  const std::string file = TextArg(file_arg, "api_LoadGeosphere");
  return Geosphere::LoadGeosphere(file, parent);
}

// The cast requires a Geosphere; x, z and height go on unchecked.
void api_ModifyGeosphere(Entity* geosphere_arg, int32_t x, int32_t z, float height) {
  Geosphere* const geosphere = dynamic_cast<Geosphere*>(geosphere_arg);
  if (!geosphere) return;
  geosphere->ModifyGeosphere(x, z, height);
}

// Assigns scale to the vsize field directly; no method is called.
void api_GeosphereHeight(Entity* geosphere_arg, float scale) {
  Geosphere* const geosphere = dynamic_cast<Geosphere*>(geosphere_arg);
  if (!geosphere) return;
  geosphere->vsize = scale;
}

// Octrees: meshes drawn by distance band

Entity* api_CreateOcTree(float width, float height, float depth, Entity* parent) {
  return OcTree::CreateOcTree(width, height, depth, parent);
}

void api_OctreeMesh(Entity* octree_arg, Entity* mesh_arg, int32_t level, float x, float y, float z,
                    float near_distance, float far_distance) {
  // Both a real OcTree and a real Mesh are required, as in api_OctreeBlock, which takes the same
  // arguments and differs only in the method called.
  OcTree* const octree = dynamic_cast<OcTree*>(octree_arg);
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!octree || !mesh) return;
  octree->OctreeMesh(mesh, level, x, y, z, near_distance, far_distance);
}

void api_OctreeBlock(Entity* octree_arg, Entity* mesh_arg, int32_t level, float x, float y, float z,
                     float near_distance, float far_distance) {
  OcTree* const octree = dynamic_cast<OcTree*>(octree_arg);
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!octree || !mesh) return;
  octree->OctreeBlock(mesh, level, x, y, z, near_distance, far_distance);
}

}  // extern "C"
