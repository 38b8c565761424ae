// Written by tools/generate_api.py from api/operations.table; edit the table, not this file.
#include "api/glue.h"

#include <cstdint>
#include <string>

#include "api/flat_support.h"
#include "scene3d/engine.h"

// Entities: the tree, transforms, appearance, animation and collision settings

int32_t glue_TEntity_CountAllChildren(Entity* e, int32_t count) {
  // Each wrapper below follows this pattern: a null handle short-circuits to a neutral result (0,
  // nullptr or nothing) before any dereference. Every other argument goes unchanged to the engine
  // method, so here count reaches Entity::CountAllChildren as given.
  if (!e) return 0;
  return e->CountAllChildren(count);
}

Entity* glue_TEntity_GetChildFromAll(Entity* e, int32_t n, int32_t counter, Entity* start) {
  // Only the receiver is checked; start may be null and is forwarded as is, and n and counter are
  // not range-checked here, so any limits on them are left to Entity::GetChildFromAll.
  if (!e) return nullptr;
  return e->GetChildFromAll(n, counter, start);
}

int32_t glue_TEntity_Hidden(Entity* e) {
  if (!e) return 0;
  // A null entity yields 0, a value a present entity may also return, so a caller cannot use this
  // result to detect a missing handle.
  return e->Hidden();
}

void glue_TEntity_AlignToVector(Entity* e, float x, float y, float z, int32_t axis, float rate) {
  if (!e) return;
  // The direction, axis and rate go through untouched; no validation of axis happens at this
  // layer.
  e->AlignToVector(x, y, z, axis, rate);
}

void glue_TEntity_AddParent(Entity* e, Entity* parent) {
  if (!e) return;
  // parent itself is not checked, so a null parent reaches Entity::AddParent unchanged.
  e->AddParent(parent);
}

void glue_TEntity_UpdateMat(Entity* e, uint8_t update_flag) {
  if (!e) return;
  // The flag crosses the boundary as a single byte and is forwarded untouched.
  e->UpdateMat(update_flag);
}

void glue_TEntity_UpdateChildren(Entity* e) {
  if (!e) return;
  // UpdateChildren is static and takes the entity as its argument rather than being called on it,
  // so this null test is the only guard in front of it.
  Entity::UpdateChildren(e);
}

float glue_TEntity_EntityDistanceSquared(Entity* e, Entity* other) {
  // Both entities must be present; if either is null the result is 0, the same as for two entities
  // at the same spot, so a 0 here does not prove they coincide.
  if (!e || !other) return 0;
  return e->EntityDistanceSquared(other);
}

void glue_TEntity_MQ_Update(Entity* e) {
  if (!e) return;
  e->MQ_Update();
}

void glue_TEntity_MQ_GetInvMatrix(Entity* e, Matrix* out_arg) {
  if (!e || !out_arg) return;
  Matrix& out = *out_arg;
  // Out-parameter pattern: the caller's pointer is checked, then turned into the reference the
  // engine method fills. When either pointer is null, out keeps its previous contents.
  e->MQ_GetInvMatrix(out);
}

void glue_TEntity_MQ_GetMatrix(Entity* e, Matrix* out_arg) {
  if (!e || !out_arg) return;
  Matrix& out = *out_arg;
  // Same rule as the inverse-matrix getter: out is left unchanged if e or out_arg is null.
  e->MQ_GetMatrix(out);
}

void glue_TEntity_MQ_GetScaleXYZ(Entity* e, float* x_arg, float* y_arg, float* z_arg) {
  if (!e || !x_arg || !y_arg || !z_arg) return;
  float& x = *x_arg;
  float& y = *y_arg;
  float& z = *z_arg;
  // All three outputs are required; if any one is null, none of them is written, even the ones
  // that were valid.
  e->MQ_GetScaleXYZ(x, y, z);
}

void glue_TEntity_MQ_Turn(Entity* e, float angle, float x, float y, float z, int32_t global) {
  if (!e) return;
  // global arrives as an int32_t and is forwarded without conversion.
  e->MQ_Turn(angle, x, y, z, global);
}

// Meshes: primitives, loading and editing the geometry as a whole

void glue_TMesh_Render(Entity* mesh_arg) {
  // dynamic_cast gives null both for a null argument and for an entity that is not a Mesh, so this
  // one test covers both, and an entity of the wrong kind is silently ignored.
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return;
  mesh->Render();
}

void glue_TMesh_TransformMesh(Entity* mesh_arg, Matrix* matrix_arg) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh || !matrix_arg) return;
  Matrix& matrix = *matrix_arg;
  // Both the mesh and the matrix pointer are required; the matrix is handed on by reference.
  mesh->TransformMesh(matrix);
}

void glue_TMesh_GetBounds(Entity* mesh_arg) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return;
  // The glue returns void, so only the effect of GetBounds on the mesh reaches the caller.
  mesh->GetBounds();
}

int32_t glue_TMesh_Alpha(Entity* mesh_arg) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return 0;
  // A null or non-Mesh entity reports 0.
  return mesh->Alpha();
}

void glue_TMesh_MeshColor(Entity* mesh_arg, float red, float green, float blue, float alpha) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return;
  // Colour channels are forwarded as floats with no clamping at this layer.
  mesh->MeshColor(red, green, blue, alpha);
}

void glue_TMesh_MeshRed(Entity* mesh_arg, float red) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return;
  // Each single-channel setter forwards only its own value; the other channels are left to Mesh.
  mesh->MeshRed(red);
}

void glue_TMesh_MeshGreen(Entity* mesh_arg, float green) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return;
  mesh->MeshGreen(green);
}

void glue_TMesh_MeshBlue(Entity* mesh_arg, float blue) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return;
  mesh->MeshBlue(blue);
}

void glue_TMesh_MeshAlpha(Entity* mesh_arg, float alpha) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return;
  mesh->MeshAlpha(alpha);
}

void glue_TMesh_TreeCheck(Entity* mesh_arg) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return;
  mesh->TreeCheck();
}

void glue_TMesh_UpdateShadow(Entity* mesh_arg) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return;
  mesh->UpdateShadow();
}

void glue_TMesh_CopyBonesList(Entity* e, std::vector<Bone*>* bones_arg) {
  // Unlike its neighbours, this wrapper does not cast the entity to Mesh; e only has to be
  // non-null. Mesh::CopyBonesList then works on the caller-owned vector through a reference.
  if (!e || !bones_arg) return;
  std::vector<Bone*>& bones = *bones_arg;
  Mesh::CopyBonesList(e, bones);
}

Entity* glue_TMesh_CollapseAnimMesh(Entity* source, Entity* target_arg) {
  // Only source is required. A null or non-Mesh target becomes a null target pointer that is still
  // passed to Mesh::CollapseAnimMesh.
  Mesh* const target = dynamic_cast<Mesh*>(target_arg);
  if (!source) return nullptr;
  return Mesh::CollapseAnimMesh(source, target);
}

Entity* glue_TMesh_CollapseChildren(Entity* root, Entity* e, Entity* target_arg) {
  Mesh* const target = dynamic_cast<Mesh*>(target_arg);
  // Here both root and the cast target are required, while e is forwarded even when null; a target
  // that is not a Mesh makes the result nullptr.
  if (!root || !target) return nullptr;
  return Mesh::CollapseChildren(root, e, target);
}

// Posing animated meshes

void glue_TAnimation_AnimateMesh(Entity* mesh_arg, float time, int32_t first, int32_t last) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return;
  // time, first and last are forwarded unchanged; any checks on the frame range belong to
  // Animation::AnimateMesh.
  Animation::AnimateMesh(mesh, time, first, last);
}

void glue_TAnimation_AnimateMesh2(Entity* mesh_arg, float blend, int32_t first, int32_t last) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return;
  // Same mesh guard as AnimateMesh, with blend in place of time.
  Animation::AnimateMesh2(mesh, blend, first, last);
}

void glue_TAnimation_AnimateMesh3(Entity* mesh_arg) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return;
  Animation::AnimateMesh3(mesh);
}

void glue_TAnimation_VertexDeform(Entity* mesh_arg) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return;
  // A non-Mesh entity skips the deform without any signal to the caller.
  Animation::VertexDeform(mesh);
}

// Key frames of a bone

AnimationKeys* glue_TAnimationKeys_Copy(AnimationKeys* keys) {
  if (!keys) return nullptr;
  // Copy returns an owning pointer, and release() hands the new key set to the caller, who is
  // responsible for freeing it from then on. A null source allocates nothing and returns nullptr.
  return keys->Copy().release();
}

// Surfaces: vertices and triangles (numbered from 0) and their paint

Surface* glue_TSurface_Copy(Surface* surface) {
  if (!surface) return nullptr;
  // The same ownership transfer as for key copies: the caller owns the returned surface.
  return surface->Copy().release();
}

void glue_TSurface_SurfaceColor(Surface* surface, float red, float green, float blue, float alpha) {
  if (!surface) return;
  // Surfaces are passed as Surface pointers rather than entities, so a null test is all the guard
  // needed.
  surface->SurfaceColor(red, green, blue, alpha);
}

void glue_TSurface_SurfaceRed(Surface* surface, float red) {
  if (!surface) return;
  surface->SurfaceRed(red);
}

void glue_TSurface_SurfaceGreen(Surface* surface, float green) {
  if (!surface) return;
  surface->SurfaceGreen(green);
}

void glue_TSurface_SurfaceBlue(Surface* surface, float blue) {
  if (!surface) return;
  surface->SurfaceBlue(blue);
}

void glue_TSurface_SurfaceAlpha(Surface* surface, float alpha) {
  if (!surface) return;
  surface->SurfaceAlpha(alpha);
}

void glue_TSurface_UpdateNormals(Surface* surface) {
  if (!surface) return;
  surface->UpdateNormals();
}

float glue_TSurface_TriangleNX(Surface* surface, int32_t triangle) {
  if (!surface) return 0;
  // triangle is forwarded without a range check. With a null surface, each of the three normal
  // getters returns 0, giving (0, 0, 0) in all.
  return surface->TriangleNX(triangle);
}

float glue_TSurface_TriangleNY(Surface* surface, int32_t triangle) {
  if (!surface) return 0;
  return surface->TriangleNY(triangle);
}

float glue_TSurface_TriangleNZ(Surface* surface, int32_t triangle) {
  if (!surface) return 0;
  return surface->TriangleNZ(triangle);
}

void glue_TSurface_UpdateVBO(Surface* surface) {
  if (!surface) return;
  // UpdateVBO and FreeVBO are separate forwards; the glue keeps no state about which ran last.
  surface->UpdateVBO();
}

void glue_TSurface_FreeVBO(Surface* surface) {
  if (!surface) return;
  surface->FreeVBO();
}

void glue_TSurface_RemoveTri(Surface* surface, int32_t triangle) {
  if (!surface) return;
  // The triangle index is not checked here.
  surface->RemoveTri(triangle);
}

// Brushes

Brush* glue_TBrush_Copy(Brush* brush) {
  if (!brush) return nullptr;
  // Brush::Copy already returns a raw pointer, which is handed back as is, with no release() step
  // as for surfaces.
  return brush->Copy();
}

// Neither brush is checked: both pointers, null included, go straight to the static
// Brush::CompareBrushes.
int32_t glue_TBrush_CompareBrushes(Brush* a, Brush* b) { return Brush::CompareBrushes(a, b); }

// Textures and texture filters

Texture* glue_TTexture_Copy(Texture* texture) {
  if (!texture) return nullptr;
  // Same shape as the brush copy: the raw pointer from Texture::Copy is returned directly.
  return texture->Copy();
}

Texture* glue_TTexture_TexInList(Texture* texture) {
  if (!texture) return nullptr;
  // Returns whatever Texture::TexInList yields, or nullptr for a null texture.
  return texture->TexInList();
}

void glue_TTexture_FilterFlags(Texture* texture) {
  if (!texture) return;
  texture->FilterFlags();
}

// The world

void glue_TGlobal_UpdateEntityAnim(Entity* mesh_arg) {
  // The cast happens before the static call, so only real meshes reach Global::UpdateEntityAnim.
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return;
  Global::UpdateEntityAnim(mesh);
}

// Picks: the nearest pickable entity along a line, and the results of the last pick

Entity* glue_TPick_Pick(float x, float y, float z, float x2, float y2, float z2, float radius) {
  // Every argument is a plain float, so there is nothing to guard. The segment from (x, y, z) to
  // (x2, y2, z2) and the radius are forwarded unchanged.
  return Pick::PickBetween(x, y, z, x2, y2, z2, radius);
}

// Cameras

void glue_TCamera_Update(Entity* camera_arg) {
  // Camera wrappers cast to Camera, so a mesh or light passed here does nothing.
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  if (!camera) return;
  camera->Update();
}

void glue_TCamera_Render(Entity* camera_arg) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  if (!camera) return;
  camera->Render();
}

void glue_TCamera_ExtractFrustum(Entity* camera_arg) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  if (!camera) return;
  camera->ExtractFrustum();
}

float glue_TCamera_EntityInFrustum(Entity* camera_arg, Entity* e) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  if (!camera || !e) return 0;
  // A null camera, a non-Camera entity or a null e each give 0.
  return camera->EntityInFrustum(e);
}

void glue_TCamera_UpdateSprite(Entity* camera_arg, Entity* sprite_arg) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  // The sprite is cast to Mesh, not Sprite, so any mesh entity passes this check.
  Mesh* const sprite = dynamic_cast<Mesh*>(sprite_arg);
  if (!camera || !sprite) return;
  camera->UpdateSprite(sprite);
}

void glue_TCamera_AddTransformedSpriteToSurface(Entity* camera_arg, Entity* sprite_arg,
                                                Surface* surface) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  Mesh* const sprite = dynamic_cast<Mesh*>(sprite_arg);
  // The target surface must also be non-null, on top of the two casts.
  if (!camera || !sprite || !surface) return;
  camera->AddTransformedSpriteToSurface(sprite, surface);
}

void glue_TCamera_RenderListAdd(Entity* mesh_arg) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return;
  // RenderListAdd is static; only the mesh cast guards it.
  Camera::RenderListAdd(mesh);
}

void glue_TCamera_accPerspective(Entity* camera_arg, double fovy, double aspect, double near_range,
                                 double far_range) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  if (!camera) return;
  // The projection values stay in double precision all the way to the camera.
  camera->accPerspective(fovy, aspect, near_range, far_range);
}

void glue_TCamera_accFrustum(Entity* camera_arg, double left, double right, double bottom,
                             double top, double near_range, double far_range) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  if (!camera) return;
  camera->accFrustum(left, right, bottom, top, near_range, far_range);
}

void glue_TCamera_UpdateProjMatrix(Entity* camera_arg) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  if (!camera) return;
  camera->UpdateProjMatrix();
}

void glue_TCamera_UpdateEntityRender(Entity* e, Entity* camera_arg) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  if (!e || !camera) return;
  // e is passed uncast and needs only to be non-null, while the second argument must really be a
  // Camera.
  Camera::UpdateEntityRender(e, camera);
}

// Lights

void glue_TLight_Update(Entity* light_arg) {
  Light* const light = dynamic_cast<Light*>(light_arg);
  // Only a real Light entity reaches Update.
  if (!light) return;
  light->Update();
}

// Sprites

void glue_TSprite_SpriteTexCoords(Entity* sprite_arg, float x, float y, float w, float h, float tw,
                                  float th, int32_t set) {
  Sprite* const sprite = dynamic_cast<Sprite*>(sprite_arg);
  if (!sprite) return;
  // Here the cast is to Sprite, so a plain mesh is rejected, unlike in the camera's sprite
  // wrappers.
  sprite->SpriteTexCoords(x, y, w, h, tw, th, set);
}

void glue_TSprite_SpriteVertexColor(Entity* sprite_arg, int32_t vertex, float red, float green,
                                    float blue) {
  Sprite* const sprite = dynamic_cast<Sprite*>(sprite_arg);
  if (!sprite) return;
  // vertex is forwarded without a range check.
  sprite->SpriteVertexColor(vertex, red, green, blue);
}

// Stencil shadows: the shadow volume of one caster mesh, and the shadow pass

void glue_TShadowObject_ShadowInit() { ShadowObject::ShadowInit(); }

void glue_TShadowObject_RemoveShadowfromMesh(Entity* mesh_arg) {
  Mesh* const mesh = dynamic_cast<Mesh*>(mesh_arg);
  if (!mesh) return;
  ShadowObject::RemoveShadowfromMesh(mesh);
}

void glue_TShadowObject_Update(Entity* camera_arg) {
  Camera* const camera = dynamic_cast<Camera*>(camera_arg);
  if (!camera) return;
  // The shadow pass runs only for a real Camera.
  ShadowObject::Update(camera);
}

// No arguments, so the call is unconditional.
void glue_TShadowObject_RenderVolume() { ShadowObject::RenderVolume(); }

void glue_TShadowObject_UpdateAnim(ShadowObject* shadow) {
  // The guard is LiveAt rather than a plain null test; UpdateAnim runs only when LiveAt reports
  // true for this pointer.
  if (!LiveAt(shadow)) return;
  shadow->UpdateAnim();
}

void glue_TShadowObject_Init(ShadowObject* shadow) {
  if (!LiveAt(shadow)) return;
  shadow->Init();
}

void glue_TShadowObject_InitShadow(ShadowObject* shadow) {
  if (!LiveAt(shadow)) return;
  shadow->InitShadow();
}

void glue_TShadowObject_UpdateCaster(ShadowObject* shadow) {
  if (!LiveAt(shadow)) return;
  shadow->UpdateCaster();
}

// Unconditional, like RenderVolume.
void glue_TShadowObject_ShadowRenderWorldZFail() { ShadowObject::ShadowRenderWorldZFail(); }

// The command's glue over the colour of shadows

void glue_ShadowColor(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
  // The colour arrives as four int32_t values, not floats as in the mesh and surface setters, and
  // is passed on without any check.
  ShadowObject::SetShadowColor(red, green, blue, alpha);
}

// Matrices, changed in place: nothing else of the entity holding one follows

void glue_TMatrix_LoadIdentity(Matrix* m_arg) {
  if (!m_arg) return;
  Matrix& m = *m_arg;
  // Matrix wrappers change the caller's matrix in place through a reference.
  m.LoadIdentity();
}

void glue_TMatrix_Overwrite(Matrix* m_arg, Matrix* other_arg) {
  if (!m_arg || !other_arg) return;
  Matrix& m = *m_arg;
  Matrix& other = *other_arg;
  // Both matrices are required; if either is null, neither is touched.
  m.Overwrite(other);
}

void glue_TMatrix_Multiply(Matrix* m_arg, Matrix* other_arg) {
  if (!m_arg || !other_arg) return;
  Matrix& m = *m_arg;
  Matrix& other = *other_arg;
  m.Multiply(other);
}

void glue_TMatrix_Multiply2(Matrix* m_arg, Matrix* other_arg) {
  if (!m_arg || !other_arg) return;
  Matrix& m = *m_arg;
  Matrix& other = *other_arg;
  m.Multiply2(other);
}

void glue_TMatrix_GetInverse(Matrix* m_arg, Matrix* out_arg) {
  if (!m_arg || !out_arg) return;
  Matrix& m = *m_arg;
  Matrix& out = *out_arg;
  // out receives the result; m is the receiver.
  m.GetInverse(out);
}

void glue_TMatrix_GetInverse2(Matrix* m_arg, Matrix* out_arg) {
  if (!m_arg || !out_arg) return;
  Matrix& m = *m_arg;
  Matrix& out = *out_arg;
  m.GetInverse2(out);
}

void glue_TMatrix_Translate(Matrix* m_arg, float x, float y, float z) {
  if (!m_arg) return;
  Matrix& m = *m_arg;
  m.Translate(x, y, z);
}

void glue_TMatrix_Scale(Matrix* m_arg, float x, float y, float z) {
  if (!m_arg) return;
  Matrix& m = *m_arg;
  m.Scale(x, y, z);
}

void glue_TMatrix_Rotate(Matrix* m_arg, float pitch, float yaw, float roll) {
  if (!m_arg) return;
  Matrix& m = *m_arg;
  m.Rotate(pitch, yaw, roll);
}

void glue_TMatrix_RotatePitch(Matrix* m_arg, float angle) {
  if (!m_arg) return;
  Matrix& m = *m_arg;
  m.RotatePitch(angle);
}

void glue_TMatrix_RotateYaw(Matrix* m_arg, float angle) {
  if (!m_arg) return;
  Matrix& m = *m_arg;
  m.RotateYaw(angle);
}

void glue_TMatrix_RotateRoll(Matrix* m_arg, float angle) {
  if (!m_arg) return;
  Matrix& m = *m_arg;
  m.RotateRoll(angle);
}

void glue_TMatrix_FromQuaternion(Matrix* m_arg, float w, float x, float y, float z) {
  if (!m_arg) return;
  Matrix& m = *m_arg;
  // The glue takes w first, but the call passes w last, so the order is rearranged here. For
  // example, glue(m, 1, 0, 0, 0) calls FromQuaternion(0, 0, 0, 1).
  m.FromQuaternion(x, y, z, w);
}

void glue_TMatrix_TransformVec(Matrix* m_arg, float* x_arg, float* y_arg, float* z_arg, int32_t w) {
  if (!m_arg || !x_arg || !y_arg || !z_arg) return;
  Matrix& m = *m_arg;
  float& x = *x_arg;
  float& y = *y_arg;
  float& z = *z_arg;
  // x, y and z are read and written back through the caller's pointers; w is an integer forwarded
  // unchanged.
  m.TransformVec(x, y, z, w);
}

void glue_TMatrix_Transpose(Matrix* m_arg) {
  if (!m_arg) return;
  Matrix& m = *m_arg;
  m.Transpose();
}

void glue_TMatrix_SetTranslate(Matrix* m_arg, float x, float y, float z) {
  if (!m_arg) return;
  Matrix& m = *m_arg;
  m.SetTranslate(x, y, z);
}

float glue_TMatrix_GetPitch(Matrix* m_arg) {
  if (!m_arg) return 0;
  Matrix& m = *m_arg;
  // A null matrix reads as an angle of 0, like the yaw and roll getters.
  return m.GetPitch();
}

float glue_TMatrix_GetYaw(Matrix* m_arg) {
  if (!m_arg) return 0;
  Matrix& m = *m_arg;
  return m.GetYaw();
}

float glue_TMatrix_GetRoll(Matrix* m_arg) {
  if (!m_arg) return 0;
  Matrix& m = *m_arg;
  return m.GetRoll();
}

void glue_TMatrix_FromToRotation(Matrix* m_arg, float ax, float ay, float az, float bx, float by,
                                 float bz) {
  if (!m_arg) return;
  Matrix& m = *m_arg;
  // The two vectors a and b arrive as six separate floats.
  m.FromToRotation(ax, ay, az, bx, by, bz);
}

void glue_TMatrix_ToQuat(Matrix* m_arg, float* x_arg, float* y_arg, float* z_arg, float* w_arg) {
  if (!m_arg || !x_arg || !y_arg || !z_arg || !w_arg) return;
  Matrix& m = *m_arg;
  float& x = *x_arg;
  float& y = *y_arg;
  float& z = *z_arg;
  float& w = *w_arg;
  // Unlike the quaternion input wrapper, the outputs here are passed in the same x, y, z, w order
  // the glue takes, and all four pointers are required.
  m.ToQuat(x, y, z, w);
}

Matrix* glue_TMatrix_Copy(Matrix* m_arg) {
  if (!m_arg) return nullptr;
  Matrix& m = *m_arg;
  // release() gives the caller ownership of the copied matrix.
  return m.Copy().release();
}

// Terrains: height fields drawn with a level of detail that follows the camera

void glue_TTerrain_UpdateTerrain(Entity* terrain_arg) {
  Terrain* const terrain = dynamic_cast<Terrain*>(terrain_arg);
  if (!terrain) return;
  // Terrain wrappers require a real Terrain entity.
  terrain->UpdateTerrain();
}

void glue_TTerrain_RecreateROAM(Entity* terrain_arg) {
  Terrain* const terrain = dynamic_cast<Terrain*>(terrain_arg);
  if (!terrain) return;
  terrain->RecreateROAM();
}

void glue_TTerrain_drawsub(Entity* terrain_arg, int32_t depth, const float* p1, const float* p2,
                           const float* p3) {
  Terrain* const terrain = dynamic_cast<Terrain*>(terrain_arg);
  if (!terrain || !p1 || !p2 || !p3) return;
  // p1, p2 and p3 are read-only float pointers, and each must be non-null; depth is not checked.
  terrain->drawsub(depth, p1, p2, p3);
}

void glue_TTerrain_UpdateNormals(Entity* terrain_arg) {
  Terrain* const terrain = dynamic_cast<Terrain*>(terrain_arg);
  if (!terrain) return;
  terrain->UpdateNormals();
}

void glue_TTerrain_col_tree_sub(Entity* terrain_arg, int32_t depth, const float* p1,
                                const float* p2, const float* p3) {
  Terrain* const terrain = dynamic_cast<Terrain*>(terrain_arg);
  if (!terrain || !p1 || !p2 || !p3) return;
  // Same guards as drawsub: all three point pointers must be present.
  terrain->col_tree_sub(depth, p1, p2, p3);
}

// The commands' glue over the maths helpers

void glue_QuatFromAxisAngle(float angle, float axis_x, float axis_y, float axis_z, float* w_arg,
                            float* x_arg, float* y_arg, float* z_arg) {
  if (!w_arg || !x_arg || !y_arg || !z_arg) return;
  float& w = *w_arg;
  float& x = *x_arg;
  float& y = *y_arg;
  float& z = *z_arg;
  // The caller's outputs come w first, but AxisAngleToQuaternion fills x, y, z, w, so w_arg
  // receives the last output of the call.
  AxisAngleToQuaternion(angle, axis_x, axis_y, axis_z, x, y, z, w);
}

void glue_QuatMultiply(float w1, float x1, float y1, float z1, float w2, float x2, float y2,
                       float z2, float* w_arg, float* x_arg, float* y_arg, float* z_arg) {
  if (!w_arg || !x_arg || !y_arg || !z_arg) return;
  float& w = *w_arg;
  float& x = *x_arg;
  float& y = *y_arg;
  float& z = *z_arg;
  // Both inputs arrive w first and are passed as x, y, z, w. For example, glue(1, 0, 0, 0, 0, 1,
  // 0, 0, …) calls MultiplyQuaternions(0, 0, 0, 1, 1, 0, 0, 0, …), and the product goes back to
  // w_arg, x_arg, y_arg and z_arg.
  MultiplyQuaternions(x1, y1, z1, w1, x2, y2, z2, w2, x, y, z, w);
}

void glue_MatrixScaleRotation(Matrix* out_arg, Matrix* matrix_arg, float factor) {
  if (!out_arg || !matrix_arg) return;
  Matrix& out = *out_arg;
  Matrix& matrix = *matrix_arg;
  // Both matrices are required, and factor is forwarded unchanged.
  ScaleRotation(out, matrix, factor);
}
