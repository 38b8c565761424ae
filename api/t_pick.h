// TPick: the picks and their results. The class mirror ent_list lists the wrapped entities of
// the engine's pick list.
#pragma once

#include <cstdint>
#include <memory>

#include "api/mirror.h"
#include "api/wrapper.h"
#include "framework/list.h"

namespace api {

class TCamera;
class TEntity;
class TSurface;

class TPick : public TObject {
 public:
  static framework::List<TEntity>& ent_list();
  static int32_t& ent_list_id();
  static float& picked_x();
  static float& picked_y();
  static float& picked_z();
  static float& picked_nx();
  static float& picked_ny();
  static float& picked_nz();
  static float& picked_time();
  static int32_t& picked_triangle();
  // Set only by PickedEntity and PickedSurface.
  static std::shared_ptr<TEntity>& picked_ent();
  static std::shared_ptr<TSurface>& picked_surface();

  static void InitGlobals();
  static void AddList_(ListRef list);
  static void CopyList_(ListRef list);
  // The entity at the window point (x, y), y counted down from the top of the graphics (of
  // the framework's window, else of the size Graphics3D was given).
  static std::shared_ptr<TEntity> CameraPick(const std::shared_ptr<TCamera>& camera, float x,
                                             float y);
  static std::shared_ptr<TEntity> PickedEntity();
  static std::shared_ptr<TSurface> PickedSurface();

#include "api/generated/pick_methods.inc"
};

}  // namespace api

#include "api/generated/pick_inline.inc"
