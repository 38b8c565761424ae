#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api/wrapper_fixture.h"
#include "engine/core/anim/bone.h"
#include "engine/core/entity.h"
#include "engine/core/global.h"
#include "engine/core/light.h"
#include "engine/core/mesh.h"
#include "engine/core/texture.h"
#include "engine/effects/particle_emitter.h"
#include "engine/loading/action.h"
#include "framework/runtime.h"
#include "support/image_files.h"

namespace {

using namespace api;

// A file of the test's own, in the output directory.
using testsupport::OutputPath;

class WrapperFreeTest : public apitest::WrapperTest {
 protected:
  static size_t Entities() { return Classes().ent_map.size(); }
};

// Views and lookups of an ended entity wrapper: address 0 everywhere.
void ExpectEnded(const std::shared_ptr<TEntity>& w, const void* address) {
  EXPECT_EQ(w->exists(), 0);
  EXPECT_EQ(TEntity::GetInstance(w), nullptr);
  EXPECT_THROW(w->px(), framework::NullObjectError);
  EXPECT_THROW(w->name(), framework::NullObjectError);
  EXPECT_EQ(w->mat, nullptr);
  EXPECT_EQ(w->brush, nullptr);
  EXPECT_EQ(Classes().ent_map.Find(address), nullptr);
  w->FreeEntity();  // nothing: it stands for address 0
}

TEST_F(WrapperFreeTest, EveryFreeTwiceFreesOnce) {
  const std::string png = OutputPath("free-twice.png");
  ASSERT_TRUE(testsupport::WriteGreyPng(png, 4, 4));
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"entity",
       [] {
         auto cube = TMesh::CreateCube();
         cube->FreeEntity();
         cube->FreeEntity();
         EXPECT_EQ(Entity::entity_list.size(), 0);
       }},
      {"surface",
       [] {
         auto mesh = TMesh::CreateMesh();
         auto s = mesh->CreateSurface();
         s->FreeSurface();
         s->FreeSurface();
         EXPECT_EQ(mesh->CountSurfaces(), 0);
       }},
      {"brush",
       [] {
         auto b = TBrush::CreateBrush(10, 20, 30);
         b->FreeBrush();
         b->FreeBrush();
         EXPECT_EQ(b->exists(), 0);
       }},
      {"texture",
       [&png] {
         auto t = TTexture::LoadAnimTexture(png, 1, 0, 0, 0, 1);
         ASSERT_EQ(Texture::tex_list.size(), 1u);
         t->FreeTexture();
         t->FreeTexture();
         EXPECT_EQ(Texture::tex_list.size(), 0u);
         EXPECT_EQ(TTexture::tex_list().Count(), 0u);
       }},
      {"action",
       [] {
         auto cube = TMesh::CreateCube();
         auto a = TAction::CreateObject(api_ActionMoveBy(cube->Receiver(), 1, 0, 0, 1));
         EXPECT_EQ(TAction::action_list().Count(), 1u);
         a->FreeAction();
         a->FreeAction();
         EXPECT_EQ(TAction::action_list().Count(), 0u);
         TGlobal::UpdateWorld();  // the engine ends it now
         EXPECT_EQ(Action::action_list.size(), 0);
       }},
  };
  for (const auto& [name, run] : cases) {
    SCOPED_TRACE(name);
    run();
  }
}

TEST_F(WrapperFreeTest, AFreedParentEndsItsHeldChildsWrapper) {
  auto parent = TPivot::CreatePivot();
  auto child = TMesh::CreateCube(parent);
  auto child_surface = *child->surf_list().begin();
  auto child_brush = child->brush;
  const Entity* address = child->instance;
  parent->FreeEntity();
  ExpectEnded(child, address);
  EXPECT_THROW(child_surface->vert_coords(), framework::NullObjectError);
  EXPECT_THROW(child_surface->no_verts(), framework::NullObjectError);
  EXPECT_EQ(child_brush->exists(), 0);
  EXPECT_EQ(TEntity::entity_list().Count(), 0u);
  EXPECT_EQ(TGlobal::root_ent()->child_list().Count(), 0u);
  EXPECT_EQ(Classes().surf_map.size(), 0u);
  // The root's wrapper and its own matrices and brush are all that is left.
  EXPECT_EQ(Entities(), 1u);
  EXPECT_EQ(Classes().matrix_map.size(), 3u);
  EXPECT_EQ(Classes().brush_map.size(), 1u);
}

TEST_F(WrapperFreeTest, ABoneChainEndsWithItsMeshAndIsFreedOnce) {
  auto mesh = TMesh::CreateMesh();
  auto b1 = mesh->CreateBone(mesh);
  auto b2 = mesh->CreateBone(b1);
  auto b3 = mesh->CreateBone(b2);
  // A second wrapper of the mesh mirrors its bones, as a loaded mesh's would.
  auto again = TMesh::CreateObject(mesh->instance);
  ASSERT_EQ(again->bones().Count(), 3u);
  auto keys = b3->keys;
  auto bone_matrix = b3->mat2;
  again->FreeEntity();
  for (const auto& b : {b1, b2, b3}) EXPECT_EQ(b->exists(), 0);
  EXPECT_EQ(keys->Lives(), false);
  EXPECT_THROW(keys->frames(), framework::NullObjectError);
  EXPECT_THROW(bone_matrix->grid(), framework::NullObjectError);
  EXPECT_EQ(Classes().animkeys_map.size(), 0u);
  EXPECT_EQ(Entity::entity_list.size(), 0);
}

TEST_F(WrapperFreeTest, AStoppedAnimationAndAPickModeLeaveTheirMirrors) {
  auto cube = TMesh::CreateCube();
  cube->Animate(0);
  cube->anim_update() = 0;  // as the world update leaves a stopped animation
  cube->EntityPickMode(1);
  ASSERT_EQ(TEntity::animate_list().Count(), 1u);
  ASSERT_EQ(TPick::ent_list().Count(), 1u);
  cube->FreeEntity();
  EXPECT_EQ(TEntity::animate_list().Count(), 0u);
  EXPECT_EQ(TPick::ent_list().Count(), 0u);
  EXPECT_EQ(TEntity::animate_list_id(), 0);
  EXPECT_EQ(TPick::ent_list_id(), 0);
}

TEST_F(WrapperFreeTest, TheRootIsNeverFreed) {
  auto root = TGlobal::root_ent();
  TPivot::CreatePivot();
  root->FreeEntity();
  EXPECT_EQ(root->exists(), 1);
  EXPECT_EQ(root->child_list().Count(), 1u);
  EXPECT_EQ(Entity::entity_list.size(), 1);
}

TEST_F(WrapperFreeTest, AnActionTheEngineEndedCountsAsFreed) {
  auto cube = TMesh::CreateCube();
  Action* first = api_ActionMoveTo(cube->Receiver(), 0, 0, 0, 1);  // already there: ends
  auto a = TAction::CreateObject(first);
  TGlobal::UpdateWorld();
  TGlobal::UpdateWorld();
  EXPECT_EQ(a->exists(), 0);
  EXPECT_THROW(a->act(), framework::NullObjectError);
  EXPECT_EQ(TAction::GetInstance(a), nullptr);
  a->FreeAction();  // nothing
  // A later action, wherever it lies, is not the ended one's.
  Action* later = api_ActionMoveBy(cube->Receiver(), 1, 0, 0, 1);
  EXPECT_EQ(TAction::GetObject(later), nullptr);
  EXPECT_EQ(TAction::GetObject(first), nullptr);
}

TEST_F(WrapperFreeTest, ClearWorldEmptiesEveryEntityMirrorAndTheQueue) {
  auto light = TLight::CreateLight();
  auto camera = TCamera::CreateCamera();
  auto mesh = TMesh::CreateCube();
  mesh->EntityPickMode(1);
  mesh->Animate();
  // An entity whose child has no wrapper waits in the queue.
  auto parent = TPivot::CreatePivot();
  api_CreatePivot(parent->Receiver());
  TPivot::CreateObject(parent->Receiver());
  ASSERT_EQ(TEntity::child_list_queue().Count(), 1u);
  ASSERT_EQ(TLight::light_list().Count(), 1u);
  TGlobal::ClearWorld(1, 0, 0);
  EXPECT_EQ(TLight::light_list().Count(), 0u);
  EXPECT_EQ(TLight::light_list_id(), 0);
  EXPECT_EQ(TCamera::cam_list().Count(), 0u);
  EXPECT_EQ(TEntity::entity_list().Count(), 0u);
  EXPECT_EQ(TEntity::animate_list().Count(), 0u);
  EXPECT_EQ(TPick::ent_list().Count(), 0u);
  EXPECT_EQ(TEntity::child_list_queue().Count(), 0u);
  EXPECT_EQ(TGlobal::root_ent()->child_list().Count(), 0u);
  EXPECT_EQ(light->exists(), 0);
  EXPECT_EQ(TGlobal::camera_in_use(), nullptr);
  EXPECT_EQ(Entities(), 1u);  // the root's
  // A later light at the same place is not the old wrapper's.
  Entity* again = api_CreateLight(1, nullptr);
  EXPECT_EQ(TEntity::GetObject(again), nullptr);
}

TEST_F(WrapperFreeTest, ClearWorldEndsTheWrappersOfTheListedTextures) {
  ASSERT_TRUE(testsupport::WriteGreyPng(OutputPath("listed.png"), 4, 4));
  auto listed = TTexture::LoadAnimTexture(OutputPath("listed.png"), 1, 0, 0, 0, 1);
  auto made = TTexture::CreateTexture(4, 4);
  EXPECT_EQ(TTexture::tex_list().Count(), 1u);  // a made texture is not in the engine's list
  TGlobal::ClearWorld(0, 0, 1);
  EXPECT_EQ(listed->exists(), 0);
  EXPECT_EQ(made->exists(), 1);
  EXPECT_EQ(TTexture::tex_list().Count(), 0u);
  EXPECT_EQ(TTexture::tex_list_id(), 0);
  made->FreeTexture();
}

TEST_F(WrapperFreeTest, FreeBrushFreesOnlyAFreeStandingBrushAndForgetsItsTextures) {
  auto cube = TMesh::CreateCube();
  cube->brush->FreeBrush();  // the record inside the entity: nothing
  EXPECT_EQ(cube->brush->exists(), 1);
  EXPECT_FLOAT_EQ(cube->brush->red(), 1);
  auto surface_brush = (*cube->surf_list().begin())->brush;
  surface_brush->FreeBrush();
  EXPECT_EQ(surface_brush->exists(), 1);

  auto texture = TTexture::CreateTexture(2, 2);
  auto brush = TBrush::CreateBrush();
  brush->BrushTexture(texture);
  ASSERT_EQ(brush->tex[0], texture);
  brush->FreeBrush();
  Texture* t = TTexture::GetInstance(texture);
  EXPECT_EQ(TTexture::GetObject(t), nullptr);
  EXPECT_EQ(texture->exists(), 1);  // forgotten, not freed
  auto again = TTexture::GetOrMake(t);
  EXPECT_NE(again, texture);
  again->FreeTexture();
  EXPECT_EQ(texture->exists(), 0);  // the forgotten one ends with the texture
}

TEST_F(WrapperFreeTest, FreeSurfaceTakesItsAnimatedPartnerAlong) {
  auto mesh = TMesh::CreateMesh();
  auto s = mesh->CreateSurface();
  s->AddVertex(0, 0, 0);
  Mesh* m = dynamic_cast<Mesh*>(mesh->instance);
  m->anim_surf_list.push_back(m->surf_list.front()->Copy());
  mesh->CopyList(mesh->anim_surf_list());
  auto partner = *mesh->anim_surf_list().begin();
  partner->FreeSurface();  // the engine frees no partner on its own
  EXPECT_TRUE(partner->Lives());
  s->FreeSurface();
  EXPECT_FALSE(partner->Lives());
  EXPECT_EQ(mesh->anim_surf_list().Count(), 0u);
  EXPECT_EQ(mesh->surf_list().Count(), 0u);
  EXPECT_EQ(Classes().surf_map.size(), 0u);
}

// The wrapper of the newest particle of emitter, made after a few world updates.
std::shared_ptr<TPivot> WrapANewParticle(const std::shared_ptr<TParticleEmitter>& emitter) {
  auto* engine = dynamic_cast<ParticleEmitter*>(emitter->instance);
  for (int i = 0; i < 10 && engine->particles.empty(); ++i) TGlobal::UpdateWorld();
  if (engine->particles.empty()) return nullptr;
  return TPivot::CreateObject(engine->particles.back().ent.get());
}

TEST_F(WrapperFreeTest, ParticlesTheEngineFreesTakeTheirWrappersAlong) {
  auto templ = TPivot::CreatePivot();
  auto emitter = TParticleEmitter::CreateParticleEmitter(templ);
  emitter->EmitterParticleLife(2);
  auto particle = WrapANewParticle(emitter);
  ASSERT_NE(particle, nullptr);
  auto matrix = particle->mat;
  // Its life runs out in the world update, which frees it.
  for (int i = 0; i < 5 && particle->exists(); ++i) TGlobal::UpdateWorld();
  EXPECT_EQ(particle->exists(), 0);
  EXPECT_THROW(particle->px(), framework::NullObjectError);
  EXPECT_THROW(matrix->grid(), framework::NullObjectError);
  // Freeing the emitter frees its live particles, and ends their wrappers first.
  emitter->EmitterParticleLife(1000);
  auto lasting = WrapANewParticle(emitter);
  ASSERT_NE(lasting, nullptr);
  emitter->FreeEntity();
  EXPECT_EQ(lasting->exists(), 0);
  EXPECT_THROW(lasting->px(), framework::NullObjectError);
}

TEST_F(WrapperFreeTest, CopyBonesListTakesNoBoneAnotherMeshLists) {
  auto owner = TMesh::CreateMesh();
  auto other = TMesh::CreateMesh();
  owner->CreateBone(other);  // listed by owner, hanging below other
  TMesh::CopyBonesList(other);
  EXPECT_EQ(dynamic_cast<Mesh*>(other->instance)->bones.size(), 0u);
  other->FreeEntity();  // frees the bone: owner's slot empties, nothing names it any more
  EXPECT_EQ(dynamic_cast<Mesh*>(owner->instance)->bones[0], nullptr);
}

TEST_F(WrapperFreeTest, AKeysCopyBelongsToItsWrapper) {
  auto mesh = TMesh::CreateMesh();
  auto bone = mesh->CreateBone();
  ASSERT_NE(bone->keys, nullptr);
  auto copy = bone->keys->Copy();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->frames(), bone->keys->frames());
  std::weak_ptr<TAnimationKeys> weak = copy;
  TAnimationKeys::FreeObject(copy->instance);
  copy.reset();  // the copy goes with it; the leak checker would see it otherwise
  EXPECT_TRUE(weak.expired());
}

}  // namespace
