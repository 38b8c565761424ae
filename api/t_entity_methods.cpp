// The TEntity methods that do more than forward: the pitch sign, the animation and pick
// mirrors, the brush views after texture changes, the camera in use.
#include <cmath>

#include "api/class_state.h"
#include "api/flat.h"
#include "api/glue.h"
#include "api/t_brush.h"
#include "api/t_camera.h"
#include "api/t_entity.h"
#include "api/t_matrix.h"
#include "api/t_texture.h"
#include "engine/core/entity.h"

namespace api {

namespace {

uint8_t Flag(int value) { return static_cast<uint8_t>(value); }

// Binds a brush's views and texture slots again: its textures may have changed.
void Rebind(const std::shared_ptr<TBrush>& brush) {
  if (brush) brush->InitFields();
}

}  // namespace

// The API's pitch is the negative of the engine's.
void TEntity::RotateEntity(float pitch, float yaw, float roll, int global) {
  api_RotateEntity(Receiver(), -pitch, yaw, roll, Flag(global));
}

void TEntity::TurnEntity(float pitch, float yaw, float roll, int global) {
  api_TurnEntity(Receiver(), -pitch, yaw, roll, Flag(global));
}

float TEntity::EntityPitch(int global) { return -api_EntityPitch(Receiver(), Flag(global)); }

float TEntity::DeltaPitch(const std::shared_ptr<TEntity>& other) {
  return -api_DeltaPitch(Receiver(), GetInstance(other));
}

void TEntity::Animate(int mode, float speed, int seq, int trans) {
  Entity* e = Receiver();
  api_Animate(e, mode, speed, seq, trans);
  // The mirror takes the entity once the engine has listed it, once.
  Mirror<TEntity>& animated = *Classes().animate_list;
  if (e && e->InAnimateList() && animated.Add(Self<TEntity>())) ++animated.cursor;
}

void TEntity::SetAnimTime(float time, int seq) {
  if (time == 0 || std::isnan(time)) return;
  api_SetAnimTime(Receiver(), time, seq);
}

void TEntity::EntityTexture(const std::shared_ptr<TTexture>& texture, int frame, int index) {
  api_EntityTexture(Receiver(), TTexture::GetInstance(texture), frame, index);
  Rebind(brush);
  for (const std::shared_ptr<TEntity>& child : child_list()) Rebind(child->brush);
}

void TEntity::PaintEntity(const std::shared_ptr<TBrush>& paint) {
  api_PaintEntity(Receiver(), TBrush::GetInstance(paint));
  Rebind(brush);
}

void TEntity::ShowEntity() {
  if (auto camera = std::dynamic_pointer_cast<TCamera>(shared_from_this())) {
    Classes().camera_in_use = camera;
  }
  api_ShowEntity(Receiver());
}

void TEntity::EntityPickMode(int mode, int obscurer_flag) {
  Entity* e = Receiver();
  api_EntityPickMode(e, mode, Flag(obscurer_flag));
  Mirror<TEntity>& picks = *Classes().pick_list;
  if (mode != 0) {
    Join(picks, Self<TEntity>(), statics_ListSize(GLUE_PICK, 1), e && e->InPickList());
  } else {
    picks.Remove(*this);
  }
}

std::shared_ptr<TEntity> TEntity::EntityPick(float range) {
  return GetObject(api_EntityPick(Receiver(), range));
}

std::shared_ptr<TEntity> TEntity::LinePick(float x, float y, float z, float dx, float dy, float dz,
                                           float radius) {
  return GetObject(api_LinePick(x, y, z, dx, dy, dz, radius));
}

int TEntity::EntityVisible(const std::shared_ptr<TEntity>& source,
                           const std::shared_ptr<TEntity>& target) {
  return api_EntityVisible(GetInstance(source), GetInstance(target));
}

void TEntity::ListParents(framework::List<TEntity>& list) {
  for (std::shared_ptr<TEntity> p = GetParent(); p; p = p->GetParent()) list.Append(p);
}

float TEntity::GetMatElement(int row, int column) {
  const std::span<float, 16> grid = framework::Checked(mat).grid();
  // Places outside the 4 x 4 grid hold nothing.
  if (row < 0 || row > 3 || column < 0 || column > 3) return 0;
  return grid[static_cast<size_t>(row * 4 + column)];
}

}  // namespace api
