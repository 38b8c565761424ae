// What a ray cast reports to: an optional prefilter that leaves bodies out, and a filter that
// gets each hit and clips the rest of the ray. The callbacks run inside RayCast on its thread.
#pragma once

#include <memory>

#include "physics/newton.h"

namespace binding {

class TNBody;
class TNCollision;

class TNRayCastDelegate : public std::enable_shared_from_this<TNRayCastDelegate> {
 public:
  TNRayCastDelegate() = default;
  TNRayCastDelegate(const TNRayCastDelegate&) = delete;
  TNRayCastDelegate& operator=(const TNRayCastDelegate&) = delete;
  virtual ~TNRayCastDelegate() = default;

  // Non-zero to keep the body in the cast; this one keeps none.
  virtual int OnPreFilter(const std::shared_ptr<TNBody>& body,
                          const std::shared_ptr<TNCollision>& collision);
  // contact, normal: the kit's 4 floats. Returns the ray parameter beyond which no further hit is
  // reported: 0 stops the cast, 1 keeps the whole ray. This one stops it.
  virtual float OnFilter(const std::shared_ptr<TNBody>& body,
                         const std::shared_ptr<TNCollision>& collision, const float* contact,
                         const float* normal, float hitParameter);

  // Handed to the kit, with the delegate as user data.
  static unsigned _prefilterCallback(NewtonBody* body, const NewtonCollision* collision,
                                     void* userData);
  static float _filterCallback(NewtonBody* body, const NewtonCollision* collision,
                               const float* contact, const float* normal, void* userData,
                               float hitParameter);

  // Non-zero asks for pre-filtering.
  int prefilter = 0;
};

}  // namespace binding
