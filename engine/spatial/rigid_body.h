// RigidBody: rebuilds an entity's world matrix from four point entities every world update:
// an origin and the ends of the x, y and negative z axes, so that a body can be carried by
// points that constraints tie together.
//
// None of the five entities is owned. A rigid body that names a freed entity is skipped
// until its owner frees it; it is made by CreateRigidBody and ends only through
// FreeRigidBody.
#pragma once

#include "engine/core/engine_list.h"
#include "engine/core/entity_ref.h"

class Entity;

class RigidBody {
 public:
  using List = EngineList<RigidBody*>;

  static List rigid_body_list;  // in order of creation
  EntityRef body;               // the entity whose matrix is rebuilt
  EntityRef point1;             // origin
  EntityRef point2, point3;     // ends of the x and y axes
  EntityRef point4;             // end of the negative z axis

  static RigidBody* CreateRigidBody(Entity* body, Entity* point1, Entity* point2, Entity* point3,
                                    Entity* point4);
  // Rebuilds every body's matrix, in list order.
  static void UpdateRigidBodies();
  // Removes the rigid body from rigid_body_list and deletes it; null is ignored.
  static void FreeRigidBody(RigidBody* rigid_body);

  RigidBody(const RigidBody&) = delete;
  RigidBody& operator=(const RigidBody&) = delete;

 private:
  RigidBody() = default;
  ~RigidBody();

  void Rebuild() const;

  List::Pos list_pos_ = nullptr;

  friend struct RigidBodiesAtExit;
};
