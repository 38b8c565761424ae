// Written by tools/generate_api.py from api/operations.table; edit the table, not this file.
#include <cstdint>
#include <memory>
#include <string>

#include "api/flat.h"
#include "api/glue.h"
#include "api/wrappers.h"
#include "framework/strings.h"

namespace api {

// TEntity: Entities: the tree, transforms, appearance, animation and collision settings

std::shared_ptr<TEntity> TEntity::GetParent() {
  // The API handle is wrapped through GetObject, as the other lookups in this file do. Factory
  // methods such as CreatePivot and CreateMesh use CreateObject instead, and the brush getters use
  // GetOrMake, so keep to the same helper when adding a getter.
  return TEntity::GetObject(api_GetParent(Receiver()));
}

// static_cast<uint8_t> keeps only the low eight bits of global_arg. So 1 stays 1, but 256 arrives
// as 0 and 257 as 1; only 0 to 255 pass through unchanged. The same narrowing applies to solid_arg
// and static_flag_arg further down.
void TEntity::EntityParent(const std::shared_ptr<TEntity>& parent_arg, int global_arg) {
  api_EntityParent(Receiver(), TEntity::GetInstance(parent_arg), static_cast<uint8_t>(global_arg));
}

// n_arg goes to api_GetChild as given, with no bounds check in this wrapper, and whatever handle
// comes back is wrapped by GetObject.
std::shared_ptr<TEntity> TEntity::GetChild(int n_arg) {
  return TEntity::GetObject(api_GetChild(Receiver(), n_arg));
}

// The pointer from c_str() stays valid only while name_arg is alive and unmodified, which covers
// this call. Every string argument in this file is passed the same way.
std::shared_ptr<TEntity> TEntity::FindChild(const std::string& name_arg) {
  return TEntity::GetObject(api_FindChild(Receiver(), name_arg.c_str()));
}

void TEntity::NameEntity(const std::string& name_arg) {
  api_NameEntity(Receiver(), name_arg.c_str());
}

// The C string returned by the API becomes a std::string through framework::FromCString.
// EntityClass, TextureName and ShaderErrors follow the same path.
std::string TEntity::EntityName() { return framework::FromCString(api_EntityName(Receiver())); }

std::string TEntity::EntityClass() { return framework::FromCString(api_EntityClass(Receiver())); }

// Receiver() supplies this entity's handle and GetInstance supplies the target's; roll_arg is
// forwarded as a float.
void TEntity::PointEntity(const std::shared_ptr<TEntity>& target_arg, float roll_arg) {
  api_PointEntity(Receiver(), TEntity::GetInstance(target_arg), roll_arg);
}

// The result of api_EntityDistance is returned unchanged; EntityDistanceSquared below goes through
// glue_ instead.
float TEntity::EntityDistance(const std::shared_ptr<TEntity>& other_arg) {
  return api_EntityDistance(Receiver(), TEntity::GetInstance(other_arg));
}

float TEntity::DeltaYaw(const std::shared_ptr<TEntity>& other_arg) {
  return api_DeltaYaw(Receiver(), TEntity::GetInstance(other_arg));
}

void TEntity::TFormPoint(float x_arg, float y_arg, float z_arg,
                         const std::shared_ptr<TEntity>& source_arg,
                         const std::shared_ptr<TEntity>& dest_arg) {
  // No Receiver() call is made, so the entity this is called on takes no part. Only the three
  // coordinates and the source_arg and dest_arg handles reach the API. The method returns void, so
  // nothing comes back through this wrapper; TFormVector and TFormNormal share this shape.
  api_TFormPoint(x_arg, y_arg, z_arg, TEntity::GetInstance(source_arg),
                 TEntity::GetInstance(dest_arg));
}

void TEntity::TFormVector(float x_arg, float y_arg, float z_arg,
                          const std::shared_ptr<TEntity>& source_arg,
                          const std::shared_ptr<TEntity>& dest_arg) {
  api_TFormVector(x_arg, y_arg, z_arg, TEntity::GetInstance(source_arg),
                  TEntity::GetInstance(dest_arg));
}

void TEntity::TFormNormal(float x_arg, float y_arg, float z_arg,
                          const std::shared_ptr<TEntity>& source_arg,
                          const std::shared_ptr<TEntity>& dest_arg) {
  api_TFormNormal(x_arg, y_arg, z_arg, TEntity::GetInstance(source_arg),
                  TEntity::GetInstance(dest_arg));
}

// This goes through GetOrMake, unlike the GetObject lookups, as does TSurface::GetSurfaceBrush.
std::shared_ptr<TBrush> TEntity::GetEntityBrush() {
  return TBrush::GetOrMake(api_GetEntityBrush(Receiver()));
}

int TEntity::LoadAnimSeq(const std::string& file_arg) {
  // The int from api_LoadAnimSeq is returned as is; this wrapper does not interpret it.
  return api_LoadAnimSeq(Receiver(), file_arg.c_str());
}

std::shared_ptr<TEntity> TEntity::EntityCollided(int type_arg) {
  // type_arg is forwarded as an int, and the returned handle is wrapped as a TEntity through
  // GetObject.
  return TEntity::GetObject(api_EntityCollided(Receiver(), type_arg));
}

std::shared_ptr<TEntity> TEntity::CollisionEntity(int i_arg) {
  return TEntity::GetObject(api_CollisionEntity(Receiver(), i_arg));
}

std::shared_ptr<TSurface> TEntity::CollisionSurface(int i_arg) {
  // Although this is called on an entity, the returned handle is wrapped with TSurface::GetObject,
  // not TEntity's.
  return TSurface::GetObject(api_CollisionSurface(Receiver(), i_arg));
}

int TEntity::CountAllChildren(const std::shared_ptr<TEntity>& e_arg, int count_arg) {
  // Receiver() is never used, so the entity this is called on has no effect. Only e_arg and
  // count_arg reach the glue call, and its int result is returned directly.
  return glue_TEntity_CountAllChildren(TEntity::GetInstance(e_arg), count_arg);
}

std::shared_ptr<TEntity> TEntity::GetChildFromAll(int n_arg, int counter_arg,
                                                  const std::shared_ptr<TEntity>& start_arg) {
  // The receiver, n_arg, counter_arg and start_arg's handle are passed in that order. The returned
  // handle is wrapped as a TEntity through GetObject.
  return TEntity::GetObject(glue_TEntity_GetChildFromAll(Receiver(), n_arg, counter_arg,
                                                         TEntity::GetInstance(start_arg)));
}

void TEntity::AddParent(const std::shared_ptr<TEntity>& parent_arg) {
  // The receiver's handle goes first and parent_arg's second; nothing is returned.
  glue_TEntity_AddParent(Receiver(), TEntity::GetInstance(parent_arg));
}

void TEntity::UpdateChildren(const std::shared_ptr<TEntity>& e_arg) {
  // Like CountAllChildren, this ignores the receiver and acts only on e_arg's handle.
  glue_TEntity_UpdateChildren(TEntity::GetInstance(e_arg));
}

float TEntity::EntityDistanceSquared(const std::shared_ptr<TEntity>& other_arg) {
  return glue_TEntity_EntityDistanceSquared(Receiver(), TEntity::GetInstance(other_arg));
}

void TEntity::MQ_GetInvMatrix(const std::shared_ptr<TMatrix>& out_arg) {
  // The caller supplies the TMatrix object. The method returns void, so anything produced reaches
  // the caller only through the objects whose handles are passed in. MQ_GetMatrix has the same
  // shape.
  glue_TEntity_MQ_GetInvMatrix(Receiver(), TMatrix::GetInstance(out_arg));
}

void TEntity::MQ_GetMatrix(const std::shared_ptr<TMatrix>& out_arg) {
  glue_TEntity_MQ_GetMatrix(Receiver(), TMatrix::GetInstance(out_arg));
}

// TPivot: Pivots

std::shared_ptr<TPivot> TPivot::CreatePivot(const std::shared_ptr<TEntity>& parent_arg) {
  // The parent handle is the only argument. CreateObject wraps the new handle, as every factory
  // method in this file does.
  return TPivot::CreateObject(api_CreatePivot(TEntity::GetInstance(parent_arg)));
}

// TMesh: Meshes: primitives, loading and editing the geometry as a whole

std::shared_ptr<TMesh> TMesh::CreateMesh(const std::shared_ptr<TEntity>& parent_arg) {
  return TMesh::CreateObject(api_CreateMesh(TEntity::GetInstance(parent_arg)));
}

std::shared_ptr<TMesh> TMesh::CreateCube(const std::shared_ptr<TEntity>& parent_arg) {
  // This has the same shape as CreateMesh and CreateQuad: one parent handle in, and a new handle
  // wrapped by CreateObject out.
  return TMesh::CreateObject(api_CreateCube(TEntity::GetInstance(parent_arg)));
}

std::shared_ptr<TMesh> TMesh::CreateSphere(int segments_arg,
                                           const std::shared_ptr<TEntity>& parent_arg) {
  // segments_arg is forwarded as a plain int, with no range check here.
  return TMesh::CreateObject(api_CreateSphere(segments_arg, TEntity::GetInstance(parent_arg)));
}

std::shared_ptr<TMesh> TMesh::CreateCylinder(int segments_arg, int solid_arg,
                                             const std::shared_ptr<TEntity>& parent_arg) {
  // solid_arg is narrowed to uint8_t, so only values 0 to 255 arrive unchanged; for example, 256
  // reaches the API as 0.
  return TMesh::CreateObject(api_CreateCylinder(segments_arg, static_cast<uint8_t>(solid_arg),
                                                TEntity::GetInstance(parent_arg)));
}

std::shared_ptr<TMesh> TMesh::CreateCone(int segments_arg, int solid_arg,
                                         const std::shared_ptr<TEntity>& parent_arg) {
  // This has the same argument order and uint8_t narrowing as CreateCylinder.
  return TMesh::CreateObject(api_CreateCone(segments_arg, static_cast<uint8_t>(solid_arg),
                                            TEntity::GetInstance(parent_arg)));
}

std::shared_ptr<TMesh> TMesh::CreateQuad(const std::shared_ptr<TEntity>& parent_arg) {
  return TMesh::CreateObject(api_CreateQuad(TEntity::GetInstance(parent_arg)));
}

std::shared_ptr<TMesh> TMesh::LoadMesh(const std::string& file_arg,
                                       const std::shared_ptr<TEntity>& parent_arg) {
  // The file name and parent handle are forwarded. The result is wrapped by CreateObject whatever
  // handle the API returns.
  return TMesh::CreateObject(api_LoadMesh(file_arg.c_str(), TEntity::GetInstance(parent_arg)));
}

std::shared_ptr<TMesh> TMesh::LoadAnimMesh(const std::string& file_arg,
                                           const std::shared_ptr<TEntity>& parent_arg) {
  // This differs from LoadMesh only in the API function it calls.
  return TMesh::CreateObject(api_LoadAnimMesh(file_arg.c_str(), TEntity::GetInstance(parent_arg)));
}

void TMesh::AddMesh(const std::shared_ptr<TMesh>& dest_arg) {
  // The receiver goes first and dest_arg second; keep this order when changing the call.
  api_AddMesh(Receiver(), TMesh::GetInstance(dest_arg));
}

int TMesh::MeshesIntersect(const std::shared_ptr<TMesh>& b_arg) {
  // The int from the API is returned without conversion.
  return api_MeshesIntersect(Receiver(), TMesh::GetInstance(b_arg));
}

std::shared_ptr<TMesh> TMesh::MeshCSG(const std::shared_ptr<TMesh>& a_arg,
                                      const std::shared_ptr<TMesh>& b_arg, int method_arg) {
  // MeshCSG never calls Receiver(), so only a_arg, b_arg and method_arg matter. The result is
  // wrapped as a new TMesh through CreateObject.
  return TMesh::CreateObject(
      api_MeshCSG(TMesh::GetInstance(a_arg), TMesh::GetInstance(b_arg), method_arg));
}

void TMesh::TransformMesh(const std::shared_ptr<TMatrix>& matrix_arg) {
  // The receiver mesh and matrix_arg's handle are passed to the glue function; nothing is
  // returned.
  glue_TMesh_TransformMesh(Receiver(), TMatrix::GetInstance(matrix_arg));
}

// TBone: Bones

std::shared_ptr<TBone> TBone::CreateBone(const std::shared_ptr<TMesh>& mesh_arg,
                                         const std::shared_ptr<TEntity>& parent_arg) {
  // The mesh handle comes first and the parent handle second, and the result is wrapped with
  // CreateObject.
  return TBone::CreateObject(
      api_CreateBone(TMesh::GetInstance(mesh_arg), TEntity::GetInstance(parent_arg)));
}

// TAnimation: Posing animated meshes

void TAnimation::AnimateMesh(const std::shared_ptr<TMesh>& mesh_arg, float time_arg, int first_arg,
                             int last_arg) {
  // None of the TAnimation methods use Receiver(); each acts only on mesh_arg's handle and the
  // numbers given. time_arg is a float, and first_arg and last_arg are forwarded as ints.
  glue_TAnimation_AnimateMesh(TMesh::GetInstance(mesh_arg), time_arg, first_arg, last_arg);
}

void TAnimation::AnimateMesh2(const std::shared_ptr<TMesh>& mesh_arg, float blend_arg,
                              int first_arg, int last_arg) {
  // This has the same argument order as AnimateMesh, with blend_arg in the float slot.
  glue_TAnimation_AnimateMesh2(TMesh::GetInstance(mesh_arg), blend_arg, first_arg, last_arg);
}

void TAnimation::AnimateMesh3(const std::shared_ptr<TMesh>& mesh_arg) {
  // This passes only the mesh handle.
  glue_TAnimation_AnimateMesh3(TMesh::GetInstance(mesh_arg));
}

void TAnimation::VertexDeform(const std::shared_ptr<TMesh>& mesh_arg) {
  // This passes only the mesh handle, like AnimateMesh3.
  glue_TAnimation_VertexDeform(TMesh::GetInstance(mesh_arg));
}

// TSurface: Surfaces: vertices and triangles (numbered from 0) and their paint

std::shared_ptr<TBrush> TSurface::GetSurfaceBrush() {
  // The result is wrapped through GetOrMake, as in TEntity::GetEntityBrush.
  return TBrush::GetOrMake(api_GetSurfaceBrush(Receiver()));
}

void TSurface::RemoveTri(const std::shared_ptr<TSurface>& surface_arg, int triangle_arg) {
  // Receiver() is not used, so the call acts on surface_arg, not on the surface it is called on.
  // triangle_arg is forwarded unchecked.
  glue_TSurface_RemoveTri(TSurface::GetInstance(surface_arg), triangle_arg);
}

// TBrush: Brushes

std::shared_ptr<TBrush> TBrush::CreateBrush(float red_arg, float green_arg, float blue_arg) {
  // The three colour floats are forwarded in red, green, blue order.
  return TBrush::CreateObject(api_CreateBrush(red_arg, green_arg, blue_arg));
}

std::shared_ptr<TBrush> TBrush::LoadBrush(const std::string& file_arg, int flags_arg,
                                          float u_scale_arg, float v_scale_arg) {
  // The file name, flags and two scale factors go through unchanged, and the result is wrapped by
  // CreateObject.
  return TBrush::CreateObject(api_LoadBrush(file_arg.c_str(), flags_arg, u_scale_arg, v_scale_arg));
}

std::shared_ptr<TTexture> TBrush::GetBrushTexture(int index_arg) {
  // index_arg is forwarded unchecked, and the returned handle is wrapped as a TTexture through
  // GetObject.
  return TTexture::GetObject(api_GetBrushTexture(Receiver(), index_arg));
}

int TBrush::CompareBrushes(const std::shared_ptr<TBrush>& a_arg,
                           const std::shared_ptr<TBrush>& b_arg) {
  // Neither brush is taken from Receiver(); both come from the arguments, and the glue call's int
  // is returned directly.
  return glue_TBrush_CompareBrushes(TBrush::GetInstance(a_arg), TBrush::GetInstance(b_arg));
}

// TTexture: Textures and texture filters

std::shared_ptr<TTexture> TTexture::CreateTexture(int width_arg, int height_arg, int flags_arg) {
  // The width, height and flags are forwarded as ints with no check in this wrapper.
  return TTexture::CreateObject(api_CreateTexture(width_arg, height_arg, flags_arg));
}

std::shared_ptr<TTexture> TTexture::LoadAnimTexture(const std::string& file_arg, int flags_arg,
                                                    int frame_width_arg, int frame_height_arg,
                                                    int first_frame_arg, int frame_count_arg) {
  // The six arguments keep their order, and the result is wrapped with CreateObject, as in
  // TMaterial::LoadMaterial.
  return TTexture::CreateObject(api_LoadAnimTexture(file_arg.c_str(), flags_arg, frame_width_arg,
                                                    frame_height_arg, first_frame_arg,
                                                    frame_count_arg));
}

std::string TTexture::TextureName() { return framework::FromCString(api_TextureName(Receiver())); }

void TTexture::TextureFilter(const std::string& match_arg, int flags_arg) {
  // No Receiver() call is made; only match_arg and flags_arg reach the API.
  api_TextureFilter(match_arg.c_str(), flags_arg);
}

std::shared_ptr<TTexture> TTexture::TexInList() {
  // This takes the receiver's handle and wraps the returned handle as a TTexture through
  // GetObject.
  return TTexture::GetObject(glue_TTexture_TexInList(Receiver()));
}

// TGlobal: The world

void TGlobal::UpdateEntityAnim(const std::shared_ptr<TMesh>& mesh_arg) {
  // Only mesh_arg's handle is passed; no TGlobal instance is used.
  glue_TGlobal_UpdateEntityAnim(TMesh::GetInstance(mesh_arg));
}

// TPick: Picks: the nearest pickable entity along a line, and the results of the last pick

std::shared_ptr<TEntity> TPick::Pick(float x_arg, float y_arg, float z_arg, float x2_arg,
                                     float y2_arg, float z2_arg, float radius_arg) {
  // Seven floats are forwarded unchanged to the glue function, and the returned handle is wrapped
  // as a TEntity through GetObject.
  return TEntity::GetObject(
      glue_TPick_Pick(x_arg, y_arg, z_arg, x2_arg, y2_arg, z2_arg, radius_arg));
}

std::shared_ptr<TEntity> TPick::LinePick(float x_arg, float y_arg, float z_arg, float dx_arg,
                                         float dy_arg, float dz_arg, float radius_arg) {
  // LinePick calls api_ where Pick calls glue_, but the argument count and result wrapping are the
  // same.
  return TEntity::GetObject(api_LinePick(x_arg, y_arg, z_arg, dx_arg, dy_arg, dz_arg, radius_arg));
}

std::shared_ptr<TEntity> TPick::EntityPick(const std::shared_ptr<TEntity>& e_arg, float range_arg) {
  // The entity handle and range_arg are forwarded, and the result is wrapped as a TEntity.
  return TEntity::GetObject(api_EntityPick(TEntity::GetInstance(e_arg), range_arg));
}

int TPick::EntityVisible(const std::shared_ptr<TEntity>& source_arg,
                         const std::shared_ptr<TEntity>& target_arg) {
  // The source handle comes first and the target second, and the API's int is returned directly.
  return api_EntityVisible(TEntity::GetInstance(source_arg), TEntity::GetInstance(target_arg));
}

// TCamera: Cameras

int TCamera::EntityInView(const std::shared_ptr<TEntity>& e_arg) {
  // The entity's handle comes first and the camera (Receiver()) second. This is the reverse of
  // EntityInFrustum just below, which passes the camera first.
  return api_EntityInView(TEntity::GetInstance(e_arg), Receiver());
}

float TCamera::EntityInFrustum(const std::shared_ptr<TEntity>& e_arg) {
  // This returns a float, not the int that EntityInView returns.
  return glue_TCamera_EntityInFrustum(Receiver(), TEntity::GetInstance(e_arg));
}

void TCamera::UpdateSprite(const std::shared_ptr<TMesh>& sprite_arg) {
  // The camera is passed first and the sprite mesh second.
  glue_TCamera_UpdateSprite(Receiver(), TMesh::GetInstance(sprite_arg));
}

void TCamera::AddTransformedSpriteToSurface(const std::shared_ptr<TMesh>& sprite_arg,
                                            const std::shared_ptr<TSurface>& surface_arg) {
  // The arguments are the camera, then the sprite mesh, then the surface, each as a handle.
  glue_TCamera_AddTransformedSpriteToSurface(Receiver(), TMesh::GetInstance(sprite_arg),
                                             TSurface::GetInstance(surface_arg));
}

void TCamera::RenderListAdd(const std::shared_ptr<TMesh>& mesh_arg) {
  // Receiver() is not used; only the mesh handle reaches the glue call.
  glue_TCamera_RenderListAdd(TMesh::GetInstance(mesh_arg));
}

void TCamera::UpdateEntityRender(const std::shared_ptr<TEntity>& e_arg,
                                 const std::shared_ptr<TCamera>& camera_arg) {
  // The camera is taken from camera_arg, not from Receiver(), so the camera this is called on
  // plays no part.
  glue_TCamera_UpdateEntityRender(TEntity::GetInstance(e_arg), TCamera::GetInstance(camera_arg));
}

// TLight: Lights

std::shared_ptr<TLight> TLight::CreateLight(int type_arg,
                                            const std::shared_ptr<TEntity>& parent_arg) {
  // type_arg is forwarded as an int, followed by the parent handle.
  return TLight::CreateObject(api_CreateLight(type_arg, TEntity::GetInstance(parent_arg)));
}

// TShader: Shaders

std::shared_ptr<TShader> TShader::LoadShader(const std::string& name_arg,
                                             const std::string& vertex_file_arg,
                                             const std::string& fragment_file_arg) {
  // All three strings are passed through c_str() in name, vertex file, fragment file order.
  return TShader::CreateObject(
      api_LoadShader(name_arg.c_str(), vertex_file_arg.c_str(), fragment_file_arg.c_str()));
}

std::shared_ptr<TShader> TShader::CreateShader(const std::string& name_arg,
                                               const std::string& vertex_source_arg,
                                               const std::string& fragment_source_arg) {
  // This has the same order as LoadShader, but with source strings instead of file names.
  return TShader::CreateObject(
      api_CreateShader(name_arg.c_str(), vertex_source_arg.c_str(), fragment_source_arg.c_str()));
}

// The receiver shader's handle is passed, and the returned C string is converted by
// framework::FromCString.
std::string TShader::ShaderErrors() { return framework::FromCString(api_ShaderErrors(Receiver())); }

void TShader::AmbientShader(const std::shared_ptr<TShader>& shader_arg) {
  // No Receiver() call is made; only shader_arg's handle is passed.
  api_AmbientShader(TShader::GetInstance(shader_arg));
}

void TShader::ShaderMaterial(const std::shared_ptr<TMaterial>& material_arg,
                             const std::string& name_arg, int index_arg) {
  // The arguments are the receiver, then the material handle, then the name, then the index.
  api_ShaderMaterial(Receiver(), TMaterial::GetInstance(material_arg), name_arg.c_str(), index_arg);
}

void TShader::SetFloat(const std::string& name_arg, float x_arg) {
  // The Set* methods pass their numbers by value, so later changes to the caller's variables do
  // not affect what was sent.
  api_SetFloat(Receiver(), name_arg.c_str(), x_arg);
}

void TShader::SetFloat2(const std::string& name_arg, float x_arg, float y_arg) {
  api_SetFloat2(Receiver(), name_arg.c_str(), x_arg, y_arg);
}

void TShader::SetFloat3(const std::string& name_arg, float x_arg, float y_arg, float z_arg) {
  api_SetFloat3(Receiver(), name_arg.c_str(), x_arg, y_arg, z_arg);
}

void TShader::SetFloat4(const std::string& name_arg, float x_arg, float y_arg, float z_arg,
                        float w_arg) {
  // The four floats are forwarded in x, y, z, w order after the uniform name.
  api_SetFloat4(Receiver(), name_arg.c_str(), x_arg, y_arg, z_arg, w_arg);
}

void TShader::SetInteger(const std::string& name_arg, int x_arg) {
  // The integer variants take plain int, unlike the Use* integer variants, which take int32_t
  // pointers.
  api_SetInteger(Receiver(), name_arg.c_str(), x_arg);
}

void TShader::SetInteger2(const std::string& name_arg, int x_arg, int y_arg) {
  api_SetInteger2(Receiver(), name_arg.c_str(), x_arg, y_arg);
}

void TShader::SetInteger3(const std::string& name_arg, int x_arg, int y_arg, int z_arg) {
  api_SetInteger3(Receiver(), name_arg.c_str(), x_arg, y_arg, z_arg);
}

void TShader::SetInteger4(const std::string& name_arg, int x_arg, int y_arg, int z_arg, int w_arg) {
  api_SetInteger4(Receiver(), name_arg.c_str(), x_arg, y_arg, z_arg, w_arg);
}

void TShader::UseFloat(const std::string& name_arg, const float* x_arg) {
  // The Use* methods forward addresses, not values. The pointers reach the API unchanged, and a
  // null pointer is not intercepted here.
  api_UseFloat(Receiver(), name_arg.c_str(), x_arg);
}

void TShader::UseFloat2(const std::string& name_arg, const float* x_arg, const float* y_arg) {
  // Each component is a separate pointer, so x and y may point into different variables.
  api_UseFloat2(Receiver(), name_arg.c_str(), x_arg, y_arg);
}

void TShader::UseFloat3(const std::string& name_arg, const float* x_arg, const float* y_arg,
                        const float* z_arg) {
  api_UseFloat3(Receiver(), name_arg.c_str(), x_arg, y_arg, z_arg);
}

void TShader::UseFloat4(const std::string& name_arg, const float* x_arg, const float* y_arg,
                        const float* z_arg, const float* w_arg) {
  // The four float pointers are forwarded in x, y, z, w order with no check in this wrapper.
  api_UseFloat4(Receiver(), name_arg.c_str(), x_arg, y_arg, z_arg, w_arg);
}

void TShader::UseInteger(const std::string& name_arg, const int32_t* x_arg) {
  // The integer pointers are int32_t, so callers must pass 32-bit storage even where int differs
  // in size.
  api_UseInteger(Receiver(), name_arg.c_str(), x_arg);
}

void TShader::UseInteger2(const std::string& name_arg, const int32_t* x_arg, const int32_t* y_arg) {
  api_UseInteger2(Receiver(), name_arg.c_str(), x_arg, y_arg);
}

void TShader::UseInteger3(const std::string& name_arg, const int32_t* x_arg, const int32_t* y_arg,
                          const int32_t* z_arg) {
  api_UseInteger3(Receiver(), name_arg.c_str(), x_arg, y_arg, z_arg);
}

void TShader::UseInteger4(const std::string& name_arg, const int32_t* x_arg, const int32_t* y_arg,
                          const int32_t* z_arg, const int32_t* w_arg) {
  // All four int32_t pointers are forwarded unchanged.
  api_UseInteger4(Receiver(), name_arg.c_str(), x_arg, y_arg, z_arg, w_arg);
}

void TShader::UseSurface(const std::string& name_arg, const std::shared_ptr<TSurface>& surface_arg,
                         int stream_arg) {
  // The arguments are the receiver, then the name, then the surface handle, then stream_arg.
  api_UseSurface(Receiver(), name_arg.c_str(), TSurface::GetInstance(surface_arg), stream_arg);
}

void TShader::UseMatrix(const std::string& name_arg, int type_arg) {
  // type_arg is forwarded as an int alongside the uniform name.
  api_UseMatrix(Receiver(), name_arg.c_str(), type_arg);
}

// TMaterial: Materials: 3D textures cut from image strips

std::shared_ptr<TMaterial> TMaterial::LoadMaterial(const std::string& file_arg, int flags_arg,
                                                   int frame_width_arg, int frame_height_arg,
                                                   int first_frame_arg, int frame_count_arg) {
  // This has the same six arguments as TTexture::LoadAnimTexture, but the result is wrapped as a
  // TMaterial.
  return TMaterial::CreateObject(api_LoadMaterial(file_arg.c_str(), flags_arg, frame_width_arg,
                                                  frame_height_arg, first_frame_arg,
                                                  frame_count_arg));
}

// TSprite: Sprites

std::shared_ptr<TSprite> TSprite::CreateSprite(const std::shared_ptr<TEntity>& parent_arg) {
  // The parent handle is forwarded, and CreateObject wraps the result.
  return TSprite::CreateObject(api_CreateSprite(TEntity::GetInstance(parent_arg)));
}

std::shared_ptr<TSprite> TSprite::LoadSprite(const std::string& file_arg, int flags_arg,
                                             const std::shared_ptr<TEntity>& parent_arg) {
  // The file name, flags and parent handle are forwarded in that order.
  return TSprite::CreateObject(
      api_LoadSprite(file_arg.c_str(), flags_arg, TEntity::GetInstance(parent_arg)));
}

// TParticleEmitter: Particle emitters

std::shared_ptr<TParticleEmitter> TParticleEmitter::CreateParticleEmitter(
    const std::shared_ptr<TEntity>& particle_arg, const std::shared_ptr<TEntity>& parent_arg) {
  // Both arguments are entity handles: the particle comes first and the parent second.
  return TParticleEmitter::CreateObject(api_CreateParticleEmitter(
      TEntity::GetInstance(particle_arg), TEntity::GetInstance(parent_arg)));
}

// TFluid: Fluids

std::shared_ptr<TFluid> TFluid::CreateFluid() { return TFluid::CreateObject(api_CreateFluid()); }

// TBlob: Blobs

std::shared_ptr<TBlob> TBlob::CreateBlob(const std::shared_ptr<TFluid>& fluid_arg, float charge_arg,
                                         const std::shared_ptr<TEntity>& parent_arg) {
  // The arguments are the fluid handle, then charge_arg, then the parent handle.
  return TBlob::CreateObject(
      api_CreateBlob(TFluid::GetInstance(fluid_arg), charge_arg, TEntity::GetInstance(parent_arg)));
}

// TVoxelSprite: Voxel sprites

std::shared_ptr<TVoxelSprite> TVoxelSprite::CreateVoxelSprite(
    int slices_arg, const std::shared_ptr<TEntity>& parent_arg) {
  // slices_arg is forwarded as an int with no check here.
  return TVoxelSprite::CreateObject(
      api_CreateVoxelSprite(slices_arg, TEntity::GetInstance(parent_arg)));
}

void TVoxelSprite::VoxelSpriteMaterial(const std::shared_ptr<TMaterial>& material_arg) {
  // The receiver comes first and the material handle second.
  api_VoxelSpriteMaterial(Receiver(), TMaterial::GetInstance(material_arg));
}

// TShadowObject: Stencil shadows: the shadow volume of one caster mesh, and the shadow pass

std::shared_ptr<TShadowObject> TShadowObject::CreateShadow(const std::shared_ptr<TMesh>& mesh_arg,
                                                           int static_flag_arg) {
  // static_flag_arg is narrowed to uint8_t, so 256 arrives as 0 and 1 stays 1.
  return TShadowObject::CreateObject(
      api_CreateShadow(TMesh::GetInstance(mesh_arg), static_cast<uint8_t>(static_flag_arg)));
}

void TShadowObject::RemoveShadowfromMesh(const std::shared_ptr<TMesh>& mesh_arg) {
  // Receiver() is not used; only the mesh handle is passed.
  glue_TShadowObject_RemoveShadowfromMesh(TMesh::GetInstance(mesh_arg));
}

void TShadowObject::Update(const std::shared_ptr<TCamera>& camera_arg) {
  // This also ignores the receiver; only the camera handle reaches the glue call.
  glue_TShadowObject_Update(TCamera::GetInstance(camera_arg));
}

// TStencil: Stencil passes: meshes that mask the screen before the world is drawn

std::shared_ptr<TStencil> TStencil::CreateStencil() {
  // This takes no arguments and wraps the new handle with CreateObject.
  return TStencil::CreateObject(api_CreateStencil());
}

void TStencil::StencilMesh(const std::shared_ptr<TMesh>& mesh_arg, int mode_arg) {
  // The arguments are the receiver stencil, then the mesh handle, then mode_arg as an int.
  api_StencilMesh(Receiver(), TMesh::GetInstance(mesh_arg), mode_arg);
}

void TStencil::UseStencil(const std::shared_ptr<TStencil>& stencil_arg) {
  // The stencil is taken from stencil_arg, not from Receiver().
  api_UseStencil(TStencil::GetInstance(stencil_arg));
}

// TAction: Actions

void TAction::AppendAction(const std::shared_ptr<TAction>& other_arg) {
  // The receiver comes first and other_arg second.
  api_AppendAction(Receiver(), TAction::GetInstance(other_arg));
}

// TConstraint: Constraints

std::shared_ptr<TConstraint> TConstraint::CreateConstraint(const std::shared_ptr<TEntity>& e1_arg,
                                                           const std::shared_ptr<TEntity>& e2_arg,
                                                           float length_arg) {
  // The arguments are the two entity handles in order, then length_arg.
  return TConstraint::CreateObject(
      api_CreateConstraint(TEntity::GetInstance(e1_arg), TEntity::GetInstance(e2_arg), length_arg));
}

// TRigidBody: Rigid bodies

std::shared_ptr<TRigidBody> TRigidBody::CreateRigidBody(
    const std::shared_ptr<TEntity>& body_arg, const std::shared_ptr<TEntity>& point1_arg,
    const std::shared_ptr<TEntity>& point2_arg, const std::shared_ptr<TEntity>& point3_arg,
    const std::shared_ptr<TEntity>& point4_arg) {
  // All five entity handles are converted with GetInstance and passed in body, point1, point2,
  // point3, point4 order.
  return TRigidBody::CreateObject(
      api_CreateRigidBody(TEntity::GetInstance(body_arg), TEntity::GetInstance(point1_arg),
                          TEntity::GetInstance(point2_arg), TEntity::GetInstance(point3_arg),
                          TEntity::GetInstance(point4_arg)));
}

// TMatrix: Matrices, changed in place: nothing else of the entity holding one follows

void TMatrix::Overwrite(const std::shared_ptr<TMatrix>& other_arg) {
  // The receiver comes first and other_arg second; the TMatrix methods return void.
  glue_TMatrix_Overwrite(Receiver(), TMatrix::GetInstance(other_arg));
}

void TMatrix::Multiply(const std::shared_ptr<TMatrix>& other_arg) {
  // Multiply and Multiply2 have identical signatures and differ only in which glue function they
  // call.
  glue_TMatrix_Multiply(Receiver(), TMatrix::GetInstance(other_arg));
}

void TMatrix::Multiply2(const std::shared_ptr<TMatrix>& other_arg) {
  // The receiver comes first and other_arg second.
  glue_TMatrix_Multiply2(Receiver(), TMatrix::GetInstance(other_arg));
}

void TMatrix::GetInverse2(const std::shared_ptr<TMatrix>& out_arg) {
  // The caller supplies out_arg's matrix alongside the receiver; nothing is returned.
  glue_TMatrix_GetInverse2(Receiver(), TMatrix::GetInstance(out_arg));
}

// TTerrain: Terrains: height fields drawn with a level of detail that follows the camera

std::shared_ptr<TTerrain> TTerrain::CreateTerrain(int size_arg,
                                                  const std::shared_ptr<TEntity>& parent_arg) {
  // size_arg is forwarded as an int, followed by the parent handle.
  return TTerrain::CreateObject(api_CreateTerrain(size_arg, TEntity::GetInstance(parent_arg)));
}

std::shared_ptr<TTerrain> TTerrain::LoadTerrain(const std::string& file_arg,
                                                const std::shared_ptr<TEntity>& parent_arg) {
  // The file name and parent handle are forwarded, and the result is wrapped with CreateObject.
  return TTerrain::CreateObject(
      api_LoadTerrain(file_arg.c_str(), TEntity::GetInstance(parent_arg)));
}

// TGeosphere: Geospheres: spherical terrains wrapped onto an octahedron

std::shared_ptr<TGeosphere> TGeosphere::CreateGeosphere(
    int width_arg, const std::shared_ptr<TEntity>& parent_arg) {
  // width_arg is forwarded as an int, with no check in this wrapper.
  return TGeosphere::CreateObject(api_CreateGeosphere(width_arg, TEntity::GetInstance(parent_arg)));
}

std::shared_ptr<TGeosphere> TGeosphere::LoadGeosphere(const std::string& file_arg,
                                                      const std::shared_ptr<TEntity>& parent_arg) {
  // This has the same shape as LoadTerrain, but the result is wrapped as a TGeosphere.
  return TGeosphere::CreateObject(
      api_LoadGeosphere(file_arg.c_str(), TEntity::GetInstance(parent_arg)));
}

// TOcTree: Octrees: meshes drawn by distance band

std::shared_ptr<TOcTree> TOcTree::CreateOcTree(float width_arg, float height_arg, float depth_arg,
                                               const std::shared_ptr<TEntity>& parent_arg) {
  // The three size floats are passed in width, height, depth order, then the parent handle.
  return TOcTree::CreateObject(
      api_CreateOcTree(width_arg, height_arg, depth_arg, TEntity::GetInstance(parent_arg)));
}

void TOcTree::OctreeMesh(const std::shared_ptr<TMesh>& mesh_arg, int level_arg, float x_arg,
                         float y_arg, float z_arg, float near_distance_arg,
                         float far_distance_arg) {
  // The arguments are the receiver, mesh handle, level, three coordinates, and the near and far
  // distances, in that order.
  api_OctreeMesh(Receiver(), TMesh::GetInstance(mesh_arg), level_arg, x_arg, y_arg, z_arg,
                 near_distance_arg, far_distance_arg);
}

void TOcTree::OctreeBlock(const std::shared_ptr<TMesh>& mesh_arg, int level_arg, float x_arg,
                          float y_arg, float z_arg, float near_distance_arg,
                          float far_distance_arg) {
  // This takes the same arguments in the same order as OctreeMesh and differs only in the API
  // function it calls.
  api_OctreeBlock(Receiver(), TMesh::GetInstance(mesh_arg), level_arg, x_arg, y_arg, z_arg,
                  near_distance_arg, far_distance_arg);
}

}  // namespace api
