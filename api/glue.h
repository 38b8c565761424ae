// Written by tools/generate_api.py from api/operations.table; edit the table, not this file.
//
// The method glue (glue_Wrapper_Method: engine operations the flat interface does not offer,
// taking objects as the flat entries do) and the field-access glue (addresses of engine
// fields and statics by class and field code, engine lists by cursor).
#pragma once

#include <cstdint>
#include <vector>

#include "api/flat.h"
#include "api/glue_codes.h"

struct AnimationKeys;
class Bone;
struct Matrix;

// Entities: the tree, transforms, appearance, animation and collision settings
int32_t glue_TEntity_CountAllChildren(Entity* e, int32_t count);
Entity* glue_TEntity_GetChildFromAll(Entity* e, int32_t n, int32_t counter, Entity* start);
int32_t glue_TEntity_Hidden(Entity* e);
void glue_TEntity_AlignToVector(Entity* e, float x, float y, float z, int32_t axis, float rate);
void glue_TEntity_AddParent(Entity* e, Entity* parent);
void glue_TEntity_UpdateMat(Entity* e, uint8_t update_flag);
void glue_TEntity_UpdateChildren(Entity* e);
float glue_TEntity_EntityDistanceSquared(Entity* e, Entity* other);
void glue_TEntity_MQ_Update(Entity* e);
void glue_TEntity_MQ_GetInvMatrix(Entity* e, Matrix* out);
void glue_TEntity_MQ_GetMatrix(Entity* e, Matrix* out);
void glue_TEntity_MQ_GetScaleXYZ(Entity* e, float* x, float* y, float* z);
void glue_TEntity_MQ_Turn(Entity* e, float angle, float x, float y, float z, int32_t global);

// Meshes: primitives, loading and editing the geometry as a whole
void glue_TMesh_Render(Entity* mesh);
void glue_TMesh_TransformMesh(Entity* mesh, Matrix* matrix);
void glue_TMesh_GetBounds(Entity* mesh);
int32_t glue_TMesh_Alpha(Entity* mesh);
void glue_TMesh_MeshColor(Entity* mesh, float red, float green, float blue, float alpha);
void glue_TMesh_MeshRed(Entity* mesh, float red);
void glue_TMesh_MeshGreen(Entity* mesh, float green);
void glue_TMesh_MeshBlue(Entity* mesh, float blue);
void glue_TMesh_MeshAlpha(Entity* mesh, float alpha);
void glue_TMesh_TreeCheck(Entity* mesh);
void glue_TMesh_UpdateShadow(Entity* mesh);
void glue_TMesh_CopyBonesList(Entity* e, std::vector<Bone*>* bones);
Entity* glue_TMesh_CollapseAnimMesh(Entity* source, Entity* target);
Entity* glue_TMesh_CollapseChildren(Entity* root, Entity* e, Entity* target);

// Posing animated meshes
void glue_TAnimation_AnimateMesh(Entity* mesh, float time, int32_t first, int32_t last);
void glue_TAnimation_AnimateMesh2(Entity* mesh, float blend, int32_t first, int32_t last);
void glue_TAnimation_AnimateMesh3(Entity* mesh);
void glue_TAnimation_VertexDeform(Entity* mesh);

// Key frames of a bone
// A deep copy: the new record owns its own arrays, and the caller owns the record.
AnimationKeys* glue_TAnimationKeys_Copy(AnimationKeys* keys);

// Surfaces: vertices and triangles (numbered from 0) and their paint
// A free-standing copy, owned by the caller until api_FreeSurface.
Surface* glue_TSurface_Copy(Surface* surface);
void glue_TSurface_SurfaceColor(Surface* surface, float red, float green, float blue, float alpha);
void glue_TSurface_SurfaceRed(Surface* surface, float red);
void glue_TSurface_SurfaceGreen(Surface* surface, float green);
void glue_TSurface_SurfaceBlue(Surface* surface, float blue);
void glue_TSurface_SurfaceAlpha(Surface* surface, float alpha);
void glue_TSurface_UpdateNormals(Surface* surface);
float glue_TSurface_TriangleNX(Surface* surface, int32_t triangle);
float glue_TSurface_TriangleNY(Surface* surface, int32_t triangle);
float glue_TSurface_TriangleNZ(Surface* surface, int32_t triangle);
void glue_TSurface_UpdateVBO(Surface* surface);
void glue_TSurface_FreeVBO(Surface* surface);
void glue_TSurface_RemoveTri(Surface* surface, int32_t triangle);

// Brushes
Brush* glue_TBrush_Copy(Brush* brush);
int32_t glue_TBrush_CompareBrushes(Brush* a, Brush* b);

// Textures and texture filters
Texture* glue_TTexture_Copy(Texture* texture);
Texture* glue_TTexture_TexInList(Texture* texture);
void glue_TTexture_FilterFlags(Texture* texture);

// The world
void glue_TGlobal_UpdateEntityAnim(Entity* mesh);

// Picks: the nearest pickable entity along a line, and the results of the last pick
// The line from (x, y, z) to (x2, y2, z2), world coordinates, swept with radius.
Entity* glue_TPick_Pick(float x, float y, float z, float x2, float y2, float z2, float radius);

// Cameras
void glue_TCamera_Update(Entity* camera);
void glue_TCamera_Render(Entity* camera);
void glue_TCamera_ExtractFrustum(Entity* camera);
float glue_TCamera_EntityInFrustum(Entity* camera, Entity* e);
void glue_TCamera_UpdateSprite(Entity* camera, Entity* sprite);
void glue_TCamera_AddTransformedSpriteToSurface(Entity* camera, Entity* sprite, Surface* surface);
void glue_TCamera_RenderListAdd(Entity* mesh);
void glue_TCamera_accPerspective(Entity* camera, double fovy, double aspect, double near_range,
                                 double far_range);
void glue_TCamera_accFrustum(Entity* camera, double left, double right, double bottom, double top,
                             double near_range, double far_range);
void glue_TCamera_UpdateProjMatrix(Entity* camera);
void glue_TCamera_UpdateEntityRender(Entity* e, Entity* camera);

// Lights
void glue_TLight_Update(Entity* light);

// Sprites
// The pixel rectangle (x, y, w, h) of a texture of tw x th pixels on the quad, y downward.
void glue_TSprite_SpriteTexCoords(Entity* sprite, float x, float y, float w, float h, float tw,
                                  float th, int32_t set);
void glue_TSprite_SpriteVertexColor(Entity* sprite, int32_t vertex, float red, float green,
                                    float blue);

// Stencil shadows: the shadow volume of one caster mesh, and the shadow pass
void glue_TShadowObject_ShadowInit();
// Takes the first listed shadow of the mesh out of the shadow list; nothing is freed.
void glue_TShadowObject_RemoveShadowfromMesh(Entity* mesh);
void glue_TShadowObject_Update(Entity* camera);
void glue_TShadowObject_RenderVolume();
void glue_TShadowObject_UpdateAnim(ShadowObject* shadow);
void glue_TShadowObject_Init(ShadowObject* shadow);
void glue_TShadowObject_InitShadow(ShadowObject* shadow);
void glue_TShadowObject_UpdateCaster(ShadowObject* shadow);
void glue_TShadowObject_ShadowRenderWorldZFail();

// The command's glue over the colour of shadows
// Colour and opacity, each 0..255.
void glue_ShadowColor(int32_t red, int32_t green, int32_t blue, int32_t alpha);

// Matrices, changed in place: nothing else of the entity holding one follows
void glue_TMatrix_LoadIdentity(Matrix* m);
void glue_TMatrix_Overwrite(Matrix* m, Matrix* other);
// m := other * m (OpenGL: m x other).
void glue_TMatrix_Multiply(Matrix* m, Matrix* other);
// m := m * other (OpenGL: other x m).
void glue_TMatrix_Multiply2(Matrix* m, Matrix* other);
// out := the inverse of m.
void glue_TMatrix_GetInverse(Matrix* m, Matrix* out);
void glue_TMatrix_GetInverse2(Matrix* m, Matrix* out);
void glue_TMatrix_Translate(Matrix* m, float x, float y, float z);
void glue_TMatrix_Scale(Matrix* m, float x, float y, float z);
void glue_TMatrix_Rotate(Matrix* m, float pitch, float yaw, float roll);
void glue_TMatrix_RotatePitch(Matrix* m, float angle);
void glue_TMatrix_RotateYaw(Matrix* m, float angle);
void glue_TMatrix_RotateRoll(Matrix* m, float angle);
// The quaternion as w, x, y, z.
void glue_TMatrix_FromQuaternion(Matrix* m, float w, float x, float y, float z);
// A point (bit 0 of w set) or direction, in and out through x, y, z.
void glue_TMatrix_TransformVec(Matrix* m, float* x, float* y, float* z, int32_t w);
void glue_TMatrix_Transpose(Matrix* m);
void glue_TMatrix_SetTranslate(Matrix* m, float x, float y, float z);
float glue_TMatrix_GetPitch(Matrix* m);
float glue_TMatrix_GetYaw(Matrix* m);
float glue_TMatrix_GetRoll(Matrix* m);
void glue_TMatrix_FromToRotation(Matrix* m, float ax, float ay, float az, float bx, float by,
                                 float bz);
// The quaternion as x, y, z, w.
void glue_TMatrix_ToQuat(Matrix* m, float* x, float* y, float* z, float* w);
// A free-standing copy, owned by the caller.
Matrix* glue_TMatrix_Copy(Matrix* m);

// Terrains: height fields drawn with a level of detail that follows the camera
// Draws for the camera being rendered, each member of the family its own way.
void glue_TTerrain_UpdateTerrain(Entity* terrain);
void glue_TTerrain_RecreateROAM(Entity* terrain);
// The recursive splits of the triangle p1 p2 p3 (p1-p3 the hypotenuse), points as grid x, y,
// z; col_tree_sub follows the line of the last collision split.
void glue_TTerrain_drawsub(Entity* terrain, int32_t depth, const float* p1, const float* p2,
                           const float* p3);
void glue_TTerrain_UpdateNormals(Entity* terrain);
void glue_TTerrain_col_tree_sub(Entity* terrain, int32_t depth, const float* p1, const float* p2,
                                const float* p3);

// The commands' glue over the maths helpers
// Receives the quaternion as w, x, y, z.
void glue_QuatFromAxisAngle(float angle, float axis_x, float axis_y, float axis_z, float* w,
                            float* x, float* y, float* z);
// Both quaternions and the product as w, x, y, z.
void glue_QuatMultiply(float w1, float x1, float y1, float z1, float w2, float x2, float y2,
                       float z2, float* w, float* x, float* y, float* z);
// out := the rotation of matrix with its angle multiplied by factor.
void glue_MatrixScaleRotation(Matrix* out, Matrix* matrix, float factor);

// Field access: addresses of engine fields and statics by class and field code
// Addresses of statics; null for a pair without one.
int32_t* statics_Int(int32_t class_code, int32_t field_code);
float* statics_Float(int32_t class_code, int32_t field_code);
uint8_t* statics_Byte(int32_t class_code, int32_t field_code);
// The root pivot for (21, 15), else null.
Entity* statics_RootEntity(int32_t class_code, int32_t field_code);
// The pick results for (35, 9) and (35, 10), else null.
Entity* statics_PickedEntity(int32_t class_code, int32_t field_code);
Surface* statics_PickedSurface(int32_t class_code, int32_t field_code);
// Element count of an engine list; 0 for a pair that names none.
int32_t statics_ListSize(int32_t class_code, int32_t list_code);
// The element at *cursor (clamped to the list), then *cursor grows by 1; a pair of another
// class leaves it alone and gives null.
Action* statics_ListItem_Action(int32_t class_code, int32_t list_code, int32_t* cursor);
Entity* statics_ListItem_Camera(int32_t class_code, int32_t list_code, int32_t* cursor);
Entity* statics_ListItem_Entity(int32_t class_code, int32_t list_code, int32_t* cursor);
Entity* statics_ListItem_Light(int32_t class_code, int32_t list_code, int32_t* cursor);
// Only shadows not yet freed are listed.
ShadowObject* statics_ListItem_ShadowObject(int32_t class_code, int32_t list_code, int32_t* cursor);
Entity* statics_ListItem_Terrain(int32_t class_code, int32_t list_code, int32_t* cursor);
Texture* statics_ListItem_Texture(int32_t class_code, int32_t list_code, int32_t* cursor);
int32_t* fields_Entity_Int(Entity* e, int32_t code);
float* fields_Entity_Float(Entity* e, int32_t code);
const char* fields_Entity_String(Entity* e, int32_t code);
Entity* fields_Entity_Parent(Entity* e, int32_t code);
Brush* fields_Entity_Brush(Entity* e, int32_t code);
Matrix* fields_Entity_Matrix(Entity* e, int32_t code);
int32_t fields_Entity_ChildCount(Entity* e, int32_t code);
Entity* fields_Entity_ChildItem(Entity* e, int32_t code, int32_t* cursor);
// Moves child to the end of e's children; refused for e itself or an ancestor of e.
void fields_Entity_ListPushBack(Entity* e, int32_t code, Entity* child);
int32_t* fields_Mesh_Int(Entity* mesh, int32_t code);
float* fields_Mesh_Float(Entity* mesh, int32_t code);
Matrix* fields_Mesh_Matrix(Entity* mesh, int32_t code);
int32_t fields_Mesh_ListSize(Entity* mesh, int32_t code);
Surface* fields_Mesh_SurfaceItem(Entity* mesh, int32_t code, int32_t* cursor);
// Null for a slot whose bone has been freed.
Entity* fields_Mesh_BoneItem(Entity* mesh, int32_t code, int32_t* cursor);
std::vector<Bone*>* fields_Mesh_Bones(Entity* mesh, int32_t code);
// Takes over a free-standing surface; one that a mesh holds is refused.
void fields_Mesh_ListPushBack(Entity* mesh, int32_t code, Surface* surface);
void fields_Mesh_BonePushBack(Entity* mesh, int32_t code, Entity* bone);
int32_t* fields_Surface_Int(Surface* surface, int32_t code);
uint16_t* fields_Surface_Short(Surface* surface, int32_t code);
float* fields_Surface_Float(Surface* surface, int32_t code);
Brush* fields_Surface_Brush(Surface* surface, int32_t code);
Shader* fields_Surface_Shader(Surface* surface, int32_t code);
int32_t* fields_Surface_VboId(Surface* surface, int32_t code);
int32_t* fields_Brush_Int(Brush* brush, int32_t code);
const char* fields_Brush_Name(Brush* brush, int32_t code);
float* fields_Brush_Float(Brush* brush, int32_t code);
int32_t* fields_Brush_CacheFrame(Brush* brush, int32_t code);
Texture* fields_Brush_Texture(Brush* brush, int32_t code, int32_t slot);
int32_t* fields_Texture_GLName(Texture* texture, int32_t code);
const char* fields_Texture_String(Texture* texture, int32_t code);
int32_t* fields_Texture_Int(Texture* texture, int32_t code);
float* fields_Texture_Float(Texture* texture, int32_t code);
int32_t* fields_Camera_Int(Entity* camera, int32_t code);
float* fields_Camera_Float(Entity* camera, int32_t code);
uint8_t* fields_Camera_Byte(Entity* camera, int32_t code);
uint8_t* fields_Light_Byte(Entity* light, int32_t code);
float* fields_Light_Float(Entity* light, int32_t code);
float* fields_Sprite_Float(Entity* sprite, int32_t code);
int32_t* fields_Sprite_Int(Entity* sprite, int32_t code);
float* fields_Bone_Float(Entity* bone, int32_t code);
AnimationKeys* fields_Bone_Keys(Entity* bone, int32_t code);
Matrix* fields_Bone_Matrix(Entity* bone, int32_t code);
int32_t* fields_AnimationKeys_Int(AnimationKeys* keys, int32_t code);
float* fields_AnimationKeys_Float(AnimationKeys* keys, int32_t code);
float* fields_Matrix_Float(Matrix* matrix, int32_t code);
float* fields_Terrain_Float(Entity* terrain, int32_t code);
// The camera the terrain was last drawn for; null once it is freed.
Entity* fields_Terrain_Camera(Entity* terrain, int32_t code);
Shader* fields_Terrain_Shader(Entity* terrain, int32_t code);
int32_t* fields_Action_Int(Action* action, int32_t code);
// The caster and the volume mesh; null once freed.
Entity* fields_ShadowObject_Mesh(ShadowObject* shadow, int32_t code);
int32_t* fields_ShadowObject_Int(ShadowObject* shadow, int32_t code);
uint8_t* fields_ShadowObject_Byte(ShadowObject* shadow, int32_t code);
