// The procedural commands: free functions named like the operation they perform, taking and
// giving wrapper objects (the null object is the empty pointer). A command dispatches to the
// same-named method of its first argument (through that argument's own type, so overrides
// run; the null object raises the framework's null-object error before anything happens),
// calls the wrapper type's function of its name, or goes straight to the flat interface or the
// glue. A command whose operation gives nothing returns 0. The forwarding commands are written
// from api/operations.table (api/generated/commands.inc); those below do more.
#pragma once

#include <concepts>
#include <memory>
#include <string>

#include "api/flat.h"
#include "api/glue.h"
#include "api/t_vector.h"
#include "api/t_zorvik2d.h"
#include "api/wrappers.h"
#include "framework/runtime.h"

namespace api {

// Starts the framework runtime and the API module, once; Graphics3D calls it too.
void InitCommandWrappers();

// Opens the display (TGlobal::Graphics3D), starting the commands' module first if need be.
int Graphics3D(int width, int height, int depth = 0, int mode = 0, int rate = 60, int selector = 0,
               int last = 0);

// The full rebuild of the class mirror the list is (TGlobal::CopyList).
inline int CopyList(ListRef list) {
  TGlobal::CopyList(list);
  return 0;
}

// The entity's own ListPushBack of object onto list (TGlobal::ListPushBack).
inline int ListPushBack(ListRef list, const std::shared_ptr<TObject>& object,
                        const std::shared_ptr<TEntity>& entity) {
  TGlobal::ListPushBack(list, object, entity);
  return 0;
}

// A new texture wrapper; the fourth argument, a frame count, is not read.
inline std::shared_ptr<TTexture> CreateTexture(int width, int height, int flags = 0,
                                               int /*frames*/ = 1) {
  return TTexture::CreateObject(api_CreateTexture(width, height, flags));
}

// The pitch of a direction in degrees (TVector::VectorPitch).
inline float VectorPitch(float x, float y, float z) { return TVector::VectorPitch(x, y, z); }

// Between BeginDral2D and EndDral2D, Text draws over the rendered frame (TZorvik2D).
inline int BeginDral2D() { return TZorvik2D::BeginDral2D(); }
inline int EndDral2D() { return TZorvik2D::EndDral2D(); }
inline int Text(int x, int y, const std::string& text) { return TZorvik2D::Text(x, y, text); }

// Asks the camera: the camera, not the entity, must not be the null object.
template <std::derived_from<TEntity> W>
int EntityInView(const std::shared_ptr<W>& entity, const std::shared_ptr<TCamera>& camera) {
  return framework::Checked(camera).EntityInView(entity);
}

// The rate is a whole number through the command.
template <std::derived_from<TEntity> W>
int AlignToVector(const std::shared_ptr<W>& entity, float x, float y, float z, int axis,
                  int rate = 1) {
  framework::Checked(entity).AlignToVector(x, y, z, axis, static_cast<float>(rate));
  return 0;
}

// ListPushBack of the mesh onto its anim_surf_list when flag is not 0, else its surf_list.
int MeshListPushBack(const std::shared_ptr<TMesh>& mesh, const std::shared_ptr<TObject>& object,
                     int flag);

// The shader every surface made afterwards takes; TGlobal::ambient_shader keeps the wrapper.
int AmbientShader(const std::shared_ptr<TShader>& shader);

// A static shadow builds its volume once more; nothing for the null object.
int ResetShadow(const std::shared_ptr<TShadowObject>& shadow);

// The box of two points, axis by axis.
int BoundsOfTwoPoints(float x1, float y1, float z1, float x2, float y2, float z2, float& min_x,
                      float& min_y, float& min_z, float& max_x, float& max_y, float& max_z);
// The box of three points, within -1000000 .. 1000000 on each axis.
int BoundsOfTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                     float z3, float& min_x, float& min_y, float& min_z, float& max_x, float& max_y,
                     float& max_z);
// 1 when the two boxes meet (touching counts), else 0.
int BoxesIntersect(float min_x1, float min_y1, float min_z1, float max_x1, float max_y1,
                   float max_z1, float min_x2, float min_y2, float min_z2, float max_x2,
                   float max_y2, float max_z2);
// 1 when the sphere meets the box, else 0.
int SphereBoxIntersect(float min_x, float min_y, float min_z, float max_x, float max_y, float max_z,
                       float x, float y, float z, float radius);
// The yaw of a direction in degrees: the arc tangent of -x over z; y is not used.
float VectorYaw(float x, float y, float z);

}  // namespace api

#include "api/generated/commands.inc"
