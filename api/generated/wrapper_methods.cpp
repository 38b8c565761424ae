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
  return TEntity::GetObject(api_GetParent(Receiver()));
}

void TEntity::EntityParent(const std::shared_ptr<TEntity>& parent_arg, int global_arg) {
  api_EntityParent(Receiver(), TEntity::GetInstance(parent_arg), static_cast<uint8_t>(global_arg));
}

int TEntity::CountChildren() { return api_CountChildren(Receiver()); }

std::shared_ptr<TEntity> TEntity::GetChild(int n_arg) {
  return TEntity::GetObject(api_GetChild(Receiver(), n_arg));
}

std::shared_ptr<TEntity> TEntity::FindChild(const std::string& name_arg) {
  return TEntity::GetObject(api_FindChild(Receiver(), name_arg.c_str()));
}

void TEntity::NameEntity(const std::string& name_arg) {
  api_NameEntity(Receiver(), name_arg.c_str());
}

std::string TEntity::EntityName() { return framework::FromCString(api_EntityName(Receiver())); }

std::string TEntity::EntityClass() { return framework::FromCString(api_EntityClass(Receiver())); }

float TEntity::EntityX(int global_arg) {
  return api_EntityX(Receiver(), static_cast<uint8_t>(global_arg));
}

float TEntity::EntityY(int global_arg) {
  return api_EntityY(Receiver(), static_cast<uint8_t>(global_arg));
}

float TEntity::EntityZ(int global_arg) {
  return api_EntityZ(Receiver(), static_cast<uint8_t>(global_arg));
}

float TEntity::EntityYaw(int global_arg) {
  return api_EntityYaw(Receiver(), static_cast<uint8_t>(global_arg));
}

float TEntity::EntityRoll(int global_arg) {
  return api_EntityRoll(Receiver(), static_cast<uint8_t>(global_arg));
}

float TEntity::EntityScaleX(int global_arg) {
  return api_EntityScaleX(Receiver(), static_cast<uint8_t>(global_arg));
}

float TEntity::EntityScaleY(int global_arg) {
  return api_EntityScaleY(Receiver(), static_cast<uint8_t>(global_arg));
}

float TEntity::EntityScaleZ(int global_arg) {
  return api_EntityScaleZ(Receiver(), static_cast<uint8_t>(global_arg));
}

void TEntity::PositionEntity(float x_arg, float y_arg, float z_arg, int global_arg) {
  api_PositionEntity(Receiver(), x_arg, y_arg, z_arg, static_cast<uint8_t>(global_arg));
}

void TEntity::MoveEntity(float x_arg, float y_arg, float z_arg) {
  api_MoveEntity(Receiver(), x_arg, y_arg, z_arg);
}

void TEntity::TranslateEntity(float x_arg, float y_arg, float z_arg, int global_arg) {
  api_TranslateEntity(Receiver(), x_arg, y_arg, z_arg, static_cast<uint8_t>(global_arg));
}

void TEntity::ScaleEntity(float x_arg, float y_arg, float z_arg, int global_arg) {
  api_ScaleEntity(Receiver(), x_arg, y_arg, z_arg, static_cast<uint8_t>(global_arg));
}

void TEntity::PointEntity(const std::shared_ptr<TEntity>& target_arg, float roll_arg) {
  api_PointEntity(Receiver(), TEntity::GetInstance(target_arg), roll_arg);
}

float TEntity::EntityDistance(const std::shared_ptr<TEntity>& other_arg) {
  return api_EntityDistance(Receiver(), TEntity::GetInstance(other_arg));
}

float TEntity::DeltaYaw(const std::shared_ptr<TEntity>& other_arg) {
  return api_DeltaYaw(Receiver(), TEntity::GetInstance(other_arg));
}

void TEntity::TFormPoint(float x_arg, float y_arg, float z_arg,
                         const std::shared_ptr<TEntity>& source_arg,
                         const std::shared_ptr<TEntity>& dest_arg) {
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

float TEntity::TFormedX() { return api_TFormedX(); }

float TEntity::TFormedY() { return api_TFormedY(); }

float TEntity::TFormedZ() { return api_TFormedZ(); }

void TEntity::HideEntity() { api_HideEntity(Receiver()); }

void TEntity::EntityColor(float red_arg, float green_arg, float blue_arg) {
  api_EntityColor(Receiver(), red_arg, green_arg, blue_arg);
}

void TEntity::EntityAlpha(float alpha_arg) { api_EntityAlpha(Receiver(), alpha_arg); }

void TEntity::EntityShininess(float shininess_arg) {
  api_EntityShininess(Receiver(), shininess_arg);
}

void TEntity::EntityBlend(int blend_arg) { api_EntityBlend(Receiver(), blend_arg); }

void TEntity::EntityFX(int fx_arg) { api_EntityFX(Receiver(), fx_arg); }

void TEntity::EntityOrder(int order_arg) { api_EntityOrder(Receiver(), order_arg); }

std::shared_ptr<TBrush> TEntity::GetEntityBrush() {
  return TBrush::GetOrMake(api_GetEntityBrush(Receiver()));
}

void TEntity::MeshCullRadius(float radius_arg) { api_MeshCullRadius(Receiver(), radius_arg); }

int TEntity::Animating() { return api_Animating(Receiver()); }

int TEntity::AnimSeq() { return api_AnimSeq(Receiver()); }

int TEntity::AnimLength() { return api_AnimLength(Receiver()); }

float TEntity::AnimTime() { return api_AnimTime(Receiver()); }

int TEntity::AddAnimSeq(int n_arg) { return api_AddAnimSeq(Receiver(), n_arg); }

int TEntity::ExtractAnimSeq(int first_arg, int last_arg, int seq_arg) {
  return api_ExtractAnimSeq(Receiver(), first_arg, last_arg, seq_arg);
}

int TEntity::LoadAnimSeq(const std::string& file_arg) {
  return api_LoadAnimSeq(Receiver(), file_arg.c_str());
}

void TEntity::SetAnimKey(float frame_arg, int pos_key_arg, int rot_key_arg, int scale_key_arg) {
  api_SetAnimKey(Receiver(), frame_arg, pos_key_arg, rot_key_arg, scale_key_arg);
}

void TEntity::EntityType(int type_arg, int recursive_arg) {
  api_EntityType(Receiver(), type_arg, static_cast<uint8_t>(recursive_arg));
}

int TEntity::GetEntityType() { return api_GetEntityType(Receiver()); }

void TEntity::EntityRadius(float radius_x_arg, float radius_y_arg) {
  api_EntityRadius(Receiver(), radius_x_arg, radius_y_arg);
}

void TEntity::EntityBox(float x_arg, float y_arg, float z_arg, float width_arg, float height_arg,
                        float depth_arg) {
  api_EntityBox(Receiver(), x_arg, y_arg, z_arg, width_arg, height_arg, depth_arg);
}

void TEntity::ResetEntity() { api_ResetEntity(Receiver()); }

std::shared_ptr<TEntity> TEntity::EntityCollided(int type_arg) {
  return TEntity::GetObject(api_EntityCollided(Receiver(), type_arg));
}

int TEntity::CountCollisions() { return api_CountCollisions(Receiver()); }

float TEntity::CollisionX(int i_arg) { return api_CollisionX(Receiver(), i_arg); }

float TEntity::CollisionY(int i_arg) { return api_CollisionY(Receiver(), i_arg); }

float TEntity::CollisionZ(int i_arg) { return api_CollisionZ(Receiver(), i_arg); }

float TEntity::CollisionNX(int i_arg) { return api_CollisionNX(Receiver(), i_arg); }

float TEntity::CollisionNY(int i_arg) { return api_CollisionNY(Receiver(), i_arg); }

float TEntity::CollisionNZ(int i_arg) { return api_CollisionNZ(Receiver(), i_arg); }

float TEntity::CollisionTime(int i_arg) { return api_CollisionTime(Receiver(), i_arg); }

std::shared_ptr<TEntity> TEntity::CollisionEntity(int i_arg) {
  return TEntity::GetObject(api_CollisionEntity(Receiver(), i_arg));
}

std::shared_ptr<TSurface> TEntity::CollisionSurface(int i_arg) {
  return TSurface::GetObject(api_CollisionSurface(Receiver(), i_arg));
}

int TEntity::CollisionTriangle(int i_arg) { return api_CollisionTriangle(Receiver(), i_arg); }

int TEntity::CountAllChildren(const std::shared_ptr<TEntity>& e_arg, int count_arg) {
  return glue_TEntity_CountAllChildren(TEntity::GetInstance(e_arg), count_arg);
}

std::shared_ptr<TEntity> TEntity::GetChildFromAll(int n_arg, int counter_arg,
                                                  const std::shared_ptr<TEntity>& start_arg) {
  return TEntity::GetObject(glue_TEntity_GetChildFromAll(Receiver(), n_arg, counter_arg,
                                                         TEntity::GetInstance(start_arg)));
}

int TEntity::Hidden() { return glue_TEntity_Hidden(Receiver()); }

void TEntity::AlignToVector(float x_arg, float y_arg, float z_arg, int axis_arg, float rate_arg) {
  glue_TEntity_AlignToVector(Receiver(), x_arg, y_arg, z_arg, axis_arg, rate_arg);
}

void TEntity::AddParent(const std::shared_ptr<TEntity>& parent_arg) {
  glue_TEntity_AddParent(Receiver(), TEntity::GetInstance(parent_arg));
}

void TEntity::UpdateMat(int update_flag_arg) {
  glue_TEntity_UpdateMat(Receiver(), static_cast<uint8_t>(update_flag_arg));
}

void TEntity::UpdateChildren(const std::shared_ptr<TEntity>& e_arg) {
  glue_TEntity_UpdateChildren(TEntity::GetInstance(e_arg));
}

float TEntity::EntityDistanceSquared(const std::shared_ptr<TEntity>& other_arg) {
  return glue_TEntity_EntityDistanceSquared(Receiver(), TEntity::GetInstance(other_arg));
}

void TEntity::MQ_Update() { glue_TEntity_MQ_Update(Receiver()); }

void TEntity::MQ_GetInvMatrix(const std::shared_ptr<TMatrix>& out_arg) {
  glue_TEntity_MQ_GetInvMatrix(Receiver(), TMatrix::GetInstance(out_arg));
}

void TEntity::MQ_GetMatrix(const std::shared_ptr<TMatrix>& out_arg) {
  glue_TEntity_MQ_GetMatrix(Receiver(), TMatrix::GetInstance(out_arg));
}

void TEntity::MQ_GetScaleXYZ(float& x_arg, float& y_arg, float& z_arg) {
  glue_TEntity_MQ_GetScaleXYZ(Receiver(), &x_arg, &y_arg, &z_arg);
}

void TEntity::MQ_Turn(float angle_arg, float x_arg, float y_arg, float z_arg, int global_arg) {
  glue_TEntity_MQ_Turn(Receiver(), angle_arg, x_arg, y_arg, z_arg, global_arg);
}

// TPivot: Pivots

std::shared_ptr<TPivot> TPivot::CreatePivot(const std::shared_ptr<TEntity>& parent_arg) {
  return TPivot::CreateObject(api_CreatePivot(TEntity::GetInstance(parent_arg)));
}

// TMesh: Meshes: primitives, loading and editing the geometry as a whole

std::shared_ptr<TMesh> TMesh::CreateMesh(const std::shared_ptr<TEntity>& parent_arg) {
  return TMesh::CreateObject(api_CreateMesh(TEntity::GetInstance(parent_arg)));
}

std::shared_ptr<TMesh> TMesh::CreateCube(const std::shared_ptr<TEntity>& parent_arg) {
  return TMesh::CreateObject(api_CreateCube(TEntity::GetInstance(parent_arg)));
}

std::shared_ptr<TMesh> TMesh::CreateSphere(int segments_arg,
                                           const std::shared_ptr<TEntity>& parent_arg) {
  return TMesh::CreateObject(api_CreateSphere(segments_arg, TEntity::GetInstance(parent_arg)));
}

std::shared_ptr<TMesh> TMesh::CreateCylinder(int segments_arg, int solid_arg,
                                             const std::shared_ptr<TEntity>& parent_arg) {
  return TMesh::CreateObject(api_CreateCylinder(segments_arg, static_cast<uint8_t>(solid_arg),
                                                TEntity::GetInstance(parent_arg)));
}

std::shared_ptr<TMesh> TMesh::CreateCone(int segments_arg, int solid_arg,
                                         const std::shared_ptr<TEntity>& parent_arg) {
  return TMesh::CreateObject(api_CreateCone(segments_arg, static_cast<uint8_t>(solid_arg),
                                            TEntity::GetInstance(parent_arg)));
}

std::shared_ptr<TMesh> TMesh::CreateQuad(const std::shared_ptr<TEntity>& parent_arg) {
  return TMesh::CreateObject(api_CreateQuad(TEntity::GetInstance(parent_arg)));
}

std::shared_ptr<TMesh> TMesh::LoadMesh(const std::string& file_arg,
                                       const std::shared_ptr<TEntity>& parent_arg) {
  return TMesh::CreateObject(api_LoadMesh(file_arg.c_str(), TEntity::GetInstance(parent_arg)));
}

std::shared_ptr<TMesh> TMesh::LoadAnimMesh(const std::string& file_arg,
                                           const std::shared_ptr<TEntity>& parent_arg) {
  return TMesh::CreateObject(api_LoadAnimMesh(file_arg.c_str(), TEntity::GetInstance(parent_arg)));
}

void TMesh::AddMesh(const std::shared_ptr<TMesh>& dest_arg) {
  api_AddMesh(Receiver(), TMesh::GetInstance(dest_arg));
}

void TMesh::FlipMesh() { api_FlipMesh(Receiver()); }

void TMesh::FitMesh(float x_arg, float y_arg, float z_arg, float width_arg, float height_arg,
                    float depth_arg, int uniform_arg) {
  api_FitMesh(Receiver(), x_arg, y_arg, z_arg, width_arg, height_arg, depth_arg,
              static_cast<uint8_t>(uniform_arg));
}

void TMesh::ScaleMesh(float x_arg, float y_arg, float z_arg) {
  api_ScaleMesh(Receiver(), x_arg, y_arg, z_arg);
}

void TMesh::PositionMesh(float x_arg, float y_arg, float z_arg) {
  api_PositionMesh(Receiver(), x_arg, y_arg, z_arg);
}

void TMesh::UpdateNormals() { api_UpdateNormals(Receiver()); }

float TMesh::MeshWidth() { return api_MeshWidth(Receiver()); }

float TMesh::MeshHeight() { return api_MeshHeight(Receiver()); }

float TMesh::MeshDepth() { return api_MeshDepth(Receiver()); }

int TMesh::CountSurfaces() { return api_CountSurfaces(Receiver()); }

void TMesh::SkinMesh(int surface_arg, int vertex_arg, int bone1_arg, float weight1_arg,
                     int bone2_arg, float weight2_arg, int bone3_arg, float weight3_arg,
                     int bone4_arg, float weight4_arg) {
  api_SkinMesh(Receiver(), surface_arg, vertex_arg, bone1_arg, weight1_arg, bone2_arg, weight2_arg,
               bone3_arg, weight3_arg, bone4_arg, weight4_arg);
}

int TMesh::MeshesIntersect(const std::shared_ptr<TMesh>& b_arg) {
  return api_MeshesIntersect(Receiver(), TMesh::GetInstance(b_arg));
}

std::shared_ptr<TMesh> TMesh::MeshCSG(const std::shared_ptr<TMesh>& a_arg,
                                      const std::shared_ptr<TMesh>& b_arg, int method_arg) {
  return TMesh::CreateObject(
      api_MeshCSG(TMesh::GetInstance(a_arg), TMesh::GetInstance(b_arg), method_arg));
}

void TMesh::Render() { glue_TMesh_Render(Receiver()); }

void TMesh::TransformMesh(const std::shared_ptr<TMatrix>& matrix_arg) {
  glue_TMesh_TransformMesh(Receiver(), TMatrix::GetInstance(matrix_arg));
}

void TMesh::GetBounds() { glue_TMesh_GetBounds(Receiver()); }

int TMesh::Alpha() { return glue_TMesh_Alpha(Receiver()); }

void TMesh::MeshColor(float red_arg, float green_arg, float blue_arg, float alpha_arg) {
  glue_TMesh_MeshColor(Receiver(), red_arg, green_arg, blue_arg, alpha_arg);
}

void TMesh::MeshRed(float red_arg) { glue_TMesh_MeshRed(Receiver(), red_arg); }

void TMesh::MeshGreen(float green_arg) { glue_TMesh_MeshGreen(Receiver(), green_arg); }

void TMesh::MeshBlue(float blue_arg) { glue_TMesh_MeshBlue(Receiver(), blue_arg); }

void TMesh::MeshAlpha(float alpha_arg) { glue_TMesh_MeshAlpha(Receiver(), alpha_arg); }

void TMesh::TreeCheck() { glue_TMesh_TreeCheck(Receiver()); }

void TMesh::UpdateShadow() { glue_TMesh_UpdateShadow(Receiver()); }

// TBone: Bones

std::shared_ptr<TBone> TBone::CreateBone(const std::shared_ptr<TMesh>& mesh_arg,
                                         const std::shared_ptr<TEntity>& parent_arg) {
  return TBone::CreateObject(
      api_CreateBone(TMesh::GetInstance(mesh_arg), TEntity::GetInstance(parent_arg)));
}

// TAnimation: Posing animated meshes

void TAnimation::AnimateMesh(const std::shared_ptr<TMesh>& mesh_arg, float time_arg, int first_arg,
                             int last_arg) {
  glue_TAnimation_AnimateMesh(TMesh::GetInstance(mesh_arg), time_arg, first_arg, last_arg);
}

void TAnimation::AnimateMesh2(const std::shared_ptr<TMesh>& mesh_arg, float blend_arg,
                              int first_arg, int last_arg) {
  glue_TAnimation_AnimateMesh2(TMesh::GetInstance(mesh_arg), blend_arg, first_arg, last_arg);
}

void TAnimation::AnimateMesh3(const std::shared_ptr<TMesh>& mesh_arg) {
  glue_TAnimation_AnimateMesh3(TMesh::GetInstance(mesh_arg));
}

void TAnimation::VertexDeform(const std::shared_ptr<TMesh>& mesh_arg) {
  glue_TAnimation_VertexDeform(TMesh::GetInstance(mesh_arg));
}

// TSurface: Surfaces: vertices and triangles (numbered from 0) and their paint

void TSurface::ClearSurface(int clear_verts_arg, int clear_tris_arg) {
  api_ClearSurface(Receiver(), static_cast<uint8_t>(clear_verts_arg),
                   static_cast<uint8_t>(clear_tris_arg));
}

int TSurface::AddVertex(float x_arg, float y_arg, float z_arg, float u_arg, float v_arg,
                        float w_arg) {
  return api_AddVertex(Receiver(), x_arg, y_arg, z_arg, u_arg, v_arg, w_arg);
}

int TSurface::AddTriangle(int v0_arg, int v1_arg, int v2_arg) {
  return api_AddTriangle(Receiver(), v0_arg, v1_arg, v2_arg);
}

int TSurface::CountVertices() { return api_CountVertices(Receiver()); }

int TSurface::CountTriangles() { return api_CountTriangles(Receiver()); }

void TSurface::VertexCoords(int vertex_arg, float x_arg, float y_arg, float z_arg) {
  api_VertexCoords(Receiver(), vertex_arg, x_arg, y_arg, z_arg);
}

void TSurface::VertexNormal(int vertex_arg, float nx_arg, float ny_arg, float nz_arg) {
  api_VertexNormal(Receiver(), vertex_arg, nx_arg, ny_arg, nz_arg);
}

void TSurface::VertexColor(int vertex_arg, float red_arg, float green_arg, float blue_arg,
                           float alpha_arg) {
  api_VertexColor(Receiver(), vertex_arg, red_arg, green_arg, blue_arg, alpha_arg);
}

void TSurface::VertexTexCoords(int vertex_arg, float u_arg, float v_arg, float w_arg, int set_arg) {
  api_VertexTexCoords(Receiver(), vertex_arg, u_arg, v_arg, w_arg, set_arg);
}

float TSurface::VertexX(int vertex_arg) { return api_VertexX(Receiver(), vertex_arg); }

float TSurface::VertexY(int vertex_arg) { return api_VertexY(Receiver(), vertex_arg); }

float TSurface::VertexZ(int vertex_arg) { return api_VertexZ(Receiver(), vertex_arg); }

float TSurface::VertexNX(int vertex_arg) { return api_VertexNX(Receiver(), vertex_arg); }

float TSurface::VertexNY(int vertex_arg) { return api_VertexNY(Receiver(), vertex_arg); }

float TSurface::VertexNZ(int vertex_arg) { return api_VertexNZ(Receiver(), vertex_arg); }

float TSurface::VertexRed(int vertex_arg) { return api_VertexRed(Receiver(), vertex_arg); }

float TSurface::VertexGreen(int vertex_arg) { return api_VertexGreen(Receiver(), vertex_arg); }

float TSurface::VertexBlue(int vertex_arg) { return api_VertexBlue(Receiver(), vertex_arg); }

float TSurface::VertexAlpha(int vertex_arg) { return api_VertexAlpha(Receiver(), vertex_arg); }

float TSurface::VertexU(int vertex_arg, int set_arg) {
  return api_VertexU(Receiver(), vertex_arg, set_arg);
}

float TSurface::VertexV(int vertex_arg, int set_arg) {
  return api_VertexV(Receiver(), vertex_arg, set_arg);
}

float TSurface::VertexW(int vertex_arg, int set_arg) {
  return api_VertexW(Receiver(), vertex_arg, set_arg);
}

int TSurface::TriangleVertex(int triangle_arg, int corner_arg) {
  return api_TriangleVertex(Receiver(), triangle_arg, corner_arg);
}

std::shared_ptr<TBrush> TSurface::GetSurfaceBrush() {
  return TBrush::GetOrMake(api_GetSurfaceBrush(Receiver()));
}

void TSurface::UpdateTexCoords() { api_UpdateTexCoords(Receiver()); }

void TSurface::SurfaceColor(float red_arg, float green_arg, float blue_arg, float alpha_arg) {
  glue_TSurface_SurfaceColor(Receiver(), red_arg, green_arg, blue_arg, alpha_arg);
}

void TSurface::SurfaceRed(float red_arg) { glue_TSurface_SurfaceRed(Receiver(), red_arg); }

void TSurface::SurfaceGreen(float green_arg) { glue_TSurface_SurfaceGreen(Receiver(), green_arg); }

void TSurface::SurfaceBlue(float blue_arg) { glue_TSurface_SurfaceBlue(Receiver(), blue_arg); }

void TSurface::SurfaceAlpha(float alpha_arg) { glue_TSurface_SurfaceAlpha(Receiver(), alpha_arg); }

void TSurface::UpdateNormals() { glue_TSurface_UpdateNormals(Receiver()); }

float TSurface::TriangleNX(int triangle_arg) {
  return glue_TSurface_TriangleNX(Receiver(), triangle_arg);
}

float TSurface::TriangleNY(int triangle_arg) {
  return glue_TSurface_TriangleNY(Receiver(), triangle_arg);
}

float TSurface::TriangleNZ(int triangle_arg) {
  return glue_TSurface_TriangleNZ(Receiver(), triangle_arg);
}

void TSurface::UpdateVBO() { glue_TSurface_UpdateVBO(Receiver()); }

void TSurface::FreeVBO() { glue_TSurface_FreeVBO(Receiver()); }

void TSurface::RemoveTri(const std::shared_ptr<TSurface>& surface_arg, int triangle_arg) {
  glue_TSurface_RemoveTri(TSurface::GetInstance(surface_arg), triangle_arg);
}

// TBrush: Brushes

std::shared_ptr<TBrush> TBrush::CreateBrush(float red_arg, float green_arg, float blue_arg) {
  return TBrush::CreateObject(api_CreateBrush(red_arg, green_arg, blue_arg));
}

std::shared_ptr<TBrush> TBrush::LoadBrush(const std::string& file_arg, int flags_arg,
                                          float u_scale_arg, float v_scale_arg) {
  return TBrush::CreateObject(api_LoadBrush(file_arg.c_str(), flags_arg, u_scale_arg, v_scale_arg));
}

void TBrush::BrushColor(float red_arg, float green_arg, float blue_arg) {
  api_BrushColor(Receiver(), red_arg, green_arg, blue_arg);
}

void TBrush::BrushAlpha(float alpha_arg) { api_BrushAlpha(Receiver(), alpha_arg); }

void TBrush::BrushShininess(float shininess_arg) { api_BrushShininess(Receiver(), shininess_arg); }

void TBrush::BrushBlend(int blend_arg) { api_BrushBlend(Receiver(), blend_arg); }

void TBrush::BrushFX(int fx_arg) { api_BrushFX(Receiver(), fx_arg); }

std::shared_ptr<TTexture> TBrush::GetBrushTexture(int index_arg) {
  return TTexture::GetObject(api_GetBrushTexture(Receiver(), index_arg));
}

int TBrush::CompareBrushes(const std::shared_ptr<TBrush>& a_arg,
                           const std::shared_ptr<TBrush>& b_arg) {
  return glue_TBrush_CompareBrushes(TBrush::GetInstance(a_arg), TBrush::GetInstance(b_arg));
}

// TTexture: Textures and texture filters

std::shared_ptr<TTexture> TTexture::CreateTexture(int width_arg, int height_arg, int flags_arg) {
  return TTexture::CreateObject(api_CreateTexture(width_arg, height_arg, flags_arg));
}

std::shared_ptr<TTexture> TTexture::LoadAnimTexture(const std::string& file_arg, int flags_arg,
                                                    int frame_width_arg, int frame_height_arg,
                                                    int first_frame_arg, int frame_count_arg) {
  return TTexture::CreateObject(api_LoadAnimTexture(file_arg.c_str(), flags_arg, frame_width_arg,
                                                    frame_height_arg, first_frame_arg,
                                                    frame_count_arg));
}

void TTexture::TextureBlend(int blend_arg) { api_TextureBlend(Receiver(), blend_arg); }

void TTexture::TextureCoords(int set_arg) { api_TextureCoords(Receiver(), set_arg); }

void TTexture::ScaleTexture(float u_arg, float v_arg) {
  api_ScaleTexture(Receiver(), u_arg, v_arg);
}

void TTexture::PositionTexture(float u_arg, float v_arg) {
  api_PositionTexture(Receiver(), u_arg, v_arg);
}

void TTexture::RotateTexture(float angle_arg) { api_RotateTexture(Receiver(), angle_arg); }

std::string TTexture::TextureName() { return framework::FromCString(api_TextureName(Receiver())); }

int TTexture::TextureWidth() { return api_TextureWidth(Receiver()); }

int TTexture::TextureHeight() { return api_TextureHeight(Receiver()); }

void TTexture::TextureFlags(int flags_arg) { api_TextureFlags(Receiver(), flags_arg); }

void TTexture::SetCubeFace(int face_arg) { api_SetCubeFace(Receiver(), face_arg); }

void TTexture::SetCubeMode(int mode_arg) { api_SetCubeMode(Receiver(), mode_arg); }

void TTexture::TextureFilter(const std::string& match_arg, int flags_arg) {
  api_TextureFilter(match_arg.c_str(), flags_arg);
}

void TTexture::ClearTextureFilters() { api_ClearTextureFilters(); }

void TTexture::BufferToTex(const uint8_t* pixels_arg) { api_BufferToTex(Receiver(), pixels_arg); }

void TTexture::BackBufferToTex() { api_BackBufferToTex(Receiver()); }

void TTexture::TexToBuffer(uint8_t* pixels_arg) { api_TexToBuffer(Receiver(), pixels_arg); }

std::shared_ptr<TTexture> TTexture::TexInList() {
  return TTexture::GetObject(glue_TTexture_TexInList(Receiver()));
}

void TTexture::FilterFlags() { glue_TTexture_FilterFlags(Receiver()); }

// TGlobal: The world

void TGlobal::AmbientLight(float red_arg, float green_arg, float blue_arg) {
  api_AmbientLight(red_arg, green_arg, blue_arg);
}

void TGlobal::Collisions(int src_type_arg, int dst_type_arg, int method_arg, int response_arg) {
  api_Collisions(src_type_arg, dst_type_arg, method_arg, response_arg);
}

void TGlobal::ClearCollisions() { api_ClearCollisions(); }

void TGlobal::RenderWorld() { api_RenderWorld(); }

void TGlobal::Wireframe(int enable_arg) { api_Wireframe(enable_arg); }

void TGlobal::UpdateEntityAnim(const std::shared_ptr<TMesh>& mesh_arg) {
  glue_TGlobal_UpdateEntityAnim(TMesh::GetInstance(mesh_arg));
}

// TPick: Picks: the nearest pickable entity along a line, and the results of the last pick

std::shared_ptr<TEntity> TPick::Pick(float x_arg, float y_arg, float z_arg, float x2_arg,
                                     float y2_arg, float z2_arg, float radius_arg) {
  return TEntity::GetObject(
      glue_TPick_Pick(x_arg, y_arg, z_arg, x2_arg, y2_arg, z2_arg, radius_arg));
}

std::shared_ptr<TEntity> TPick::LinePick(float x_arg, float y_arg, float z_arg, float dx_arg,
                                         float dy_arg, float dz_arg, float radius_arg) {
  return TEntity::GetObject(api_LinePick(x_arg, y_arg, z_arg, dx_arg, dy_arg, dz_arg, radius_arg));
}

std::shared_ptr<TEntity> TPick::EntityPick(const std::shared_ptr<TEntity>& e_arg, float range_arg) {
  return TEntity::GetObject(api_EntityPick(TEntity::GetInstance(e_arg), range_arg));
}

int TPick::EntityVisible(const std::shared_ptr<TEntity>& source_arg,
                         const std::shared_ptr<TEntity>& target_arg) {
  return api_EntityVisible(TEntity::GetInstance(source_arg), TEntity::GetInstance(target_arg));
}

float TPick::PickedX() { return api_PickedX(); }

float TPick::PickedY() { return api_PickedY(); }

float TPick::PickedZ() { return api_PickedZ(); }

float TPick::PickedNX() { return api_PickedNX(); }

float TPick::PickedNY() { return api_PickedNY(); }

float TPick::PickedNZ() { return api_PickedNZ(); }

float TPick::PickedTime() { return api_PickedTime(); }

int TPick::PickedTriangle() { return api_PickedTriangle(); }

// TCamera: Cameras

void TCamera::CameraViewport(int x_arg, int y_arg, int width_arg, int height_arg) {
  api_CameraViewport(Receiver(), x_arg, y_arg, width_arg, height_arg);
}

void TCamera::CameraClsColor(float red_arg, float green_arg, float blue_arg) {
  api_CameraClsColor(Receiver(), red_arg, green_arg, blue_arg);
}

void TCamera::CameraClsMode(int color_arg, int zbuffer_arg) {
  api_CameraClsMode(Receiver(), color_arg, zbuffer_arg);
}

void TCamera::CameraRange(float near_range_arg, float far_range_arg) {
  api_CameraRange(Receiver(), near_range_arg, far_range_arg);
}

void TCamera::CameraZoom(float zoom_arg) { api_CameraZoom(Receiver(), zoom_arg); }

void TCamera::CameraProjMode(int mode_arg) { api_CameraProjMode(Receiver(), mode_arg); }

void TCamera::CameraFogMode(int mode_arg) { api_CameraFogMode(Receiver(), mode_arg); }

void TCamera::CameraFogColor(float red_arg, float green_arg, float blue_arg) {
  api_CameraFogColor(Receiver(), red_arg, green_arg, blue_arg);
}

void TCamera::CameraFogRange(float near_range_arg, float far_range_arg) {
  api_CameraFogRange(Receiver(), near_range_arg, far_range_arg);
}

void TCamera::CameraProject(float x_arg, float y_arg, float z_arg) {
  api_CameraProject(Receiver(), x_arg, y_arg, z_arg);
}

float TCamera::ProjectedX() { return api_ProjectedX(); }

float TCamera::ProjectedY() { return api_ProjectedY(); }

float TCamera::ProjectedZ() { return api_ProjectedZ(); }

int TCamera::EntityInView(const std::shared_ptr<TEntity>& e_arg) {
  return api_EntityInView(TEntity::GetInstance(e_arg), Receiver());
}

void TCamera::Render() { glue_TCamera_Render(Receiver()); }

void TCamera::ExtractFrustum() { glue_TCamera_ExtractFrustum(Receiver()); }

float TCamera::EntityInFrustum(const std::shared_ptr<TEntity>& e_arg) {
  return glue_TCamera_EntityInFrustum(Receiver(), TEntity::GetInstance(e_arg));
}

void TCamera::UpdateSprite(const std::shared_ptr<TMesh>& sprite_arg) {
  glue_TCamera_UpdateSprite(Receiver(), TMesh::GetInstance(sprite_arg));
}

void TCamera::AddTransformedSpriteToSurface(const std::shared_ptr<TMesh>& sprite_arg,
                                            const std::shared_ptr<TSurface>& surface_arg) {
  glue_TCamera_AddTransformedSpriteToSurface(Receiver(), TMesh::GetInstance(sprite_arg),
                                             TSurface::GetInstance(surface_arg));
}

void TCamera::RenderListAdd(const std::shared_ptr<TMesh>& mesh_arg) {
  glue_TCamera_RenderListAdd(TMesh::GetInstance(mesh_arg));
}

void TCamera::accPerspective(double fovy_arg, double aspect_arg, double near_range_arg,
                             double far_range_arg) {
  glue_TCamera_accPerspective(Receiver(), fovy_arg, aspect_arg, near_range_arg, far_range_arg);
}

void TCamera::accFrustum(double left_arg, double right_arg, double bottom_arg, double top_arg,
                         double near_range_arg, double far_range_arg) {
  glue_TCamera_accFrustum(Receiver(), left_arg, right_arg, bottom_arg, top_arg, near_range_arg,
                          far_range_arg);
}

void TCamera::UpdateProjMatrix() { glue_TCamera_UpdateProjMatrix(Receiver()); }

void TCamera::UpdateEntityRender(const std::shared_ptr<TEntity>& e_arg,
                                 const std::shared_ptr<TCamera>& camera_arg) {
  glue_TCamera_UpdateEntityRender(TEntity::GetInstance(e_arg), TCamera::GetInstance(camera_arg));
}

// TLight: Lights

std::shared_ptr<TLight> TLight::CreateLight(int type_arg,
                                            const std::shared_ptr<TEntity>& parent_arg) {
  return TLight::CreateObject(api_CreateLight(type_arg, TEntity::GetInstance(parent_arg)));
}

void TLight::LightColor(float red_arg, float green_arg, float blue_arg) {
  api_LightColor(Receiver(), red_arg, green_arg, blue_arg);
}

void TLight::LightRange(float range_arg) { api_LightRange(Receiver(), range_arg); }

void TLight::LightConeAngles(float inner_arg, float outer_arg) {
  api_LightConeAngles(Receiver(), inner_arg, outer_arg);
}

// TShader: Shaders

std::shared_ptr<TShader> TShader::LoadShader(const std::string& name_arg,
                                             const std::string& vertex_file_arg,
                                             const std::string& fragment_file_arg) {
  return TShader::CreateObject(
      api_LoadShader(name_arg.c_str(), vertex_file_arg.c_str(), fragment_file_arg.c_str()));
}

std::shared_ptr<TShader> TShader::CreateShader(const std::string& name_arg,
                                               const std::string& vertex_source_arg,
                                               const std::string& fragment_source_arg) {
  return TShader::CreateObject(
      api_CreateShader(name_arg.c_str(), vertex_source_arg.c_str(), fragment_source_arg.c_str()));
}

void TShader::AmbientShader(const std::shared_ptr<TShader>& shader_arg) {
  api_AmbientShader(TShader::GetInstance(shader_arg));
}

void TShader::ShaderMaterial(const std::shared_ptr<TMaterial>& material_arg,
                             const std::string& name_arg, int index_arg) {
  api_ShaderMaterial(Receiver(), TMaterial::GetInstance(material_arg), name_arg.c_str(), index_arg);
}

void TShader::SetFloat(const std::string& name_arg, float x_arg) {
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
  api_SetFloat4(Receiver(), name_arg.c_str(), x_arg, y_arg, z_arg, w_arg);
}

void TShader::SetInteger(const std::string& name_arg, int x_arg) {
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
  api_UseFloat(Receiver(), name_arg.c_str(), x_arg);
}

void TShader::UseFloat2(const std::string& name_arg, const float* x_arg, const float* y_arg) {
  api_UseFloat2(Receiver(), name_arg.c_str(), x_arg, y_arg);
}

void TShader::UseFloat3(const std::string& name_arg, const float* x_arg, const float* y_arg,
                        const float* z_arg) {
  api_UseFloat3(Receiver(), name_arg.c_str(), x_arg, y_arg, z_arg);
}

void TShader::UseFloat4(const std::string& name_arg, const float* x_arg, const float* y_arg,
                        const float* z_arg, const float* w_arg) {
  api_UseFloat4(Receiver(), name_arg.c_str(), x_arg, y_arg, z_arg, w_arg);
}

void TShader::UseInteger(const std::string& name_arg, const int32_t* x_arg) {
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
  api_UseInteger4(Receiver(), name_arg.c_str(), x_arg, y_arg, z_arg, w_arg);
}

void TShader::UseSurface(const std::string& name_arg, const std::shared_ptr<TSurface>& surface_arg,
                         int stream_arg) {
  api_UseSurface(Receiver(), name_arg.c_str(), TSurface::GetInstance(surface_arg), stream_arg);
}

void TShader::UseMatrix(const std::string& name_arg, int type_arg) {
  api_UseMatrix(Receiver(), name_arg.c_str(), type_arg);
}

// TMaterial: Materials: 3D textures cut from image strips

std::shared_ptr<TMaterial> TMaterial::LoadMaterial(const std::string& file_arg, int flags_arg,
                                                   int frame_width_arg, int frame_height_arg,
                                                   int first_frame_arg, int frame_count_arg) {
  return TMaterial::CreateObject(api_LoadMaterial(file_arg.c_str(), flags_arg, frame_width_arg,
                                                  frame_height_arg, first_frame_arg,
                                                  frame_count_arg));
}

// TSprite: Sprites

std::shared_ptr<TSprite> TSprite::CreateSprite(const std::shared_ptr<TEntity>& parent_arg) {
  return TSprite::CreateObject(api_CreateSprite(TEntity::GetInstance(parent_arg)));
}

std::shared_ptr<TSprite> TSprite::LoadSprite(const std::string& file_arg, int flags_arg,
                                             const std::shared_ptr<TEntity>& parent_arg) {
  return TSprite::CreateObject(
      api_LoadSprite(file_arg.c_str(), flags_arg, TEntity::GetInstance(parent_arg)));
}

void TSprite::RotateSprite(float angle_arg) { api_RotateSprite(Receiver(), angle_arg); }

void TSprite::ScaleSprite(float x_arg, float y_arg) { api_ScaleSprite(Receiver(), x_arg, y_arg); }

void TSprite::HandleSprite(float x_arg, float y_arg) { api_HandleSprite(Receiver(), x_arg, y_arg); }

void TSprite::SpriteViewMode(int mode_arg) { api_SpriteViewMode(Receiver(), mode_arg); }

void TSprite::SpriteRenderMode(int mode_arg) { api_SpriteRenderMode(Receiver(), mode_arg); }

void TSprite::SpriteTexCoords(float x_arg, float y_arg, float w_arg, float h_arg, float tw_arg,
                              float th_arg, int set_arg) {
  glue_TSprite_SpriteTexCoords(Receiver(), x_arg, y_arg, w_arg, h_arg, tw_arg, th_arg, set_arg);
}

void TSprite::SpriteVertexColor(int vertex_arg, float red_arg, float green_arg, float blue_arg) {
  glue_TSprite_SpriteVertexColor(Receiver(), vertex_arg, red_arg, green_arg, blue_arg);
}

// TParticleEmitter: Particle emitters

std::shared_ptr<TParticleEmitter> TParticleEmitter::CreateParticleEmitter(
    const std::shared_ptr<TEntity>& particle_arg, const std::shared_ptr<TEntity>& parent_arg) {
  return TParticleEmitter::CreateObject(api_CreateParticleEmitter(
      TEntity::GetInstance(particle_arg), TEntity::GetInstance(parent_arg)));
}

void TParticleEmitter::EmitterVector(float x_arg, float y_arg, float z_arg) {
  api_EmitterVector(Receiver(), x_arg, y_arg, z_arg);
}

void TParticleEmitter::EmitterRate(float rate_arg) { api_EmitterRate(Receiver(), rate_arg); }

void TParticleEmitter::EmitterParticleLife(int life_arg) {
  api_EmitterParticleLife(Receiver(), life_arg);
}

void TParticleEmitter::EmitterParticleFunction(api_ParticleFunction function_arg) {
  api_EmitterParticleFunction(Receiver(), function_arg);
}

void TParticleEmitter::EmitterParticleSpeed(float speed_arg) {
  api_EmitterParticleSpeed(Receiver(), speed_arg);
}

void TParticleEmitter::EmitterVariance(float variance_arg) {
  api_EmitterVariance(Receiver(), variance_arg);
}

// TFluid: Fluids

std::shared_ptr<TFluid> TFluid::CreateFluid() { return TFluid::CreateObject(api_CreateFluid()); }

void TFluid::FluidArray(const float* data_arg, int width_arg, int height_arg, int depth_arg) {
  api_FluidArray(Receiver(), data_arg, width_arg, height_arg, depth_arg);
}

void TFluid::FluidFunction(api_FieldFunction function_arg) {
  api_FluidFunction(Receiver(), function_arg);
}

void TFluid::FluidThreshold(float threshold_arg) { api_FluidThreshold(Receiver(), threshold_arg); }

// TBlob: Blobs

std::shared_ptr<TBlob> TBlob::CreateBlob(const std::shared_ptr<TFluid>& fluid_arg, float charge_arg,
                                         const std::shared_ptr<TEntity>& parent_arg) {
  return TBlob::CreateObject(
      api_CreateBlob(TFluid::GetInstance(fluid_arg), charge_arg, TEntity::GetInstance(parent_arg)));
}

// TVoxelSprite: Voxel sprites

std::shared_ptr<TVoxelSprite> TVoxelSprite::CreateVoxelSprite(
    int slices_arg, const std::shared_ptr<TEntity>& parent_arg) {
  return TVoxelSprite::CreateObject(
      api_CreateVoxelSprite(slices_arg, TEntity::GetInstance(parent_arg)));
}

void TVoxelSprite::VoxelSpriteMaterial(const std::shared_ptr<TMaterial>& material_arg) {
  api_VoxelSpriteMaterial(Receiver(), TMaterial::GetInstance(material_arg));
}

// TShadowObject: Stencil shadows: the shadow volume of one caster mesh, and the shadow pass

std::shared_ptr<TShadowObject> TShadowObject::CreateShadow(const std::shared_ptr<TMesh>& mesh_arg,
                                                           int static_flag_arg) {
  return TShadowObject::CreateObject(
      api_CreateShadow(TMesh::GetInstance(mesh_arg), static_cast<uint8_t>(static_flag_arg)));
}

void TShadowObject::ShadowInit() { glue_TShadowObject_ShadowInit(); }

void TShadowObject::RemoveShadowfromMesh(const std::shared_ptr<TMesh>& mesh_arg) {
  glue_TShadowObject_RemoveShadowfromMesh(TMesh::GetInstance(mesh_arg));
}

void TShadowObject::Update(const std::shared_ptr<TCamera>& camera_arg) {
  glue_TShadowObject_Update(TCamera::GetInstance(camera_arg));
}

void TShadowObject::RenderVolume() { glue_TShadowObject_RenderVolume(); }

void TShadowObject::UpdateAnim() { glue_TShadowObject_UpdateAnim(Receiver()); }

void TShadowObject::Init() { glue_TShadowObject_Init(Receiver()); }

void TShadowObject::InitShadow() { glue_TShadowObject_InitShadow(Receiver()); }

void TShadowObject::UpdateCaster() { glue_TShadowObject_UpdateCaster(Receiver()); }

void TShadowObject::ShadowRenderWorldZFail() { glue_TShadowObject_ShadowRenderWorldZFail(); }

// TStencil: Stencil passes: meshes that mask the screen before the world is drawn

std::shared_ptr<TStencil> TStencil::CreateStencil() {
  return TStencil::CreateObject(api_CreateStencil());
}

void TStencil::StencilClsColor(float red_arg, float green_arg, float blue_arg) {
  api_StencilClsColor(Receiver(), red_arg, green_arg, blue_arg);
}

void TStencil::StencilClsMode(int color_arg, int zbuffer_arg) {
  api_StencilClsMode(Receiver(), color_arg, zbuffer_arg);
}

void TStencil::StencilAlpha(float alpha_arg) { api_StencilAlpha(Receiver(), alpha_arg); }

void TStencil::StencilMode(int ref_arg, int func_arg) {
  api_StencilMode(Receiver(), ref_arg, func_arg);
}

void TStencil::StencilMesh(const std::shared_ptr<TMesh>& mesh_arg, int mode_arg) {
  api_StencilMesh(Receiver(), TMesh::GetInstance(mesh_arg), mode_arg);
}

void TStencil::UseStencil(const std::shared_ptr<TStencil>& stencil_arg) {
  api_UseStencil(TStencil::GetInstance(stencil_arg));
}

// TAction: Actions

void TAction::AppendAction(const std::shared_ptr<TAction>& other_arg) {
  api_AppendAction(Receiver(), TAction::GetInstance(other_arg));
}

// TConstraint: Constraints

std::shared_ptr<TConstraint> TConstraint::CreateConstraint(const std::shared_ptr<TEntity>& e1_arg,
                                                           const std::shared_ptr<TEntity>& e2_arg,
                                                           float length_arg) {
  return TConstraint::CreateObject(
      api_CreateConstraint(TEntity::GetInstance(e1_arg), TEntity::GetInstance(e2_arg), length_arg));
}

// TRigidBody: Rigid bodies

std::shared_ptr<TRigidBody> TRigidBody::CreateRigidBody(
    const std::shared_ptr<TEntity>& body_arg, const std::shared_ptr<TEntity>& point1_arg,
    const std::shared_ptr<TEntity>& point2_arg, const std::shared_ptr<TEntity>& point3_arg,
    const std::shared_ptr<TEntity>& point4_arg) {
  return TRigidBody::CreateObject(
      api_CreateRigidBody(TEntity::GetInstance(body_arg), TEntity::GetInstance(point1_arg),
                          TEntity::GetInstance(point2_arg), TEntity::GetInstance(point3_arg),
                          TEntity::GetInstance(point4_arg)));
}

// TMatrix: Matrices, changed in place: nothing else of the entity holding one follows

void TMatrix::LoadIdentity() { glue_TMatrix_LoadIdentity(Receiver()); }

void TMatrix::Overwrite(const std::shared_ptr<TMatrix>& other_arg) {
  glue_TMatrix_Overwrite(Receiver(), TMatrix::GetInstance(other_arg));
}

void TMatrix::Multiply(const std::shared_ptr<TMatrix>& other_arg) {
  glue_TMatrix_Multiply(Receiver(), TMatrix::GetInstance(other_arg));
}

void TMatrix::Multiply2(const std::shared_ptr<TMatrix>& other_arg) {
  glue_TMatrix_Multiply2(Receiver(), TMatrix::GetInstance(other_arg));
}

void TMatrix::GetInverse2(const std::shared_ptr<TMatrix>& out_arg) {
  glue_TMatrix_GetInverse2(Receiver(), TMatrix::GetInstance(out_arg));
}

void TMatrix::Translate(float x_arg, float y_arg, float z_arg) {
  glue_TMatrix_Translate(Receiver(), x_arg, y_arg, z_arg);
}

void TMatrix::Scale(float x_arg, float y_arg, float z_arg) {
  glue_TMatrix_Scale(Receiver(), x_arg, y_arg, z_arg);
}

void TMatrix::Rotate(float pitch_arg, float yaw_arg, float roll_arg) {
  glue_TMatrix_Rotate(Receiver(), pitch_arg, yaw_arg, roll_arg);
}

void TMatrix::RotatePitch(float angle_arg) { glue_TMatrix_RotatePitch(Receiver(), angle_arg); }

void TMatrix::RotateYaw(float angle_arg) { glue_TMatrix_RotateYaw(Receiver(), angle_arg); }

void TMatrix::RotateRoll(float angle_arg) { glue_TMatrix_RotateRoll(Receiver(), angle_arg); }

void TMatrix::FromQuaternion(float w_arg, float x_arg, float y_arg, float z_arg) {
  glue_TMatrix_FromQuaternion(Receiver(), w_arg, x_arg, y_arg, z_arg);
}

void TMatrix::TransformVec(float& x_arg, float& y_arg, float& z_arg, int w_arg) {
  glue_TMatrix_TransformVec(Receiver(), &x_arg, &y_arg, &z_arg, w_arg);
}

void TMatrix::Transpose() { glue_TMatrix_Transpose(Receiver()); }

void TMatrix::SetTranslate(float x_arg, float y_arg, float z_arg) {
  glue_TMatrix_SetTranslate(Receiver(), x_arg, y_arg, z_arg);
}

float TMatrix::GetPitch() { return glue_TMatrix_GetPitch(Receiver()); }

float TMatrix::GetYaw() { return glue_TMatrix_GetYaw(Receiver()); }

float TMatrix::GetRoll() { return glue_TMatrix_GetRoll(Receiver()); }

void TMatrix::FromToRotation(float ax_arg, float ay_arg, float az_arg, float bx_arg, float by_arg,
                             float bz_arg) {
  glue_TMatrix_FromToRotation(Receiver(), ax_arg, ay_arg, az_arg, bx_arg, by_arg, bz_arg);
}

void TMatrix::ToQuat(float& x_arg, float& y_arg, float& z_arg, float& w_arg) {
  glue_TMatrix_ToQuat(Receiver(), &x_arg, &y_arg, &z_arg, &w_arg);
}

// TTerrain: Terrains: height fields drawn with a level of detail that follows the camera

std::shared_ptr<TTerrain> TTerrain::CreateTerrain(int size_arg,
                                                  const std::shared_ptr<TEntity>& parent_arg) {
  return TTerrain::CreateObject(api_CreateTerrain(size_arg, TEntity::GetInstance(parent_arg)));
}

std::shared_ptr<TTerrain> TTerrain::LoadTerrain(const std::string& file_arg,
                                                const std::shared_ptr<TEntity>& parent_arg) {
  return TTerrain::CreateObject(
      api_LoadTerrain(file_arg.c_str(), TEntity::GetInstance(parent_arg)));
}

void TTerrain::ModifyTerrain(int x_arg, int z_arg, float height_arg) {
  api_ModifyTerrain(Receiver(), x_arg, z_arg, height_arg);
}

float TTerrain::TerrainHeight(int x_arg, int z_arg) {
  return api_TerrainHeight(Receiver(), x_arg, z_arg);
}

float TTerrain::TerrainX(float x_arg, float y_arg, float z_arg) {
  return api_TerrainX(Receiver(), x_arg, y_arg, z_arg);
}

float TTerrain::TerrainY(float x_arg, float y_arg, float z_arg) {
  return api_TerrainY(Receiver(), x_arg, y_arg, z_arg);
}

float TTerrain::TerrainZ(float x_arg, float y_arg, float z_arg) {
  return api_TerrainZ(Receiver(), x_arg, y_arg, z_arg);
}

void TTerrain::UpdateTerrain() { glue_TTerrain_UpdateTerrain(Receiver()); }

void TTerrain::RecreateROAM() { glue_TTerrain_RecreateROAM(Receiver()); }

void TTerrain::drawsub(int depth_arg, const float* p1_arg, const float* p2_arg,
                       const float* p3_arg) {
  glue_TTerrain_drawsub(Receiver(), depth_arg, p1_arg, p2_arg, p3_arg);
}

void TTerrain::UpdateNormals() { glue_TTerrain_UpdateNormals(Receiver()); }

void TTerrain::col_tree_sub(int depth_arg, const float* p1_arg, const float* p2_arg,
                            const float* p3_arg) {
  glue_TTerrain_col_tree_sub(Receiver(), depth_arg, p1_arg, p2_arg, p3_arg);
}

// TGeosphere: Geospheres: spherical terrains wrapped onto an octahedron

std::shared_ptr<TGeosphere> TGeosphere::CreateGeosphere(
    int width_arg, const std::shared_ptr<TEntity>& parent_arg) {
  return TGeosphere::CreateObject(api_CreateGeosphere(width_arg, TEntity::GetInstance(parent_arg)));
}

std::shared_ptr<TGeosphere> TGeosphere::LoadGeosphere(const std::string& file_arg,
                                                      const std::shared_ptr<TEntity>& parent_arg) {
  return TGeosphere::CreateObject(
      api_LoadGeosphere(file_arg.c_str(), TEntity::GetInstance(parent_arg)));
}

void TGeosphere::ModifyGeosphere(int x_arg, int z_arg, float height_arg) {
  api_ModifyGeosphere(Receiver(), x_arg, z_arg, height_arg);
}

void TGeosphere::GeosphereHeight(float scale_arg) { api_GeosphereHeight(Receiver(), scale_arg); }

// TOcTree: Octrees: meshes drawn by distance band

std::shared_ptr<TOcTree> TOcTree::CreateOcTree(float width_arg, float height_arg, float depth_arg,
                                               const std::shared_ptr<TEntity>& parent_arg) {
  return TOcTree::CreateObject(
      api_CreateOcTree(width_arg, height_arg, depth_arg, TEntity::GetInstance(parent_arg)));
}

void TOcTree::OctreeMesh(const std::shared_ptr<TMesh>& mesh_arg, int level_arg, float x_arg,
                         float y_arg, float z_arg, float near_distance_arg,
                         float far_distance_arg) {
  api_OctreeMesh(Receiver(), TMesh::GetInstance(mesh_arg), level_arg, x_arg, y_arg, z_arg,
                 near_distance_arg, far_distance_arg);
}

void TOcTree::OctreeBlock(const std::shared_ptr<TMesh>& mesh_arg, int level_arg, float x_arg,
                          float y_arg, float z_arg, float near_distance_arg,
                          float far_distance_arg) {
  api_OctreeBlock(Receiver(), TMesh::GetInstance(mesh_arg), level_arg, x_arg, y_arg, z_arg,
                  near_distance_arg, far_distance_arg);
}

}  // namespace api
