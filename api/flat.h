// Written by tools/generate_api.py from api/operations.table; edit the table, not this file.
//
// The flat function interface: one plain function per operation of the API, callable from C
// and C++. Engine objects cross as pointers (incomplete struct types in C); every entity is an
// Entity* whatever its class, and an entry that needs a mesh, camera or light checks. Integers
// are 32-bit, reals 32-bit floats, flags single bytes (only the low byte of a caller's integer
// counts). Text goes in as NUL-terminated 8-bit strings (null is an error) and comes back in
// a buffer of the entry, valid until its next call, never null. An entry given a null object
// that it needs does nothing and returns 0 or null; so does one given an action, shadow or
// stencil that has ended (a finished action is deleted by the world update).
#pragma once

#include <stdint.h>

#ifdef __cplusplus
class Action;
class Brush;
class Constraint;
class Entity;
class Material;
class RigidBody;
class Shader;
class ShadowObject;
class Stencil;
class Surface;
class Texture;
#else
typedef struct Action Action;
typedef struct Brush Brush;
typedef struct Constraint Constraint;
typedef struct Entity Entity;
typedef struct Material Material;
typedef struct RigidBody RigidBody;
typedef struct Shader Shader;
typedef struct ShadowObject ShadowObject;
typedef struct Stencil Stencil;
typedef struct Surface Surface;
typedef struct Texture Texture;
#endif

// Application functions that the engine calls back.
typedef float (*api_FieldFunction)(float x, float y, float z);
typedef void (*api_ParticleFunction)(Entity* particle, int32_t life);

#ifdef __cplusplus
extern "C" {
#endif

// Entities: the tree, transforms, appearance, animation and collision settings
Entity* api_CopyEntity(Entity* e, Entity* parent);
void api_FreeEntity(Entity* e);
Entity* api_GetParent(Entity* e);
void api_EntityParent(Entity* e, Entity* parent, uint8_t global);
int32_t api_CountChildren(Entity* e);
Entity* api_GetChild(Entity* e, int32_t n);
Entity* api_FindChild(Entity* e, const char* name);
void api_NameEntity(Entity* e, const char* name);
const char* api_EntityName(Entity* e);
const char* api_EntityClass(Entity* e);
float api_EntityX(Entity* e, uint8_t global);
float api_EntityY(Entity* e, uint8_t global);
float api_EntityZ(Entity* e, uint8_t global);
float api_EntityPitch(Entity* e, uint8_t global);
float api_EntityYaw(Entity* e, uint8_t global);
float api_EntityRoll(Entity* e, uint8_t global);
float api_EntityScaleX(Entity* e, uint8_t global);
float api_EntityScaleY(Entity* e, uint8_t global);
float api_EntityScaleZ(Entity* e, uint8_t global);
void api_PositionEntity(Entity* e, float x, float y, float z, uint8_t global);
void api_MoveEntity(Entity* e, float x, float y, float z);
void api_TranslateEntity(Entity* e, float x, float y, float z, uint8_t global);
void api_ScaleEntity(Entity* e, float x, float y, float z, uint8_t global);
void api_RotateEntity(Entity* e, float pitch, float yaw, float roll, uint8_t global);
void api_TurnEntity(Entity* e, float pitch, float yaw, float roll, uint8_t global);
void api_PointEntity(Entity* e, Entity* target, float roll);
float api_EntityDistance(Entity* e, Entity* other);
float api_DeltaPitch(Entity* e, Entity* other);
float api_DeltaYaw(Entity* e, Entity* other);
void api_TFormPoint(float x, float y, float z, Entity* source, Entity* dest);
void api_TFormVector(float x, float y, float z, Entity* source, Entity* dest);
void api_TFormNormal(float x, float y, float z, Entity* source, Entity* dest);
float api_TFormedX(void);
float api_TFormedY(void);
float api_TFormedZ(void);
void api_ShowEntity(Entity* e);
void api_HideEntity(Entity* e);
void api_EntityColor(Entity* e, float red, float green, float blue);
void api_EntityAlpha(Entity* e, float alpha);
void api_EntityShininess(Entity* e, float shininess);
void api_EntityBlend(Entity* e, int32_t blend);
void api_EntityFX(Entity* e, int32_t fx);
void api_EntityTexture(Entity* e, Texture* texture, int32_t frame, int32_t index);
void api_EntityOrder(Entity* e, int32_t order);
void api_PaintEntity(Entity* e, Brush* brush);
Brush* api_GetEntityBrush(Entity* e);
// The culling radius the application sets: stored negated, which marks it as set.
void api_MeshCullRadius(Entity* e, float radius);
void api_Animate(Entity* e, int32_t mode, float speed, int32_t seq, int32_t trans);
int32_t api_Animating(Entity* e);
int32_t api_AnimSeq(Entity* e);
int32_t api_AnimLength(Entity* e);
float api_AnimTime(Entity* e);
void api_SetAnimTime(Entity* e, float time, int32_t seq);
int32_t api_AddAnimSeq(Entity* e, int32_t n);
int32_t api_ExtractAnimSeq(Entity* e, int32_t first, int32_t last, int32_t seq);
int32_t api_LoadAnimSeq(Entity* e, const char* file);
void api_SetAnimKey(Entity* e, float frame, int32_t pos_key, int32_t rot_key, int32_t scale_key);
void api_EntityType(Entity* e, int32_t type, uint8_t recursive);
int32_t api_GetEntityType(Entity* e);
void api_EntityRadius(Entity* e, float radius_x, float radius_y);
void api_EntityBox(Entity* e, float x, float y, float z, float width, float height, float depth);
void api_ResetEntity(Entity* e);
void api_EntityPickMode(Entity* e, int32_t mode, uint8_t obscurer);
Entity* api_EntityCollided(Entity* e, int32_t type);
int32_t api_CountCollisions(Entity* e);
float api_CollisionX(Entity* e, int32_t i);
float api_CollisionY(Entity* e, int32_t i);
float api_CollisionZ(Entity* e, int32_t i);
float api_CollisionNX(Entity* e, int32_t i);
float api_CollisionNY(Entity* e, int32_t i);
float api_CollisionNZ(Entity* e, int32_t i);
float api_CollisionTime(Entity* e, int32_t i);
Entity* api_CollisionEntity(Entity* e, int32_t i);
Surface* api_CollisionSurface(Entity* e, int32_t i);
int32_t api_CollisionTriangle(Entity* e, int32_t i);

// Pivots
Entity* api_CreatePivot(Entity* parent);

// Meshes: primitives, loading and editing the geometry as a whole
Entity* api_CreateMesh(Entity* parent);
Entity* api_CreateCube(Entity* parent);
Entity* api_CreateSphere(int32_t segments, Entity* parent);
Entity* api_CreateCylinder(int32_t segments, uint8_t solid, Entity* parent);
Entity* api_CreateCone(int32_t segments, uint8_t solid, Entity* parent);
Entity* api_CreateQuad(Entity* parent);
Entity* api_LoadMesh(const char* file, Entity* parent);
Entity* api_LoadAnimMesh(const char* file, Entity* parent);
Entity* api_CopyMesh(Entity* mesh, Entity* parent);
Entity* api_RepeatMesh(Entity* mesh, Entity* parent);
void api_AddMesh(Entity* mesh, Entity* dest);
void api_FlipMesh(Entity* mesh);
void api_PaintMesh(Entity* mesh, Brush* brush);
void api_FitMesh(Entity* mesh, float x, float y, float z, float width, float height, float depth,
                 uint8_t uniform);
void api_ScaleMesh(Entity* mesh, float x, float y, float z);
void api_RotateMesh(Entity* mesh, float pitch, float yaw, float roll);
void api_PositionMesh(Entity* mesh, float x, float y, float z);
void api_UpdateNormals(Entity* mesh);
float api_MeshWidth(Entity* mesh);
float api_MeshHeight(Entity* mesh);
float api_MeshDepth(Entity* mesh);
int32_t api_CountSurfaces(Entity* mesh);
Surface* api_GetSurface(Entity* mesh, int32_t n);
Surface* api_CreateSurface(Entity* mesh, Brush* brush);
void api_SkinMesh(Entity* mesh, int32_t surface, int32_t vertex, int32_t bone1, float weight1,
                  int32_t bone2, float weight2, int32_t bone3, float weight3, int32_t bone4,
                  float weight4);
// Shader := shader on every surface the mesh draws.
void api_ShadeMesh(Entity* mesh, Shader* shader);
// 1 when a triangle of a meets one of b in world space (touching counts).
int32_t api_MeshesIntersect(Entity* a, Entity* b);
// A new mesh in world space without a parent: method 0 a minus b, 1 a union b, 2 a
// intersection b; null for another method.
Entity* api_MeshCSG(Entity* a, Entity* b, int32_t method);

// Bones
Entity* api_CreateBone(Entity* mesh, Entity* parent);

// Surfaces: vertices and triangles (numbered from 0) and their paint
void api_FreeSurface(Surface* surface);
void api_ClearSurface(Surface* surface, uint8_t clear_verts, uint8_t clear_tris);
int32_t api_AddVertex(Surface* surface, float x, float y, float z, float u, float v, float w);
int32_t api_AddTriangle(Surface* surface, int32_t v0, int32_t v1, int32_t v2);
int32_t api_CountVertices(Surface* surface);
int32_t api_CountTriangles(Surface* surface);
void api_VertexCoords(Surface* surface, int32_t vertex, float x, float y, float z);
void api_VertexNormal(Surface* surface, int32_t vertex, float nx, float ny, float nz);
void api_VertexColor(Surface* surface, int32_t vertex, float red, float green, float blue,
                     float alpha);
void api_VertexTexCoords(Surface* surface, int32_t vertex, float u, float v, float w, int32_t set);
float api_VertexX(Surface* surface, int32_t vertex);
float api_VertexY(Surface* surface, int32_t vertex);
float api_VertexZ(Surface* surface, int32_t vertex);
float api_VertexNX(Surface* surface, int32_t vertex);
float api_VertexNY(Surface* surface, int32_t vertex);
float api_VertexNZ(Surface* surface, int32_t vertex);
float api_VertexRed(Surface* surface, int32_t vertex);
float api_VertexGreen(Surface* surface, int32_t vertex);
float api_VertexBlue(Surface* surface, int32_t vertex);
float api_VertexAlpha(Surface* surface, int32_t vertex);
float api_VertexU(Surface* surface, int32_t vertex, int32_t set);
float api_VertexV(Surface* surface, int32_t vertex, int32_t set);
float api_VertexW(Surface* surface, int32_t vertex, int32_t set);
int32_t api_TriangleVertex(Surface* surface, int32_t triangle, int32_t corner);
void api_PaintSurface(Surface* surface, Brush* brush);
Brush* api_GetSurfaceBrush(Surface* surface);
void api_UpdateTexCoords(Surface* surface);
void api_ShadeSurface(Surface* surface, Shader* shader);

// Brushes
Brush* api_CreateBrush(float red, float green, float blue);
Brush* api_LoadBrush(const char* file, int32_t flags, float u_scale, float v_scale);
void api_FreeBrush(Brush* brush);
void api_BrushColor(Brush* brush, float red, float green, float blue);
// Red, green, blue and alpha as given, 0..1.
void api_BrushColorFloat(Brush* brush, float red, float green, float blue, float alpha);
void api_BrushAlpha(Brush* brush, float alpha);
void api_BrushShininess(Brush* brush, float shininess);
void api_BrushBlend(Brush* brush, int32_t blend);
// The brush's own GL blend factors, and blend 6 to use them.
void api_BrushBlendFactors(Brush* brush, int32_t source, int32_t dest);
void api_BrushFX(Brush* brush, int32_t fx);
void api_BrushTexture(Brush* brush, Texture* texture, int32_t frame, int32_t index);
Texture* api_GetBrushTexture(Brush* brush, int32_t index);

// Textures and texture filters
Texture* api_CreateTexture(int32_t width, int32_t height, int32_t flags);
Texture* api_LoadTexture(const char* file, int32_t flags);
Texture* api_LoadAnimTexture(const char* file, int32_t flags, int32_t frame_width,
                             int32_t frame_height, int32_t first_frame, int32_t frame_count);
void api_FreeTexture(Texture* texture);
void api_TextureBlend(Texture* texture, int32_t blend);
void api_TextureCoords(Texture* texture, int32_t set);
void api_ScaleTexture(Texture* texture, float u, float v);
void api_PositionTexture(Texture* texture, float u, float v);
void api_RotateTexture(Texture* texture, float angle);
const char* api_TextureName(Texture* texture);
int32_t api_TextureWidth(Texture* texture);
int32_t api_TextureHeight(Texture* texture);
// The flags as given: no filter adds to them and nothing is uploaded again.
void api_TextureFlags(Texture* texture, int32_t flags);
void api_SetCubeFace(Texture* texture, int32_t face);
void api_SetCubeMode(Texture* texture, int32_t mode);
void api_TextureEnvParam(Texture* texture, int32_t target, int32_t pname, int32_t param);
void api_TextureFilter(const char* match, int32_t flags);
void api_ClearTextureFilters(void);
void api_BufferToTex(Texture* texture, const uint8_t* pixels);
void api_BackBufferToTex(Texture* texture);
void api_TexToBuffer(Texture* texture, uint8_t* pixels);
void api_CameraToTex(Texture* texture, Entity* camera);
void api_DepthBufferToTex(Texture* texture, Entity* camera);

// The world
// The engine's GL set-up for the current context, then the graphics size.
void api_Graphics3D(int32_t width, int32_t height);
void api_AmbientLight(float red, float green, float blue);
void api_Collisions(int32_t src_type, int32_t dst_type, int32_t method, int32_t response);
void api_ClearCollisions(void);
void api_ClearWorld(uint8_t entities, uint8_t brushes, uint8_t textures);
void api_UpdateWorld(float speed);
void api_RenderWorld(void);
// Polygons drawn as lines for any non-zero value, filled for 0.
void api_Wireframe(int32_t enable);

// Picks: the nearest pickable entity along a line, and the results of the last pick
Entity* api_LinePick(float x, float y, float z, float dx, float dy, float dz, float radius);
// Along the entity's own z axis, scale included.
Entity* api_EntityPick(Entity* e, float range);
// From a window point, y counted up from the bottom of the window.
Entity* api_CameraPick(Entity* camera, float x, float y);
// 1 when nothing pickable but target lies between the two; the pick results stay as they were.
int32_t api_EntityVisible(Entity* source, Entity* target);
float api_PickedX(void);
float api_PickedY(void);
float api_PickedZ(void);
float api_PickedNX(void);
float api_PickedNY(void);
float api_PickedNZ(void);
float api_PickedTime(void);
// Null after a miss, and once the entity has been freed.
Entity* api_PickedEntity(void);
// Null after a miss, for an entity that is not a mesh, and once the mesh has been freed.
Surface* api_PickedSurface(void);
int32_t api_PickedTriangle(void);

// Cameras
Entity* api_CreateCamera(Entity* parent);
void api_CameraViewport(Entity* camera, int32_t x, int32_t y, int32_t width, int32_t height);
void api_CameraClsColor(Entity* camera, float red, float green, float blue);
void api_CameraClsMode(Entity* camera, int32_t color, int32_t zbuffer);
void api_CameraRange(Entity* camera, float near_range, float far_range);
void api_CameraZoom(Entity* camera, float zoom);
void api_CameraProjMode(Entity* camera, int32_t mode);
void api_CameraFogMode(Entity* camera, int32_t mode);
void api_CameraFogColor(Entity* camera, float red, float green, float blue);
void api_CameraFogRange(Entity* camera, float near_range, float far_range);
void api_CameraProject(Entity* camera, float x, float y, float z);
float api_ProjectedX(void);
float api_ProjectedY(void);
float api_ProjectedZ(void);
// The camera's frustum test, truncated toward zero.
int32_t api_EntityInView(Entity* e, Entity* camera);

// Lights
Entity* api_CreateLight(int32_t type, Entity* parent);
void api_LightColor(Entity* light, float red, float green, float blue);
void api_LightRange(Entity* light, float range);
void api_LightConeAngles(Entity* light, float inner, float outer);

// Shaders
// A new shader from two source files.
Shader* api_LoadShader(const char* name, const char* vertex_file, const char* fragment_file);
// A new shader from two source texts.
Shader* api_CreateShader(const char* name, const char* vertex_source, const char* fragment_source);
void api_FreeShader(Shader* shader);
// What failed to compile or link, as printed (a line naming the shader and what failed, then
// the driver's log lines); "" while every source compiled and every link succeeded.
const char* api_ShaderErrors(Shader* shader);
void api_AmbientShader(Shader* shader);
Texture* api_ShaderTexture(Shader* shader, Texture* texture, const char* name, int32_t index);
void api_ShaderMaterial(Shader* shader, Material* material, const char* name, int32_t index);
void api_SetFloat(Shader* shader, const char* name, float x);
void api_SetFloat2(Shader* shader, const char* name, float x, float y);
void api_SetFloat3(Shader* shader, const char* name, float x, float y, float z);
void api_SetFloat4(Shader* shader, const char* name, float x, float y, float z, float w);
void api_SetInteger(Shader* shader, const char* name, int32_t x);
void api_SetInteger2(Shader* shader, const char* name, int32_t x, int32_t y);
void api_SetInteger3(Shader* shader, const char* name, int32_t x, int32_t y, int32_t z);
void api_SetInteger4(Shader* shader, const char* name, int32_t x, int32_t y, int32_t z, int32_t w);
void api_UseFloat(Shader* shader, const char* name, const float* x);
void api_UseFloat2(Shader* shader, const char* name, const float* x, const float* y);
void api_UseFloat3(Shader* shader, const char* name, const float* x, const float* y,
                   const float* z);
void api_UseFloat4(Shader* shader, const char* name, const float* x, const float* y, const float* z,
                   const float* w);
void api_UseInteger(Shader* shader, const char* name, const int32_t* x);
void api_UseInteger2(Shader* shader, const char* name, const int32_t* x, const int32_t* y);
void api_UseInteger3(Shader* shader, const char* name, const int32_t* x, const int32_t* y,
                     const int32_t* z);
void api_UseInteger4(Shader* shader, const char* name, const int32_t* x, const int32_t* y,
                     const int32_t* z, const int32_t* w);
void api_UseSurface(Shader* shader, const char* name, Surface* surface, int32_t stream);
void api_UseMatrix(Shader* shader, const char* name, int32_t type);
// Shader := shader on a mesh's surfaces, or a terrain's own; other entities are left alone.
void api_ShadeEntity(Entity* e, Shader* shader);

// Materials: 3D textures cut from image strips
Material* api_LoadMaterial(const char* file, int32_t flags, int32_t frame_width,
                           int32_t frame_height, int32_t first_frame, int32_t frame_count);

// Sprites
Entity* api_CreateSprite(Entity* parent);
Entity* api_LoadSprite(const char* file, int32_t flags, Entity* parent);
void api_RotateSprite(Entity* sprite, float angle);
void api_ScaleSprite(Entity* sprite, float x, float y);
void api_HandleSprite(Entity* sprite, float x, float y);
void api_SpriteViewMode(Entity* sprite, int32_t mode);
void api_SpriteRenderMode(Entity* sprite, int32_t mode);

// Particle emitters
Entity* api_CreateParticleEmitter(Entity* particle, Entity* parent);
void api_EmitterVector(Entity* emitter, float x, float y, float z);
void api_EmitterRate(Entity* emitter, float rate);
void api_EmitterParticleLife(Entity* emitter, int32_t life);
// Called for every live particle at each update with its remaining life; null for none.
void api_EmitterParticleFunction(Entity* emitter, api_ParticleFunction function);
void api_EmitterParticleSpeed(Entity* emitter, float speed);
void api_EmitterVariance(Entity* emitter, float variance);

// Particle batches, set through an entity that shares their texture, blend and order
// The change of a trail's colour per frame: colour 0..255, alpha as given.
void api_ParticleColor(Entity* e, float red, float green, float blue, float alpha);
void api_ParticleTrail(Entity* e, int32_t length);
// The drift of a trail's points per frame.
void api_ParticleVector(Entity* e, float x, float y, float z);

// Fluids
Entity* api_CreateFluid(void);
// The field from now on is the array (read in place, x fastest) at the fluid's local points.
void api_FluidArray(Entity* fluid, const float* data, int32_t width, int32_t height, int32_t depth);
// The field from now on is the function, at world points; null leaves the field as it is.
void api_FluidFunction(Entity* fluid, api_FieldFunction function);
// The field value where the surface lies.
void api_FluidThreshold(Entity* fluid, float threshold);

// Blobs
// A blob of the fluid's metaball field; one given no fluid adds to none.
Entity* api_CreateBlob(Entity* fluid, float charge, Entity* parent);

// Voxel sprites
// Null for a slice count outside 1..8191.
Entity* api_CreateVoxelSprite(int32_t slices, Entity* parent);
// The next of at most eight materials.
void api_VoxelSpriteMaterial(Entity* voxel, Material* material);

// Stencil shadows: the shadow volume of one caster mesh, and the shadow pass
// Null for anything but a mesh. A static shadow builds its volume once.
ShadowObject* api_CreateShadow(Entity* mesh, uint8_t static_flag);
void api_FreeShadow(ShadowObject* shadow);

// Stencil passes: meshes that mask the screen before the world is drawn
Stencil* api_CreateStencil(void);
// Colour 0..255.
void api_StencilClsColor(Stencil* stencil, float red, float green, float blue);
void api_StencilClsMode(Stencil* stencil, int32_t color, int32_t zbuffer);
void api_StencilAlpha(Stencil* stencil, float alpha);
void api_StencilMode(Stencil* stencil, int32_t ref, int32_t func);
// The mesh leaves the scene tree, keeping its place in the world, and is counted by mode.
void api_StencilMesh(Stencil* stencil, Entity* mesh, int32_t mode);
// Masks what is drawn next; null switches the stencil test off.
void api_UseStencil(Stencil* stencil);
// A stencil already freed is left alone.
void api_FreeStencil(Stencil* stencil);

// Actions
Action* api_ActionMoveBy(Entity* e, float x, float y, float z, float rate);
Action* api_ActionTurnBy(Entity* e, float pitch, float yaw, float roll, float rate);
Action* api_ActionVector(Entity* e, float x, float y, float z);
Action* api_ActionMoveTo(Entity* e, float x, float y, float z, float rate);
Action* api_ActionTurnTo(Entity* e, float pitch, float yaw, float roll, float rate);
Action* api_ActionScaleTo(Entity* e, float x, float y, float z, float rate);
Action* api_ActionFadeTo(Entity* e, float alpha, float rate);
Action* api_ActionTintTo(Entity* e, float red, float green, float blue, float rate);
Action* api_ActionTrackByPoint(Entity* e, Entity* target, float x, float y, float z, float rate);
Action* api_ActionTrackByDistance(Entity* e, Entity* target, float distance, float rate);
// Glides on from the entity's world position (API space: z negated).
Action* api_ActionInertia(Entity* e, float rate);
void api_AppendAction(Action* action, Action* other);
void api_FreeAction(Action* action);

// Constraints
Constraint* api_CreateConstraint(Entity* e1, Entity* e2, float length);

// Rigid bodies
RigidBody* api_CreateRigidBody(Entity* body, Entity* point1, Entity* point2, Entity* point3,
                               Entity* point4);

// Terrains: height fields drawn with a level of detail that follows the camera
// Null for a size below 1 or above 8192.
Entity* api_CreateTerrain(int32_t size, Entity* parent);
// A terrain as wide as the grey image; a flat one of size 128 when it cannot be read.
Entity* api_LoadTerrain(const char* file, Entity* parent);
// Raw samples, normally 0..1. Sample (x, z) is at x * size + z: a point with z = size is the
// same sample as (x + 1, 0), and the far row x = size has samples of its own. A point off the
// grid is neither written nor read (0); a height that is not a number or infinite is not
// written.
void api_ModifyTerrain(Entity* terrain, int32_t x, int32_t z, float height);
float api_TerrainHeight(Entity* terrain, int32_t x, int32_t z);
// A world point in the terrain's space: its x, the ground height below it (0 off the grid),
// its z. The ground height is a height field's: a geosphere's samples are read as a flat grid
// of its size (sample * its vsize over local x 0..size, z -size..0), not as a height over
// its sphere, and an octree answers 0.
float api_TerrainX(Entity* terrain, float x, float y, float z);
float api_TerrainY(Entity* terrain, float x, float y, float z);
float api_TerrainZ(Entity* terrain, float x, float y, float z);

// Geospheres: spherical terrains wrapped onto an octahedron
// Null for a width outside 8..16384.
Entity* api_CreateGeosphere(int32_t width, Entity* parent);
// A flat geosphere of size 128 when the image cannot be read.
Entity* api_LoadGeosphere(const char* file, Entity* parent);
// Sets the sample that map pixel (x, z) lands on; nothing when it lands off the grid or the
// height is not a number or infinite.
void api_ModifyGeosphere(Entity* geosphere, int32_t x, int32_t z, float height);
// The height scale: a point of sample h lies (h * scale + 1) * size from the centre.
void api_GeosphereHeight(Entity* geosphere, float scale);

// Octrees: meshes drawn by distance band
// Null unless all three half extents are positive.
Entity* api_CreateOcTree(float width, float height, float depth, Entity* parent);
// The mesh at the node of the level (0 the root) that holds the point: drawn while the camera
// is beyond near, the node's children visited while it is within far. The mesh becomes the
// octree's hidden child.
void api_OctreeMesh(Entity* octree, Entity* mesh, int32_t level, float x, float y, float z,
                    float near_distance, float far_distance);
// As OctreeMesh for a unit block stretched over the node's box: it leaves the scene tree and
// stays its owner's to free.
void api_OctreeBlock(Entity* octree, Entity* mesh, int32_t level, float x, float y, float z,
                     float near_distance, float far_distance);

#ifdef __cplusplus
}
#endif
