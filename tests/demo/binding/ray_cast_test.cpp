// Ray casts through a delegate: which bodies reach the filter, and how its answer clips the ray.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "binding_fixture.h"

namespace bindingtest {
namespace {

using binding::TNRayCastDelegate;

// The filter's three answers: 1 keeps the whole ray, 0 ends the cast, and the hit's own parameter
// keeps only nearer hits.
enum class Answer { kWholeRay, kStop, kNearerOnly };

// The arguments of one recorded call. Prefilter records carry zeros for the contact, the normal
// and the parameter.
struct Hit {
  std::shared_ptr<TNBody> body;
  std::shared_ptr<TNCollision> collision;
  float contact_x, normal_x, parameter;
};

// Records every prefilter and filter call. accept, when set, decides the prefilter; otherwise the
// base class's OnPreFilter answers.
struct RecordingDelegate : TNRayCastDelegate {
  int OnPreFilter(const std::shared_ptr<TNBody>& body,
                  const std::shared_ptr<TNCollision>& collision) override {
    prefiltered.push_back({body, collision, 0, 0, 0});
    return accept ? accept(body) : TNRayCastDelegate::OnPreFilter(body, collision);
  }
  float OnFilter(const std::shared_ptr<TNBody>& body, const std::shared_ptr<TNCollision>& collision,
                 const float* contact, const float* normal, float hitParameter) override {
    // Only the x components are kept, since the ray runs along x.
    hits.push_back({body, collision, contact[0], normal[0], hitParameter});
    switch (answer) {
      case Answer::kWholeRay: return 1;
      case Answer::kStop: return 0;
      case Answer::kNearerOnly: return hitParameter;
    }
    // Not reached for any of the three answers; it falls back to keeping the whole ray.
    return 1;
  }

  std::function<int(const std::shared_ptr<TNBody>&)> accept;  // empty: the base's answer
  Answer answer = Answer::kWholeRay;
  std::vector<Hit> prefiltered;
  std::vector<Hit> hits;
};

// Three unit boxes on the x axis at 5, 10 and 15, each with a shape of its own; the ray runs
// from the origin to x = 20.
class RayCastTest : public BindingTest {
 protected:
  // Each box gets its own shape, so a hit's collision can be matched to its body by index.
  void SetUp() override {
    BindingTest::SetUp();
    for (float x : {5.0f, 10.0f, 15.0f}) {
      boxes.push_back(world->CreateBox(1, 1, 1));
      bodies.push_back(world->CreateDynamicBody(boxes.back(), At(x, 0, 0)));
    }
  }

  // The ray runs from the origin to (20, 0, 0), so a hit's parameter is its x divided by 20.
  void Cast(const std::shared_ptr<RecordingDelegate>& delegate) {
    world->RayCast(0, 0, 0, 20, 0, 0, delegate);
  }

  std::vector<std::shared_ptr<TNCollision>> boxes;
  std::vector<std::shared_ptr<TNBody>> bodies;
};

// A prefilter of zero means OnPreFilter is never asked, so all three boxes reach OnFilter. Any
// non-zero value asks it for each body, and the base's answer skips every body.
TEST_F(RayCastTest, ThePrefilterIsAskedOnlyWhenTheDelegateWantsIt) {
  struct Case {
    const char* name;
    int prefilter;
    bool accept_middle_only;  // else OnPreFilter keeps the base's answer
    size_t prefiltered;
    std::vector<size_t> filtered;  // which bodies reach OnFilter
  };
  const Case cases[] = {
      {"no prefilter: every body reaches the filter", 0, false, 0, {0, 1, 2}},
      {"prefilter not overridden: every body is skipped", 1, false, 3, {}},
      {"prefilter keeping the middle body", 1, true, 3, {1}},
      {"any non-zero value asks for it", -7, true, 3, {1}},
  };
  // A new delegate does not ask for prefiltering.
  EXPECT_EQ(TNRayCastDelegate().prefilter, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto delegate = std::make_shared<RecordingDelegate>();
    delegate->prefilter = c.prefilter;
    if (c.accept_middle_only) {
      // Accepts only bodies[1], the box at x = 10.
      delegate->accept = [&](const std::shared_ptr<TNBody>& body) { return body == bodies[1]; };
    }
    Cast(delegate);
    EXPECT_EQ(delegate->prefiltered.size(), c.prefiltered);
    for (const Hit& asked : delegate->prefiltered) {
      // The body's index in bodies, or bodies.size() if the body is not found.
      const size_t i = size_t(std::find(bodies.begin(), bodies.end(), asked.body) - bodies.begin());
      ASSERT_LT(i, bodies.size()) << "the prefilter gets the body objects";
      EXPECT_EQ(asked.collision, boxes[i]) << "and the body's collision object";
    }
    std::vector<size_t> filtered;
    for (const Hit& hit : delegate->hits) {
      filtered.push_back(
          size_t(std::find(bodies.begin(), bodies.end(), hit.body) - bodies.begin()));
    }
    // Sorted so that the comparison ignores the order of the filter calls.
    std::sort(filtered.begin(), filtered.end());
    EXPECT_EQ(filtered, c.filtered);
  }
}

// For each answer, every recorded hit must lie on the near face of its box, and the number of hits
// must follow the answer.
TEST_F(RayCastTest, TheFiltersAnswerClipsTheRestOfTheRay) {
  struct Case {
    const char* name;
    Answer answer;
  };
  const Case cases[] = {
      {"1 keeps the whole ray", Answer::kWholeRay},
      {"0 stops the cast", Answer::kStop},
      {"the hit parameter keeps nearer hits only", Answer::kNearerOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto delegate = std::make_shared<RecordingDelegate>();
    delegate->answer = c.answer;
    Cast(delegate);
    const auto& hits = delegate->hits;
    ASSERT_FALSE(hits.empty());
    for (const Hit& hit : hits) {
      const size_t i = size_t(std::find(bodies.begin(), bodies.end(), hit.body) - bodies.begin());
      ASSERT_LT(i, bodies.size());
      EXPECT_EQ(hit.collision, boxes[i]);
      // Box i's near face is at 5(i + 1) - 0.5, that is 4.5, 9.5 and 14.5, which gives parameters
      // 0.225, 0.475 and 0.725 on the ray of length 20.
      const float face = 5.0f * float(i + 1) - 0.5f;
      EXPECT_NEAR(hit.contact_x, face, 0.05f);
      EXPECT_NEAR(hit.parameter, face / 20, 0.005f);
      // The near face points back toward the origin, along -x.
      EXPECT_NEAR(hit.normal_x, -1, 1e-3f);
    }
    switch (c.answer) {
      case Answer::kWholeRay: EXPECT_EQ(hits.size(), 3u); break;
      case Answer::kStop: EXPECT_EQ(hits.size(), 1u); break;
      case Answer::kNearerOnly:
        // With the parameter returned, each later hit must be nearer than the one before, so the
        // last hit reported is the nearest box, bodies[0].
        for (size_t i = 1; i < hits.size(); ++i) {
          EXPECT_LT(hits[i].parameter, hits[i - 1].parameter) << "no hit beyond an earlier one";
        }
        EXPECT_EQ(hits.back().body, bodies[0]) << "the nearest is always reported";
        break;
    }
  }
}

}  // namespace
}  // namespace bindingtest
