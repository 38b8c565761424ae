/*
 * Checks the mirror lists, which shadow engine lists (children, entities, picks, animation,
 * actions, surfaces, bones, textures, shadows) with lists of wrappers, each kept with its own
 * integer cursor. A parent whose children are not all wrapped waits in child_list_queue, and its
 * child_list is filled in engine order once its last child gets a wrapper. Other tests check that
 * CopyList, CopyList_, AddList_ and EntityPickMode keep their cursors, that a surface or bone
 * another mesh lists is refused, and that the animate and texture mirrors hold only what the
 * engine listed. A seeded random run of 600 mixed operations then checks, after every step, that
 * each map and mirror holds only live wrappers, has no duplicates, and lists only what the engine
 * lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "api/wrapper_fixture.h"
#include "engine/core/camera.h"
#include "engine/core/entity.h"
#include "engine/core/light.h"
#include "engine/core/mesh.h"
#include "engine/effects/shadow_object.h"
#include "engine/loading/action.h"
#include "engine/spatial/pick.h"
#include "engine/spatial/terrain.h"

namespace {

using namespace api;

class WrapperMirrorTest : public apitest::WrapperTest {};

// Maps each wrapper in a mirror to its engine address, in list order, so a mirror can be compared
// to engine pointers or engine order.
template <class T>
std::vector<const void*> Addresses(const framework::List<T>& list) {
  std::vector<const void*> out;
  for (const auto& w : list) out.push_back(w->Address());
  return out;
}

TEST_F(WrapperMirrorTest, AParentWaitsInTheQueueUntilAllItsChildrenHaveWrappers) {
  // The api_ calls make engine objects without wrappers, so none of the three has one yet.
  Entity* parent = api_CreatePivot(nullptr);
  Entity* first = api_CreatePivot(parent);
  Entity* second = api_CreateCube(parent);
  auto p = TPivot::CreateObject(parent);
  // While any child is unwrapped the parent's mirror stays empty and the parent waits in the queue
  // instead.
  EXPECT_EQ(p->child_list().Count(), 0u);
  EXPECT_EQ(Addresses(TEntity::child_list_queue()), std::vector<const void*>{parent});
  TMesh::CreateObject(second);
  // The first child still has no wrapper, so the parent stays queued with an empty list.
  EXPECT_EQ(p->child_list().Count(), 0u);
  EXPECT_EQ(TEntity::child_list_queue().Count(), 1u);
  TPivot::CreateObject(first);
  // Wrapping the last child fills the list in the engine's child order, not wrapping order: second
  // was wrapped before first.
  EXPECT_EQ(Addresses(p->child_list()), (std::vector<const void*>{first, second}));
  EXPECT_EQ(p->child_list_id(), 2);  // the refill ends at the child count
  EXPECT_EQ(TEntity::child_list_queue().Count(), 0u);
}

TEST_F(WrapperMirrorTest, ALoadedModelQueuesItsMeshUntilItsChildrenAreWrapped) {
  auto model = TMesh::LoadAnimMesh(std::string(SCENE3D_MODELS_DIR) + "/chunked/character.cmf");
  ASSERT_NE(model, nullptr);
  Entity* m = model->instance;
  // The loop wraps only the children that the mesh's bone list left unwrapped.
  ASSERT_GT(m->CountChildren(), 0);
  // Bones got their wrappers with the mesh's bone list; anything else waits.
  for (Entity* child : m->child_list) {
    if (!TEntity::GetObject(child)) TMesh::CreateObject(child);
  }
  // Rebuilds the mirror from the engine's child list now that every child has a wrapper.
  model->CopyList(model->child_list());
  std::vector<const void*> engine_order;
  for (Entity* child : m->child_list) engine_order.push_back(child);
  EXPECT_EQ(Addresses(model->child_list()), engine_order);
  const std::vector<const void*> queued = Addresses(TEntity::child_list_queue());
  // With all its children wrapped, the mesh no longer waits in the queue.
  EXPECT_EQ(std::count(queued.begin(), queued.end(), m), 0);
}

TEST_F(WrapperMirrorTest, CopyListPickModeAndAddListKeepTheirCursors) {
  // TGlobal.CopyList on action_list leaves it unchanged.
  auto cube = TMesh::CreateCube();
  // Receiver() gives the engine object that the api_ calls take, and the new action is wrapped and
  // listed in action_list.
  auto action = TAction::CreateObject(api_ActionMoveBy(cube->Receiver(), 1, 0, 0, 1));
  // An unusual cursor value shows whether CopyList touches the cursor as well as the list.
  TAction::action_list_id() = 7;
  TGlobal::CopyList(TAction::action_list());
  EXPECT_EQ(TAction::action_list().Count(), 1u);
  EXPECT_EQ(TAction::action_list_id(), 7);

  // TCamera.CopyList_ on entity_list rebuilds it; on a foreign list it only clears it.
  TEntity::entity_list().Clear();
  TCamera::CopyList_(TEntity::entity_list());
  // The rebuild refills the mirror from the engine's entity list and gives back the cube's
  // wrapper.
  EXPECT_EQ(Addresses(TEntity::entity_list()), std::vector<const void*>{cube->instance});
  framework::List<TEntity> foreign;
  foreign.Append(cube);
  TCamera::CopyList_(foreign);
  // A list other than entity_list is emptied and not refilled.
  EXPECT_EQ(foreign.Count(), 0u);

  // Pick mode 1 twice: listed once, the cursor advanced twice; 0 for an unlisted entity keeps
  // the cursor.
  const int32_t cursor = TPick::ent_list_id();
  cube->EntityPickMode(1);
  cube->EntityPickMode(1);
  EXPECT_EQ(TPick::ent_list().Count(), 1u);
  EXPECT_EQ(TPick::ent_list_id(), cursor + 2);
  auto other = TMesh::CreateCube();
  other->EntityPickMode(0);
  EXPECT_EQ(TPick::ent_list_id(), cursor + 2);
  cube->EntityPickMode(0);
  EXPECT_EQ(TPick::ent_list().Count(), 0u);
  // Removing a listed entity takes it off the mirror and moves the cursor back by one.
  EXPECT_EQ(TPick::ent_list_id(), cursor + 1);

  // AddList_ when the newest entity has no wrapper: nothing appended, the cursor moves on.
  api_CreatePivot(nullptr);
  const size_t listed = TEntity::entity_list().Count();
  // The cursor points at the newest engine entity, the unwrapped pivot, so AddList_ finds no
  // wrapper there; it then moves from size minus 1 to size.
  TEntity::entity_list_id() = Entity::entity_list.size() - 1;
  TEntity::AddList_(TEntity::entity_list());
  EXPECT_EQ(TEntity::entity_list().Count(), listed);
  EXPECT_EQ(TEntity::entity_list_id(), Entity::entity_list.size());
}

TEST_F(WrapperMirrorTest, PushedSurfacesAndBonesAreMirrored) {
  auto mesh = TMesh::CreateMesh();
  auto donor = TMesh::CreateCube();
  auto copy = (*donor->surf_list().begin())->Copy();
  // Pushing the copy onto anim_surf_list also adds it to the engine mesh, so no_surfs reads 1.
  mesh->ListPushBack(mesh->anim_surf_list(), copy);
  EXPECT_EQ(mesh->no_surfs(), 1);
  EXPECT_EQ(Addresses(mesh->anim_surf_list()), std::vector<const void*>{copy->instance});
  // The mesh owns it now: it lives as long as the mesh does, and ends with it.
  copy.reset();
  ASSERT_EQ(mesh->anim_surf_list().Count(), 1u);
  auto partner = *mesh->anim_surf_list().begin();
  // The listed wrapper is still the 24-vertex cube surface, although the test dropped its own
  // handle.
  EXPECT_EQ(partner->CountVertices(), 24);
  // A surface some mesh lists is refused.
  mesh->ListPushBack(mesh->surf_list(), *donor->surf_list().begin());
  EXPECT_EQ(mesh->no_surfs(), 1);
  // A refused push changes neither the engine count nor the mirror.
  EXPECT_EQ(mesh->surf_list().Count(), 0u);
  mesh->FreeEntity();
  // Freeing the mesh ends the surfaces it owns, so the wrapper kept here no longer lives.
  EXPECT_FALSE(partner->Lives());

  auto skinned = TMesh::CreateMesh();
  auto bone = TBone::CreateBone(donor);
  skinned->ListPushBack(skinned->bones(), bone);  // listed by the donor already: refused
  EXPECT_EQ(skinned->bones().Count(), 0u);
}

TEST_F(WrapperMirrorTest, AnimateListsOnceAndOnlyWhatTheEngineListed) {
  auto cube = TMesh::CreateCube();
  cube->Animate(1, 1, 5);  // no sequence 5: the engine does nothing
  EXPECT_EQ(TEntity::animate_list().Count(), 0u);
  cube->Animate();
  cube->Animate();
  // Two plain Animate calls list the cube only once, and the cursor stands at 1, after that one
  // entry.
  EXPECT_EQ(Addresses(TEntity::animate_list()), std::vector<const void*>{cube->instance});
  EXPECT_EQ(TEntity::animate_list_id(), 1);
}

TEST_F(WrapperMirrorTest, MadeAndCopiedTexturesStayOutOfTheTextureMirror) {
  auto made = TTexture::CreateTexture(4, 4);
  auto copy = made->Copy();
  // Neither CreateTexture nor Copy enters tex_list, and Copy gives a separate wrapper.
  EXPECT_EQ(TTexture::tex_list().Count(), 0u);
  EXPECT_NE(copy, made);
  copy->FreeTexture();
  made->FreeTexture();
}

// The invariants every map and mirror keeps, whatever happened.
void ExpectMirrorsSound() {
  ClassState& c = Classes();
  std::set<const void*> seen_entities;
  // Each entity wrapper must live and list each child at most once; mesh wrappers also need live
  // surfaces and bones.
  c.ent_map.ForEach([&](const std::shared_ptr<TObject>& w) {
    EXPECT_TRUE(w->Lives());
    auto e = std::static_pointer_cast<TEntity>(w);
    std::set<const void*> children;
    for (const auto& child : e->child_list()) {
      EXPECT_TRUE(child->Lives());
      EXPECT_TRUE(children.insert(child->Address()).second) << "a child listed twice";
    }
    if (auto mesh = std::dynamic_pointer_cast<TMesh>(e)) {
      for (const auto& s : mesh->surf_list()) EXPECT_TRUE(s->Lives());
      for (const auto& b : mesh->bones()) EXPECT_TRUE(b->Lives());
    }
  });
  // The remaining families only need live wrappers.
  for (auto* family : {&c.surf_map, &c.brush_map, &c.matrix_map, &c.animkeys_map, &c.tex_map}) {
    family->ForEach([](const std::shared_ptr<TObject>& w) { EXPECT_TRUE(w->Lives()); });
  }
  // Checks one mirror: each wrapper lives, each address appears at most once, and in_engine
  // confirms that the engine lists that object too.
  auto check = [](const auto& list, auto in_engine) {
    std::set<const void*> addresses;
    for (const auto& w : list) {
      EXPECT_TRUE(w->Lives());
      EXPECT_TRUE(addresses.insert(w->Address()).second) << "an object listed twice";
      EXPECT_TRUE(in_engine(w->instance));
    }
  };
  check(TEntity::entity_list(), [](Entity* e) { return e->InEntityList(); });
  check(TEntity::animate_list(), [](Entity* e) { return e->InAnimateList(); });
  check(TPick::ent_list(), [](Entity* e) { return e->InPickList(); });
  check(TCamera::cam_list(), [](Entity* e) { return dynamic_cast<Camera*>(e)->InCamList(); });
  check(TLight::light_list(), [](Entity* e) {
    // A light is checked by counting: it must appear exactly once in the engine's light list.
    return std::count(Light::light_list.begin(), Light::light_list.end(), e) == 1;
  });
  check(TTerrain::terrain_list(),
        [](Entity* e) { return dynamic_cast<Terrain*>(e)->InTerrainList(); });
  check(TShadowObject::shadow_list(), [](ShadowObject* s) { return s->Listed(); });
  c.shad_map.ForEach([](const std::shared_ptr<TObject>& w) { EXPECT_TRUE(w->Lives()); });
  // Queued parents need not be in any engine list; they only have to live.
  check(TEntity::child_list_queue(), [](Entity*) { return true; });
  for (const auto& q : TEntity::child_list_queue()) EXPECT_TRUE(q->Lives());
}

TEST_F(WrapperMirrorTest, ARandomRunKeepsEveryMapAndMirrorSound) {
  // A fixed seed makes the run repeatable, so a failure at a given step recurs.
  std::mt19937 random(20240613);
  // pick(n) gives an int in [0, n-1], so pick(2) acts as a coin toss.
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  std::vector<std::shared_ptr<TEntity>> held;
  std::vector<std::shared_ptr<TShadowObject>> shadows;
  // Gives a random held wrapper, or the null wrapper when none are held, which the create calls
  // accept as no parent, as case 0 shows.
  auto any = [&]() -> std::shared_ptr<TEntity> {
    return held.empty() ? nullptr : held[static_cast<size_t>(pick(static_cast<int>(held.size())))];
  };
  const std::string model = std::string(SCENE3D_MODELS_DIR) + "/chunked/character.cmf";
  for (int step = 0; step < 600; ++step) {
    // Twelve operations; loading and clearing are gated by further draws so they run seldom,
    // loading about once in 20 of its turns.
    switch (pick(12)) {
      case 0: held.push_back(TPivot::CreatePivot(pick(2) ? any() : nullptr)); break;
      case 1: held.push_back(TMesh::CreateCube(pick(2) ? any() : nullptr)); break;
      case 2:
        held.push_back(pick(2) ? std::static_pointer_cast<TEntity>(TCamera::CreateCamera(any()))
                               : TLight::CreateLight(1, any()));
        break;
      case 3:
        if (pick(20) == 0) held.push_back(TMesh::LoadAnimMesh(model, any()));
        break;
      case 4:
        if (auto e = any()) held.push_back(e->CopyEntity(pick(2) ? any() : nullptr));
        break;
      case 5:
        // Reparents to a random wrapper or to none; the second argument is a coin toss.
        if (auto e = any()) e->EntityParent(any(), pick(2));
        break;
      case 6:
        if (auto e = any()) e->EntityPickMode(pick(3));
        break;
      case 7:
        if (auto e = any()) e->Animate(pick(3));
        break;
      case 8:
        if (auto e = any()) e->FreeEntity();
        break;
      case 9:
        if (pick(40) == 0) TGlobal::ClearWorld(1, 0, pick(2));
        break;
      case 10:
        if (pick(4) == 0) {
          held.push_back(TTerrain::CreateTerrain(8, any()));
        } else if (auto mesh = std::dynamic_pointer_cast<TMesh>(any())) {
          // Shadows are held apart so that case 11 frees them newest first.
          shadows.push_back(TShadowObject::CreateShadow(mesh));
        }
        break;
      case 11:
        if (!shadows.empty()) {
          shadows.back()->FreeShadow();
          shadows.pop_back();
        }
        break;
    }
    // Drops null results and wrappers whose entity has ended, whether freed directly, with a
    // parent, or by ClearWorld, so later steps act only on live objects.
    std::erase(held, nullptr);
    std::erase_if(held, [](const auto& e) { return !e->Lives(); });
    ExpectMirrorsSound();
    // Stops at the first broken step and names it, since later checks would only repeat the
    // failure.
    if (HasFailure()) FAIL() << "after step " << step;
  }
}

}  // namespace
