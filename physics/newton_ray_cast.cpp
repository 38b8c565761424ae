// Ray casts: the broadphase finds the bodies along the ray, then each is tested on its own and
// its nearest hit handed to the filter, whose answer clips the rest of the ray. The callbacks
// run after the broadphase search, so that what they do to the world cannot disturb it; the
// bodies they destroy, and their world, go when the cast is over.
#include <algorithm>
#include <cmath>
#include <vector>

#include "physics/kit_math.h"
#include "physics/kit_objects.h"
#include "physics/newton.h"

namespace {

// The bodies whose bounding boxes the ray crosses, in the order the broadphase meets them.
class Candidates : public btBroadphaseRayCallback {
 public:
  Candidates(const btVector3& from, const btVector3& to) {
    const btVector3 direction = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] =
          direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / direction[i];
    }
    m_signs[0] = m_rayDirectionInverse[0] < 0;
    m_signs[1] = m_rayDirectionInverse[1] < 0;
    m_signs[2] = m_rayDirectionInverse[2] < 0;
    m_lambda_max = direction.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (auto* body = static_cast<NewtonBody*>(object->getUserPointer())) {
      bodies.push_back(body);
    }
    return true;
  }

  std::vector<NewtonBody*> bodies;
};

class RayVisitor {
 public:
  RayVisitor(const btVector3& from, const btVector3& to, NewtonWorldRayFilterCallback filter,
             void* userData, NewtonWorldRayPrefilterCallback prefilter)
      : from_(from), to_(to), filter_(filter), prefilter_(prefilter), user_data_(userData) {
    from_transform_.setIdentity();
    from_transform_.setOrigin(from);
    to_transform_.setIdentity();
    to_transform_.setOrigin(to);
  }

  // False once the rest of the ray is cut off.
  bool Visit(NewtonBody& body) {
    NewtonCollision* collision = body.collision.get();
    if (prefilter_ != nullptr && prefilter_(&body, collision, user_data_) == 0) {
      return true;
    }
    if (body.doomed || Ended(*body.world)) {
      return !Ended(*body.world);  // the prefilter destroyed it, or the world
    }
    btCollisionObject* object = body.rigid.get();
    btCollisionWorld::ClosestRayResultCallback nearest(from_, to_);
    nearest.m_closestHitFraction = limit_;
    btCollisionWorld::rayTestSingle(from_transform_, to_transform_, object,
                                    object->getCollisionShape(), object->getWorldTransform(),
                                    nearest);
    if (!nearest.hasHit() || nearest.m_closestHitFraction > limit_) {
      return true;
    }
    float contact[4];
    float normal[4];
    physics::VectorToKit(nearest.m_hitPointWorld, contact);
    physics::VectorToKit(nearest.m_hitNormalWorld.normalized(), normal);
    const float answer =
        filter_(&body, collision, contact, normal, user_data_, float(nearest.m_closestHitFraction));
    limit_ = std::isfinite(answer) ? std::clamp(answer, 0.0f, 1.0f) : 0.0f;
    return limit_ > 0 && !Ended(*body.world);
  }

  static bool Ended(const NewtonWorld& world) { return world.destroy_requested; }

 private:
  btVector3 from_;
  btVector3 to_;
  btTransform from_transform_;
  btTransform to_transform_;
  NewtonWorldRayFilterCallback filter_;
  NewtonWorldRayPrefilterCallback prefilter_;
  void* user_data_;
  float limit_ = 1.0f;
};

}  // namespace

void NewtonWorldRayCast(NewtonWorld* world, const float* p0, const float* p1,
                        NewtonWorldRayFilterCallback filter, void* userData,
                        NewtonWorldRayPrefilterCallback prefilter, int /*threadIndex*/) {
  if (world == nullptr || p0 == nullptr || p1 == nullptr || filter == nullptr ||
      physics::Closing(*world)) {
    return;
  }
  const btVector3 from = physics::VectorFromKit(p0);
  const btVector3 to = physics::VectorFromKit(p1);
  const btScalar length = (to - from).length();
  if (!(length > btScalar(1e-6)) || !std::isfinite(length)) {
    return;  // no ray to cast
  }
  Candidates candidates(from, to);
  world->broadphase->rayTest(from, to, candidates);
  RayVisitor visitor(from, to, filter, userData, prefilter);
  physics::EnterCall(*world);
  for (NewtonBody* body : candidates.bodies) {
    if (body->doomed) {
      continue;
    }
    if (!visitor.Visit(*body)) {
      break;
    }
  }
  physics::LeaveCall(world);
}
