/*
 * Checks how engine objects and their wrappers stand for each other: a null wrapper and address
 * zero map to each other, and each family (entity, surface, texture, matrix) looks up wrappers in
 * its own address map. A second CreateObject for an address replaces the registered wrapper, but
 * the old wrapper still reaches the same engine object until either one frees it. Further tests
 * check that copies keep the receiver's wrapper class and that a pickable entity's copy joins the
 * pick mirror. They also check that value copies belong to their wrappers, that abstract methods
 * print and raise, that text crosses in both directions, and that a second module start keeps
 * existing registrations.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "api/hardware_info.h"
#include "api/wrapper_fixture.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
#include "engine/core/surface.h"
#include "engine/core/texture.h"
#include "engine/effects/material.h"
#include "framework/graphics.h"
#include "framework/runtime.h"

namespace {

using namespace api;

class WrapperIdentityTest : public apitest::WrapperTest {};

TEST_F(WrapperIdentityTest, TheNullObjectAndAddressZeroStandForEachOther) {
  // An empty shared_ptr unwraps to a null engine pointer; the lookups and factories below map a
  // null address back to the null wrapper instead of building one.
  EXPECT_EQ(TEntity::GetInstance(std::shared_ptr<TMesh>()), nullptr);
  EXPECT_EQ(TSurface::GetInstance(nullptr), nullptr);
  EXPECT_EQ(TEntity::GetObject(nullptr), nullptr);
  EXPECT_EQ(TMesh::CreateObject(nullptr), nullptr);
  EXPECT_EQ(TSurface::CreateObject(nullptr), nullptr);
  EXPECT_EQ(TTexture::CreateObject(nullptr), nullptr);
  EXPECT_EQ(TMatrix::CreateObject(nullptr), nullptr);
  // A failed creation in the engine gives the null object.
  EXPECT_EQ(TMesh::CreateSphere(1), nullptr);
  // A missing file also fails creation in the engine, so LoadMesh gives the null wrapper as well.
  EXPECT_EQ(TMesh::LoadMesh("no-such-file.cmf"), nullptr);
}

TEST_F(WrapperIdentityTest, TheSecondCreateObjectForAnAddressIsTheRegisteredOne) {
  auto first = TMesh::CreateCube();
  Entity* e = first->instance;
  // e already has a wrapper in first; CreateObject builds another for the same address and
  // registers it in first's place.
  auto second = TMesh::CreateObject(e);
  EXPECT_EQ(TEntity::GetObject(e), second);
  // The replaced wrapper keeps working for its holder.
  first->PositionEntity(1, 2, 3);
  EXPECT_FLOAT_EQ(second->px(), 1);
  EXPECT_EQ(first->exists(), 1);
  // Freeing through either ends both: no view of either reaches the freed entity.
  second->FreeEntity();
  // After the free, first's exists() reads 0 and its field views raise NullObjectError instead of
  // reading the freed entity.
  EXPECT_EQ(first->exists(), 0);
  EXPECT_THROW(first->px(), framework::NullObjectError);
  EXPECT_EQ(TEntity::GetInstance(first), nullptr);
  first->FreeEntity();  // does nothing
  // The engine's entity list is empty, so the cube is gone and no entry for it remains.
  EXPECT_EQ(Entity::entity_list.size(), 0);
}

TEST_F(WrapperIdentityTest, FamiliesKeepTheirOwnMaps) {
  auto mesh = TMesh::CreateCube();
  // The mesh's address, read as a Surface, finds nothing: the surface map is separate from the
  // entity map, which alone knows this address.
  EXPECT_EQ(TSurface::GetObject(reinterpret_cast<Surface*>(mesh->instance)), nullptr);
  EXPECT_EQ(TEntity::GetObject(mesh->instance), mesh);
  // The cube's surface got its wrapper with the mesh's.
  ASSERT_EQ(mesh->surf_list().Count(), 1u);
  // GetSurface counts from 1, so index 1 gives the first wrapper in surf_list.
  EXPECT_EQ(mesh->GetSurface(1), *mesh->surf_list().begin());
}

TEST_F(WrapperIdentityTest, AMaterialIsFoundAsATextureAndBindsNothing) {
  testing::internal::CaptureStdout();  // the missing file is reported
  // The file is missing, yet the wrapper still holds a Material instance whose exists is 0, so its
  // field views raise.
  auto material = TMaterial::LoadMaterial("no-such-strip.png", 0, 1, 1, 0, 1);
  testing::internal::GetCapturedStdout();
  Material* m = TMaterial::GetInstance(material);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(TTexture::GetObject(m), material);
  EXPECT_EQ(material->exists(), 0);
  EXPECT_THROW(material->width(), framework::NullObjectError);
  material->FreeTexture();  // does nothing: exists is 0
  EXPECT_EQ(TTexture::GetObject(m), material);
  // Frees the engine material directly, because the wrapper's FreeTexture declined to.
  m->FreeTexture();
}

TEST_F(WrapperIdentityTest, CopiesAreOfTheReceiversType) {
  auto sprite = TSprite::CreateSprite();
  auto sprite_copy = sprite->CopyEntity();
  // CopyEntity wraps the engine copy in the receiver's wrapper class, checked here for sprite,
  // fluid and camera.
  EXPECT_NE(std::dynamic_pointer_cast<TSprite>(sprite_copy), nullptr);
  auto fluid = TFluid::CreateFluid();
  EXPECT_NE(std::dynamic_pointer_cast<TFluid>(fluid->CopyEntity()), nullptr);
  auto camera = TCamera::CreateCamera();
  EXPECT_NE(std::dynamic_pointer_cast<TCamera>(camera->CopyEntity()), nullptr);
  // A mesh wrapper made for a pivot is a TMesh all the same: the place decides, not the class.
  auto pivot_as_mesh = TMesh::CreateObject(Pivot::CreatePivot());
  EXPECT_NE(std::dynamic_pointer_cast<TMesh>(pivot_as_mesh->CopyEntity()), nullptr);
  EXPECT_EQ(pivot_as_mesh->CountSurfaces(), 0);  // the flat entry refuses a pivot
}

TEST_F(WrapperIdentityTest, CopyingAPickableEntityListsTheCopyInThePickMirror) {
  auto mesh = TMesh::CreateCube();
  // Pick mode 2 puts the cube in the engine pick list, which TPick::ent_list mirrors.
  mesh->EntityPickMode(2);
  ASSERT_EQ(TPick::ent_list().Count(), 1u);
  auto copy = mesh->CopyEntity();
  EXPECT_EQ(TPick::ent_list().Count(), 2u);
  auto plain = TMesh::CreateCube();
  plain->CopyEntity();
  // A cube with no pick mode gives a copy that is not pickable, so the mirror stays at two.
  EXPECT_EQ(TPick::ent_list().Count(), 2u);
}

TEST_F(WrapperIdentityTest, ValueCopiesBelongToTheirWrappers) {
  auto mesh = TMesh::CreateCube();
  auto matrix_copy = mesh->mat->Copy();
  matrix_copy->Translate(5, 0, 0);
  // Index 12 of the 16-float grid holds the x translation; moving only the copy shows it has its
  // own storage.
  EXPECT_NE(matrix_copy->grid()[12], mesh->mat->grid()[12]);
  auto surface_copy = (*mesh->surf_list().begin())->Copy();
  // The copy keeps all 24 vertices of the cube surface, four for each of six faces.
  EXPECT_EQ(surface_copy->CountVertices(), 24);
  EXPECT_EQ(TSurface::GetObject(surface_copy->instance), surface_copy);
  // Dropped untaken, a copy goes with its wrapper (the leak checker would see it otherwise),
  // and its registered wrappers end with it.
  Surface* raw = surface_copy->instance;
  std::weak_ptr<TSurface> weak = surface_copy;
  TSurface::FreeObject(raw);
  surface_copy.reset();
  // The weak pointer expiring shows that no map or list kept a strong reference once the engine
  // surface was freed.
  EXPECT_TRUE(weak.expired());
}

// Overrides neither CopyEntity nor Update, so both calls reach TEntity's abstract bodies.
class Unfinished : public TEntity {};

TEST_F(WrapperIdentityTest, TheAbstractMethodsSayWhichAndRaise) {
  auto e = std::make_shared<Unfinished>();
  for (const char* name : {"CopyEntity", "Update"}) {
    testing::internal::CaptureStdout();
    std::string message;
    try {
      if (std::string(name) == "Update") {
        e->Update();
      } else {
        e->CopyEntity();
      }
    } catch (const framework::AbstractMethodError& error) {
      message = error.what();
    }
    // The abstract body prints its own method name before raising; the raised error carries a
    // fixed text without the name.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("Abstract method called : ") + name + "\n");
    EXPECT_EQ(message, "Attempt to call abstract method");
  }
}

TEST_F(WrapperIdentityTest, TextCrossesBothWays) {
  auto pivot = TPivot::CreatePivot();
  pivot->NameEntity("abc");
  EXPECT_EQ(pivot->EntityName(), "abc");
  EXPECT_EQ(pivot->name(), "abc");
  // A name that no child has gives the null wrapper.
  EXPECT_EQ(pivot->FindChild("nothing"), nullptr);
  auto child = TPivot::CreatePivot(pivot);
  child->NameEntity("kid");
  EXPECT_EQ(pivot->FindChild("kid"), child);
  EXPECT_EQ(pivot->EntityClass(), "Pivot");
}

}  // namespace

namespace {

TEST_F(WrapperIdentityTest, TheModuleStartsOnce) {
  // Starts the module, then resets class state and globals, so the later call is a second start.
  api::InitEngineBindingModule();
  api::ResetClasses();
  api::TGlobal::InitGlobals();
  auto pivot = api::TPivot::CreatePivot();
  api::InitEngineBindingModule();  // does nothing: the wrapper stays registered
  EXPECT_EQ(api::TEntity::GetObject(pivot->instance), pivot);
  // Startup fills the hardware info from the desktop mode that the framework reports.
  EXPECT_EQ(THardwareInfo::ScreenWidth, framework::GetDesktopMode().width);
  EXPECT_EQ(THardwareInfo::ScreenHertz, framework::GetDesktopMode().rate);
}

}  // namespace
