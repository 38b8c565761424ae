// TCamera: the wrapper of a camera; the class mirror cam_list lists the wrapped cameras of the
// engine's camera list.
#pragma once

#include <cstdint>
#include <memory>

#include "api/t_entity.h"

namespace api {

class TMesh;
class TSurface;

class TCamera : public TEntity {
 public:
  View<int32_t> vx, vy, vwidth, vheight;
  View<float> cls_r, cls_g, cls_b;
  View<uint8_t> cls_color, cls_zbuffer;
  View<float> range_near, range_far, zoom;
  View<int32_t> proj_mode, fog_mode;
  View<float> fog_r, fog_g, fog_b, fog_range_near, fog_range_far;
  View<int32_t> project_enabled;
  FixedView<float, 16> mod_mat, proj_mat;
  FixedView<int32_t, 4> Viewport;
  FixedView<float, 24> frustum;  // six planes of a, b, c, d

  static framework::List<TCamera>& cam_list();
  static int32_t& cam_list_id();
  static float& projected_x();
  static float& projected_y();
  static float& projected_z();

  static std::shared_ptr<TCamera> CreateObject(Entity* e) {
    return CreateEntityWrapper<TCamera>(e);
  }
  // A new camera, which becomes the API's camera in use.
  static std::shared_ptr<TCamera> CreateCamera(const std::shared_ptr<TEntity>& parent = nullptr);
  static void InitGlobals();
  static void AddList_(ListRef list);
  static void CopyList_(ListRef list);

  void InitFields() override;
  std::shared_ptr<TEntity> CopyEntity(const std::shared_ptr<TEntity>& parent = nullptr) override;
  // The engine camera's own update: its view set-up.
  void Update() override;
  // The entity at the window point (x, y), y counted down from the top of the graphics.
  std::shared_ptr<TEntity> CameraPick(float x, float y);
  // Fog in GL from the camera's fog fields, when the world has fog on.
  void UpdateFog();

#include "api/generated/camera_methods.inc"

 protected:
  std::shared_ptr<TEntity> CreateObjectLike(Entity* e) const override { return CreateObject(e); }
  void Unbind() override;

 private:
  void BindCameraViews(Entity* e);
};

}  // namespace api

#include "api/generated/camera_inline.inc"
