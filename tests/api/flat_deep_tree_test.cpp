// A tree far deeper than a call stack could follow with a frame per entity, driven through
// the flat interface the way an application would drive it.
#include <gtest/gtest.h>

#include "api/api_fixture.h"
#include "api/flat.h"
#include "api/glue.h"

namespace {

using testsupport::ColourNear;
using testsupport::PixelAt;
using testsupport::Rgba;

constexpr int kDeep = 100000;

using FlatDeepTreeGlTest = apitest::ApiGlTest;

TEST_F(FlatDeepTreeGlTest, AChainOfAHundredThousandPivotsGoesThroughEveryWalk) {
  Entity* camera = api_CreateCamera(nullptr);
  api_CameraClsColor(camera, 0, 0, 255);
  Entity* top = api_CreatePivot(nullptr);
  Entity* last = top;
  for (int i = 1; i < kDeep; ++i) last = api_CreatePivot(last);
  Entity* cube = api_CreateCube(last);
  api_EntityColor(cube, 255, 0, 0);
  api_EntityFX(cube, 1);
  api_NameEntity(cube, "bottom");

  api_PositionEntity(top, 0, 0, 5, 0);
  EXPECT_FLOAT_EQ(api_EntityZ(cube, 1), 5);
  api_UpdateWorld(1);
  api_RenderWorld();
  EXPECT_TRUE(ColourNear(PixelAt(kWidth / 2, kHeight / 2), Rgba{255, 0, 0, 255}, 2))
      << "the cube at the bottom of the chain is drawn";

  Entity* copy = api_CopyEntity(top, nullptr);
  EXPECT_EQ(glue_TEntity_CountAllChildren(copy, 0), kDeep);
  Entity* copied_cube = api_FindChild(copy, "bottom");
  ASSERT_NE(copied_cube, nullptr);
  EXPECT_NE(copied_cube, cube);
  api_FreeEntity(copy);
  api_FreeEntity(top);
}

}  // namespace
