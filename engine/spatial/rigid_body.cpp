#include "engine/spatial/rigid_body.h"

#include "engine/core/entity.h"

RigidBody::List RigidBody::rigid_body_list;

// Rigid bodies the application never freed are deleted with their list at exit.
struct RigidBodiesAtExit {
  ~RigidBodiesAtExit() {
    while (!RigidBody::rigid_body_list.empty()) delete RigidBody::rigid_body_list.front();
  }
};

namespace {
RigidBodiesAtExit rigid_bodies_at_exit;  // after rigid_body_list, so destroyed before it
}  // namespace

RigidBody::~RigidBody() { rigid_body_list.erase(list_pos_); }

RigidBody* RigidBody::CreateRigidBody(Entity* body, Entity* point1, Entity* point2, Entity* point3,
                                      Entity* point4) {
  auto* r = new RigidBody();
  r->body = EntityRef(body);
  r->point1 = EntityRef(point1);
  r->point2 = EntityRef(point2);
  r->point3 = EntityRef(point3);
  r->point4 = EntityRef(point4);
  rigid_body_list.push_back(r, &r->list_pos_);
  return r;
}

void RigidBody::FreeRigidBody(RigidBody* rigid_body) { delete rigid_body; }

void RigidBody::UpdateRigidBodies() {
  for (const RigidBody* r : rigid_body_list) r->Rebuild();
}

// The axes are the raw differences of the points: neither normalised nor made orthogonal,
// and the fourth column keeps its values.
void RigidBody::Rebuild() const {
  Entity* b = body.get();
  const Entity* p[4] = {point1.get(), point2.get(), point3.get(), point4.get()};
  if (!b || !p[0] || !p[1] || !p[2] || !p[3]) return;
  const float* o = p[0]->mat.grid[3];
  float(&m)[4][4] = b->mat.grid;
  for (int i = 0; i < 3; ++i) {
    m[0][i] = p[1]->mat.grid[3][i] - o[i];
    m[1][i] = p[2]->mat.grid[3][i] - o[i];
    m[2][i] = o[i] - p[3]->mat.grid[3][i];
    m[3][i] = o[i];
  }
  Entity::UpdateChildren(b);
}
