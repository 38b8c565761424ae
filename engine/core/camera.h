// Camera: an entity that draws the scene into a rectangle of the window.
//
// Update sets up one camera's view (viewport, scissor, clear, fog, projection, view matrix,
// frustum planes); Render is the whole camera pass, which starts with Update.
#pragma once

#include <cstdint>

#include "engine/core/entity.h"
#include "engine/core/render/render_list.h"

class Mesh;
class Surface;

class Camera : public Entity {
 public:
  using CamList = EngineList<Camera*>;

  // Fields after the entity's, in the order the field-access glue counts them.
  int vx = 0, vy = 0, vwidth = 0, vheight = 0;  // window pixels, origin bottom left
  float cls_r = 0, cls_g = 0, cls_b = 0;
  uint8_t cls_color = 1;
  uint8_t cls_zbuffer = 1;
  float range_near = 1, range_far = 1000;
  float zoom = 1;     // 1 gives a 90-degree horizontal field of view
  int proj_mode = 1;  // 1 perspective, 2 orthographic, other: identity projection
  int fog_mode = 0;   // 0 none, 1 or more linear
  float fog_r = 0, fog_g = 0, fog_b = 0;
  float fog_range_near = 1, fog_range_far = 1000;
  int project_enabled = 0;  // 1: read the GL viewport at the next Update
  float mod_mat[16];        // view matrix of the last Update
  float proj_mat[16];       // projection matrix as UpdateProjMatrix computed it
  int32_t Viewport[4];      // GL viewport as last read
  float frustum[6][4];      // right, left, bottom, top, far, near; normalised

  static CamList cam_list;  // every camera, in creation order until RenderWorld sorts it
  // The drawing order of the latest pass; emptied when the next pass starts.
  static RenderList render_list;
  static float projected_x, projected_y, projected_z;

  static Camera* CreateCamera(Entity* parent = nullptr);
  Camera* CopyEntity(Entity* new_parent = nullptr) override {
    return static_cast<Camera*>(CopyTree(new_parent));
  }
  // The view set-up of one pass; the render pass calls it first.
  void Update() override;
  // The camera pass: view set-up, lights, the walk of the scene tree that records places,
  // culls, batches sprites and draws terrains, then the render list. A pass asked for while
  // one is drawing (by a function the application gave the engine) does nothing.
  void Render() override;
  static bool InPass() { return in_pass_; }
  // The visitor of the walk: records the entity's place and hands it on for drawing.
  static void UpdateEntityRender(Entity* entity, Camera* camera);
  static void RenderListAdd(Mesh* mesh);
  // Turns a sprite to this camera and computes its drawing matrix mat_sp; other meshes are
  // left alone.
  void UpdateSprite(Mesh* sprite);
  // Appends the sprite as a quad (two triangles) in world space to surface.
  void AddTransformedSpriteToSurface(Mesh* sprite, Surface* surface);

  void CameraViewport(int x, int y, int w, int h);
  void CameraClsColor(float r, float g, float b);
  void CameraClsMode(int color, int zbuffer);
  void CameraRange(float near_range, float far_range);
  // The far distance the projection is built from: range_far as the GL takes it (finite, and
  // the default where it is not a number).
  double ProjFarRange() const { return GlLens().far_range; }
  void CameraZoom(float new_zoom);
  void CameraProjMode(int mode);
  void CameraFogMode(int mode);
  void CameraFogColor(float r, float g, float b);
  void CameraFogRange(float near_range, float far_range);

  void UpdateProjMatrix();
  void accPerspective(double fovy, double aspect, double near_range, double far_range);
  void accFrustum(double left, double right, double bottom, double top, double near_range,
                  double far_range);
  void ExtractFrustum();
  // Positive when the entity's culling sphere is inside or crosses every plane, else 0.
  float EntityInFrustum(Entity* ent);
  // As EntityInFrustum, with a mesh's bounds brought up to date first.
  float EntityInView(Entity* ent);
  // Window position of a world point, into projected_x, projected_y, projected_z.
  void CameraProject(float x, float y, float z);
  // Until the first pass the kept view (mod_mat, Viewport) follows the camera's own matrix
  // and viewport; afterwards it is the one the last pass used.
  void SyncUnrenderedView();

  // Stable sort of cam_list, highest order first (the world render's order).
  static void SortCamList();
  bool InCamList() const { return cam_list_pos_ != nullptr; }

 protected:
  Camera();
  ~Camera() override = default;

 private:
  // The values the projection is built from, as the GL takes them (the camera's own fields
  // keep what was set): a viewport without size gives aspect 1, zoom and ranges are finite,
  // the ranges apart and, for a perspective, positive.
  struct Lens {
    double aspect, zoom, near_range, far_range;
  };
  Lens GlLens() const;
  // The viewport's size as the GL takes it: not negative.
  int GlViewportWidth() const;
  int GlViewportHeight() const;
  void LoadViewMatrix();
  void ClearBuffers() const;
  void SetFog() const;
  Entity* StartCopy() const override;
  void FinishCopy(Entity& copy, Entity* new_parent, const CopiedBelow& below) const override;
  // Leaves the camera list once the children are freed.
  void EndFree() override;
  static inline bool in_pass_ = false;  // a pass is drawing
  // The visitor as the walk calls it, and its body given whether the entity is hidden.
  static void VisitInWalk(Entity* entity, Camera* camera);
  static void RecordAndHandOn(Entity* entity, Camera* camera, bool hidden);
  // The mesh part of the visitor, for a mesh that is not hidden.
  void AddMeshToPass(Mesh* mesh);
  void AddToSpriteBatch(Mesh* sprite);
  void MakeSpriteBatchMeshes();
  // Static: the pass may have freed its camera by then.
  static void FreeSpriteBatches();

  CamList::Pos cam_list_pos_ = nullptr;
  bool view_read_ = false;  // set by the first Update; until then the view follows mat
};
