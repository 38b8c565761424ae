/*
 * Checks the world ray cast against three unit boxes on the x axis. A shared RayProbe reaches both
 * callbacks through the user data pointer: the filter logs each hit and answers 1, 0 or the hit's
 * own parameter, and the optional prefilter logs each body and can leave one out. Hit parameters
 * are fractions of the ray from p0 to p1, so a hit at x = 1.5 on a ray of length 10 has parameter
 * 0.15.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "physics/kit_objects.h"
#include "physics/newton.h"
#include "tests/physics/kit_fixture.h"

namespace {

using kittest::Translation;

// One record per filter call, so one per reported hit.
struct Hit {
  int tag;
  float param;
  float contact_x;
  float normal_x;
  int collision_tag;
};

// What a ray cast's callbacks saw and what the filter answers.
struct RayProbe {
  // Chooses what Filter returns: 1, 0, or the hit parameter.
  enum class Answer { kWholeRay, kStop, kHitParam } answer = Answer::kWholeRay;
  int skipped_tag = 0;  // the prefilter leaves this body out
  std::vector<Hit> hits;
  std::vector<int> prefiltered;
  std::vector<float> returned;
};

// A null user data pointer reads as tag 0; otherwise the pointer must address an int.
int TagOf(const void* userData) {
  return userData == nullptr ? 0 : *static_cast<const int*>(userData);
}

unsigned Prefilter(NewtonBody* body, const NewtonCollision*, void* userData) {
  auto* probe = static_cast<RayProbe*>(userData);
  const int tag = TagOf(NewtonBodyGetUserData(body));
  probe->prefiltered.push_back(tag);
  // Returning 0 drops the body before its hits are computed; 1 keeps it.
  return tag == probe->skipped_tag ? 0 : 1;
}

float Filter(NewtonBody* body, const NewtonCollision* collision, const float* contact,
             const float* normal, void* userData, float param) {
  auto* probe = static_cast<RayProbe*>(userData);
  probe->hits.push_back({TagOf(NewtonBodyGetUserData(body)), param, contact[0], normal[0],
                         TagOf(NewtonCollisionGetUserData(collision))});
  float answer = 1.0f;
  if (probe->answer == RayProbe::Answer::kStop) {
    answer = 0.0f;
  } else if (probe->answer == RayProbe::Answer::kHitParam) {
    answer = param;
  }
  probe->returned.push_back(answer);
  return answer;
}

// Unit boxes centred at x = 2, 4 and 6 on the line from (0, 0, 0) to (10, 0, 0), tagged 1, 2, 3.
class RayCastTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    NewtonCollision* box = NewtonCreateBox(world, 1, 1, 1, 0, nullptr);
    // The tag is set on the shape before the bodies are made from it; the first test expects each
    // body's collision to report 77.
    NewtonCollisionSetUserData(box, &shape_tag_);
    for (int i = 0; i < 3; ++i) {
      NewtonBody* body =
          NewtonCreateDynamicBody(world, box, Translation(2.0f * float(i + 1), 0, 0).data());
      NewtonBodySetUserData(body, &tags_[i]);
    }
    // The bodies were made from the shape, and the casts below still hit them after this handle is
    // destroyed.
    NewtonDestroyCollision(box);
  }

  void Cast(RayProbe& probe, bool withPrefilter) {
    const float p0[4] = {0, 0, 0, 0};
    const float p1[4] = {10, 0, 0, 0};
    NewtonWorldRayCast(world, p0, p1, Filter, &probe, withPrefilter ? Prefilter : nullptr, 0);
  }

  // Sorted because the order in which the cast reports bodies is not fixed.
  static std::vector<int> Tags(const RayProbe& probe) {
    std::vector<int> tags;
    for (const Hit& hit : probe.hits) {
      tags.push_back(hit.tag);
    }
    std::sort(tags.begin(), tags.end());
    return tags;
  }

  int shape_tag_ = 77;
  int tags_[3] = {1, 2, 3};
};

TEST_F(RayCastTest, FilterReturningOneSeesTheNearestHitOnEveryBody) {
  RayProbe probe;
  Cast(probe, false);
  ASSERT_EQ(Tags(probe), (std::vector<int>{1, 2, 3}));
  for (const Hit& hit : probe.hits) {
    // The near face of box tag t is at 2t − 0.5; for tag 3 that is 5.5, parameter 0.55. The normal
    // points back toward the ray's start.
    const float face = 2.0f * float(hit.tag) - 0.5f;
    EXPECT_NEAR(hit.param, face / 10, 1e-4f);
    EXPECT_NEAR(hit.contact_x, face, 1e-3f);
    EXPECT_NEAR(hit.normal_x, -1, 1e-4f);
    EXPECT_EQ(hit.collision_tag, 77) << "the body's collision carries the shape's user data";
  }
}

TEST_F(RayCastTest, FilterReturningZeroStopsTheCast) {
  RayProbe probe;
  probe.answer = RayProbe::Answer::kStop;
  Cast(probe, false);
  EXPECT_EQ(probe.hits.size(), 1u);
}

TEST_F(RayCastTest, FilterReturningTheHitParameterLetsOnlyNearerHitsThrough) {
  RayProbe probe;
  probe.answer = RayProbe::Answer::kHitParam;
  Cast(probe, false);
  ASSERT_FALSE(probe.hits.empty());
  float limit = 1.0f;
  // Each returned parameter must cut off every later hit, so reported parameters strictly fall;
  // the last must be the nearest face, 1.5 / 10 = 0.15.
  for (const Hit& hit : probe.hits) {
    EXPECT_LT(hit.param, limit) << "a hit beyond the returned parameter was reported";
    limit = hit.param;
  }
  EXPECT_NEAR(limit, 0.15f, 1e-4f) << "the nearest box is found";
}

TEST_F(RayCastTest, PrefilterLeavesBodiesOutAndAbsentPrefilterAcceptsAll) {
  RayProbe probe;
  probe.skipped_tag = 2;
  Cast(probe, true);
  std::sort(probe.prefiltered.begin(), probe.prefiltered.end());
  EXPECT_EQ(probe.prefiltered, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Tags(probe), (std::vector<int>{1, 3}));

  RayProbe unfiltered;
  unfiltered.skipped_tag = 2;
  Cast(unfiltered, false);
  EXPECT_TRUE(unfiltered.prefiltered.empty());
  EXPECT_EQ(Tags(unfiltered), (std::vector<int>{1, 2, 3}));
}

TEST_F(RayCastTest, RayFindsABodyWhereItWasJustMovedAndNothingForAnEmptyRay) {
  // Whichever body the world lists first is lifted to y = 5, clear of the x-axis ray, which leaves
  // two hits.
  NewtonBody* moved = world->bodies.front().get();
  NewtonBodySetMatrix(moved, Translation(0, 5, 0).data());
  RayProbe probe;
  Cast(probe, false);
  EXPECT_EQ(probe.hits.size(), 2u);

  const float up0[4] = {0, 0, 0, 0};
  const float up1[4] = {0, 10, 0, 0};
  RayProbe upwards;
  NewtonWorldRayCast(world, up0, up1, Filter, &upwards, nullptr, 0);
  ASSERT_EQ(upwards.hits.size(), 1u);
  // The lifted unit box's lower face is at y = 4.5, which is 0.45 of the 10-unit upward ray.
  EXPECT_NEAR(upwards.hits[0].param, 0.45f, 1e-4f);

  RayProbe empty;
  // A ray whose two ends coincide reports nothing.
  NewtonWorldRayCast(world, up0, up0, Filter, &empty, nullptr, 0);
  EXPECT_TRUE(empty.hits.empty());
}

}  // namespace
