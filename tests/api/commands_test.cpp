// The procedural commands: their own computations, and the places where a command does more
// than forward (dispatch through the argument's type, narrowing, unwrapping, wrapping).
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "api/commands.h"
#include "api/wrapper_fixture.h"
#include "engine/core/global.h"
#include "engine/effects/fluid.h"
#include "framework/runtime.h"

namespace {

using namespace api;

struct Box {
  std::array<float, 3> min, max;
};

// BoundsOfTwoPoints and BoundsOfTriangle into one box.
Box TwoPoints(std::array<float, 6> p) {
  Box b{};
  BoundsOfTwoPoints(p[0], p[1], p[2], p[3], p[4], p[5], b.min[0], b.min[1], b.min[2], b.max[0],
                    b.max[1], b.max[2]);
  return b;
}

Box Triangle(std::array<float, 9> p) {
  Box b{};
  BoundsOfTriangle(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], b.min[0], b.min[1],
                   b.min[2], b.max[0], b.max[1], b.max[2]);
  return b;
}

void ExpectBox(const Box& got, const Box& want) {
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_FLOAT_EQ(got.min[axis], want.min[axis]) << "axis " << axis;
    EXPECT_FLOAT_EQ(got.max[axis], want.max[axis]) << "axis " << axis;
  }
}

TEST(BoundsCommands, TwoPointsOrderEachAxisAndKeepEqualValues) {
  // Equal coordinates on y give that value as both minimum and maximum.
  ExpectBox(TwoPoints({3, 2, -1, -4, 2, 5}), {{-4, 2, -1}, {3, 2, 5}});
  ExpectBox(TwoPoints({-4, 7, 5, 3, -7, -1}), {{-4, -7, -1}, {3, 7, 5}});
}

TEST(BoundsCommands, TriangleIsClampedToTheMillionBox) {
  ExpectBox(Triangle({1, 0, -2, -3, 4, 0, 2, 1, 6}), {{-3, 0, -2}, {2, 4, 6}});
  // A triangle wholly beyond a million on an axis keeps the starting bound on that side.
  ExpectBox(Triangle({2000000, 0, -2000000, 3000000, 0, -3000000, 4000000, 0, -4000000}),
            {{1000000, 0, -4000000}, {4000000, 0, -1000000}});
}

TEST(BoundsCommands, BoxesIntersectWhenTheyTouch) {
  struct Case {
    std::array<float, 6> second;
    int want;
  } cases[] = {
      {{1, 0, 0, 2, 1, 1}, 1},           // touching faces
      {{1.5f, 0, 0, 2, 1, 1}, 0},        // apart on x
      {{0, -2, 0, 1, -1.5f, 1}, 0},      // apart on y, below
      {{0.5f, 0.5f, 0.5f, 3, 3, 3}, 1},  // overlapping
      {{0, 0, 2, 1, 1, 3}, 0},           // apart on z
  };
  for (const Case& c : cases) {
    const auto& s = c.second;
    EXPECT_EQ(BoxesIntersect(0, 0, 0, 1, 1, 1, s[0], s[1], s[2], s[3], s[4], s[5]), c.want)
        << s[0] << " " << s[1] << " " << s[2];
    // The test is the same either way round.
    EXPECT_EQ(BoxesIntersect(s[0], s[1], s[2], s[3], s[4], s[5], 0, 0, 0, 1, 1, 1), c.want);
  }
}

TEST(BoundsCommands, SphereMeetsBoxWithinItsRadius) {
  struct Case {
    float x, y, z, radius;
    int want;
  } cases[] = {
      {0, 0, 3, 2, 1},    {0, 0, 3, 1.9f, 0}, {0, 0, -3, 2, 1}, {0, 0, -3, 1.9f, 0},
      {2, 2, 0, 1.5f, 1}, {2, 2, 0, 1.4f, 0}, {0, 0, 0, 0, 1},  {-3, 0, 0, 2, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SphereBoxIntersect(-1, -1, -1, 1, 1, 1, c.x, c.y, c.z, c.radius), c.want)
        << c.x << " " << c.y << " " << c.z << " r " << c.radius;
  }
}

TEST(BoundsCommands, VectorYawIgnoresY) {
  struct Case {
    float x, z, want;
  } cases[] = {{0, 1, 0}, {1, 0, -90}, {-1, 0, 90}, {1, 1, -45}, {-1, -1, 135}};
  for (const Case& c : cases) {
    for (float y : {0.0f, 5.0f, -100.0f}) {
      EXPECT_NEAR(VectorYaw(c.x, y, c.z), c.want, 1e-4) << c.x << " " << y << " " << c.z;
      EXPECT_FLOAT_EQ(VectorYaw(c.x, y, c.z), TVector::VectorYaw(c.x, y, c.z));
    }
  }
}

class CommandsTest : public apitest::WrapperTest {};

TEST_F(CommandsTest, DispatchRunsTheArgumentsOwnType) {
  auto mesh = CreateCube();
  auto pivot = CreatePivot();
  // Through the command, the copy is of the argument's own wrapper type.
  EXPECT_NE(std::dynamic_pointer_cast<TMesh>(CopyEntity(mesh)), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<TPivot>(CopyEntity(pivot)), nullptr);
  // Held as a TEntity, the mesh still runs TMesh's copy.
  std::shared_ptr<TEntity> as_entity = mesh;
  auto copy = CopyEntity(as_entity, pivot);
  EXPECT_NE(std::dynamic_pointer_cast<TMesh>(copy), nullptr);
  EXPECT_EQ(GetParent(copy), pivot);
}

TEST_F(CommandsTest, TheNullObjectRaisesBeforeAnythingHappens) {
  auto cube = CreateCube();
  const std::shared_ptr<TMesh> none;
  EXPECT_THROW(EntityX(none), framework::NullObjectError);
  EXPECT_THROW(PositionEntity(none, 1, 2, 3), framework::NullObjectError);
  // EntityInView asks the camera: the null camera raises even for a valid entity.
  EXPECT_THROW(EntityInView(cube, std::shared_ptr<TCamera>()), framework::NullObjectError);
  EXPECT_THROW(MeshListPushBack(none, cube, 0), framework::NullObjectError);
}

TEST_F(CommandsTest, GetMatElementReadsTheWorldMatrix) {
  auto parent = CreatePivot();
  PositionEntity(parent, 2, 0, 0);
  auto child = CreatePivot(parent);
  PositionEntity(child, 5, 6, 7);
  EXPECT_FLOAT_EQ(GetMatElement(child, 3, 0), 7);
  EXPECT_FLOAT_EQ(GetMatElement(child, 3, 1), 6);
  EXPECT_FLOAT_EQ(GetMatElement(child, 0, 0), 1);
}

TEST_F(CommandsTest, AlignToVectorTakesAWholeRate) {
  auto pivot = CreatePivot();
  // A rate of 1 turns the z axis fully onto the vector.
  AlignToVector(pivot, 1, 0, 0, 3, 1);
  EXPECT_NEAR(EntityYaw(pivot, 1), -90, 1e-3);
}

TEST_F(CommandsTest, MeshListPushBackChoosesTheListByFlag) {
  auto mesh = CreateMesh();
  auto donor = CreateCube();
  auto first = CopySurface(GetSurface(donor, 1));
  auto second = CopySurface(GetSurface(donor, 1));
  MeshListPushBack(mesh, first, 2);
  EXPECT_EQ(mesh->anim_surf_list().Count(), 1u);
  EXPECT_EQ(mesh->surf_list().Count(), 0u);
  MeshListPushBack(mesh, second, 0);
  EXPECT_EQ(mesh->surf_list().Count(), 1u);
}

TEST_F(CommandsTest, LinePickThatHitsNothingGivesTheNullObject) {
  auto cube = CreateCube();
  EntityPickMode(cube, 2);
  PositionEntity(cube, 0, 0, 10);
  EXPECT_EQ(LinePick(0, 5, 0, 0, 0, 20), nullptr);
  // The hit gives the entity's own wrapper.
  EXPECT_EQ(LinePick(0, 0, 0, 0, 0, 20), cube);
}

TEST_F(CommandsTest, ActionCommandsKeepTheWrapperAnActionHas) {
  auto cube = CreateCube();
  auto first = ActionMoveBy(cube, 1, 0, 0, 0.5f);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(TAction::GetObject(first->instance), first);
  auto second = ActionTurnBy(cube, 0, 90, 0, 1);
  EXPECT_NE(second, first);
  // An action that already has a wrapper gets that one back.
  Action* made = api_ActionFadeTo(TEntity::GetInstance(cube), 0, 1);
  auto wrapper = TAction::CreateObject(made);
  EXPECT_EQ(TAction::GetOrMake(made), wrapper);
  // The null entity makes no action, and no wrapper.
  EXPECT_EQ(ActionMoveTo(nullptr, 1, 1, 1, 1), nullptr);
}

TEST_F(CommandsTest, NarrowingCommandsPassAnythingButAnEntityAsNull) {
  auto fluid = CreateFluid();
  ASSERT_NE(fluid, nullptr);
  auto* engine_fluid = static_cast<Fluid*>(fluid->instance);
  std::shared_ptr<TObject> as_object = fluid;
  FluidThreshold(as_object, 0.25f);
  EXPECT_FLOAT_EQ(engine_fluid->threshold, 0.25f);
  // A brush is no entity: the flat entries get null and change nothing.
  auto brush = CreateBrush();
  FluidThreshold(brush, 0.75f);
  EXPECT_FLOAT_EQ(engine_fluid->threshold, 0.25f);
  ParticleTrail(brush, 4);
  ShadeMesh(brush, nullptr);
  FreeBrush(brush);
}

TEST_F(CommandsTest, CommandsWithoutAResultReturnZero) {
  auto pivot = CreatePivot();
  EXPECT_EQ(PositionEntity(pivot, 1, 2, 3), 0);
  EXPECT_EQ(TFormPoint(1, 2, 3, pivot, nullptr), 0);
  EXPECT_FLOAT_EQ(TFormedX(), 2);
  EXPECT_EQ(ShadowColor(0, 0, 0, 128), 0);
  EXPECT_EQ(ResetShadow(nullptr), 0);
}

class CommandsGlTest : public apitest::WrapperGlTest {};

TEST_F(CommandsGlTest, AmbientShaderSetsBothSidesAndTheNullObjectClearsThem) {
  auto shader = CreateShader("ambient", "", "");
  ASSERT_NE(shader, nullptr);
  AmbientShader(shader);
  EXPECT_EQ(TGlobal::ambient_shader(), shader);
  EXPECT_EQ(Global::ambient_shader.get(), TShader::GetInstance(shader));
  AmbientShader(nullptr);
  EXPECT_EQ(TGlobal::ambient_shader(), nullptr);
  EXPECT_EQ(Global::ambient_shader.get(), nullptr);
  FreeShader(shader);
}

// The caller learns that a source did not compile: the shader is made all the same.
TEST_F(CommandsGlTest, ShaderErrorsSaysWhatDidNotCompile) {
  const char* vertex = "void main() { gl_Position = gl_Vertex; }\n";
  const char* fragment = "void main() { gl_FragColor = vec4(1.0); }\n";
  auto good = CreateShader("good", vertex, fragment);
  testing::internal::CaptureStdout();
  auto broken = CreateShader("s", "void main() { gl_Position = gl_Vertex }\n", fragment);
  const std::string said = testing::internal::GetCapturedStdout();
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(ShaderErrors(good), "");
  EXPECT_EQ(ShaderErrors(broken), said);
  EXPECT_EQ(said.rfind("Error in vertex shader of 's'\n - ", 0), 0u) << said;
  FreeShader(good);
  FreeShader(broken);
}

TEST_F(CommandsGlTest, ResetShadowMakesAStaticShadowBuildAgain) {
  auto camera = CreateCamera();
  auto light = CreateLight();
  RotateEntity(light, 90, 0, 0);
  auto cube = CreateCube();
  PositionEntity(cube, 0, 0, 10);
  auto shadow = CreateShadow(cube, 1);
  ASSERT_NE(shadow, nullptr);
  RenderWorld();
  ASSERT_EQ(shadow->VCreated(), 1);
  ResetShadow(shadow);
  EXPECT_EQ(shadow->VCreated(), 0);
  RenderWorld();
  EXPECT_EQ(shadow->VCreated(), 1);
  // Freed, the shadow has no field left to write.
  FreeShadow(shadow);
  EXPECT_EQ(ResetShadow(shadow), 0);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
