// Actions, shadows and stencils that have ended while the caller still holds their address:
// the engine deletes a finished action in its world update, and a freed shadow or stencil
// may be freed again. Every entry given one does nothing.
#include <gtest/gtest.h>

#include <functional>

#include "api/api_fixture.h"
#include "api/flat.h"
#include "api/glue.h"
#include "engine/core/pivot.h"
#include "engine/effects/shadow_object.h"
#include "engine/effects/stencil.h"
#include "engine/loading/action.h"

namespace {

using FlatEndedObjectsGlTest = apitest::ApiGlTest;

// A move-to action on a pivot already at its goal: it finishes at the first update and is
// deleted at the second.
Action* EndedMoveTo(Entity* e) {
  Action* a = api_ActionMoveTo(e, 0, 0, 0, 1);
  api_UpdateWorld(1);
  api_UpdateWorld(1);
  return a;
}

// A tracking action whose target has been freed: deleted at the next update.
Action* EndedTrack(Entity* e, bool by_distance) {
  Entity* target = api_CreatePivot(nullptr);
  Action* a = by_distance ? api_ActionTrackByDistance(e, target, 5, 1)
                          : api_ActionTrackByPoint(e, target, 0, 0, 5, 1);
  api_FreeEntity(target);
  api_UpdateWorld(1);
  return a;
}

struct EndedActionCase {
  const char* name;
  std::function<Action*(Entity*)> end;
  // What is asked of the ended action; running is an action that still runs.
  std::function<void(Action* ended, Action* running)> use;
};

TEST_F(FlatEndedObjectsGlTest, EntriesGivenAnActionTheEngineEndedDoNothing) {
  const auto by_point = [](Entity* e) { return EndedTrack(e, false); };
  const auto by_distance = [](Entity* e) { return EndedTrack(e, true); };
  const auto free_it = [](Action* ended, Action*) { api_FreeAction(ended); };
  const auto append_to_it = [](Action* ended, Action* running) {
    api_AppendAction(ended, running);
  };
  const auto append_it = [](Action* ended, Action* running) { api_AppendAction(running, ended); };
  const EndedActionCase cases[] = {
      {"move-to at its goal, freed", EndedMoveTo, free_it},
      {"move-to at its goal, appended to", EndedMoveTo, append_to_it},
      {"move-to at its goal, appended", EndedMoveTo, append_it},
      {"track by point without target, freed", by_point, free_it},
      {"track by point without target, appended to", by_point, append_to_it},
      {"track by distance without target, freed", by_distance, free_it},
      {"track by distance without target, appended", by_distance, append_it},
  };
  for (const EndedActionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Entity* e = api_CreatePivot(nullptr);
    Action* ended = c.end(e);
    ASSERT_FALSE(ActionRef::Find(ended));
    Entity* mover = api_CreatePivot(nullptr);
    Action* running = api_ActionMoveBy(mover, 0, 0, 10, 1);
    c.use(ended, running);
    // The running action is left as it was: still in the world's list, still moving.
    api_UpdateWorld(1);
    EXPECT_TRUE(running->Running());
    EXPECT_FLOAT_EQ(api_EntityZ(mover, 1), 1);
    api_FreeAction(running);
    api_UpdateWorld(1);
    EXPECT_FALSE(ActionRef::Find(running));
    EXPECT_TRUE(Action::action_list.empty());
  }
}

TEST_F(FlatEndedObjectsGlTest, EntriesGivenAFreedStencilDoNothing) {
  const struct {
    const char* name;
    std::function<void(Stencil*, Entity* mesh)> use;
  } cases[] = {
      {"StencilClsColor", [](Stencil* s, Entity*) { api_StencilClsColor(s, 255, 0, 0); }},
      {"StencilClsMode", [](Stencil* s, Entity*) { api_StencilClsMode(s, 0, 0); }},
      {"StencilAlpha", [](Stencil* s, Entity*) { api_StencilAlpha(s, 0.5f); }},
      {"StencilMode", [](Stencil* s, Entity*) { api_StencilMode(s, 2, 0); }},
      {"StencilMesh", [](Stencil* s, Entity* mesh) { api_StencilMesh(s, mesh, 1); }},
      {"UseStencil", [](Stencil* s, Entity*) { api_UseStencil(s); }},
      {"FreeStencil", [](Stencil* s, Entity*) { api_FreeStencil(s); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Stencil* stencil = api_CreateStencil();
    api_FreeStencil(stencil);
    Entity* mesh = api_CreateCube(nullptr);
    c.use(stencil, mesh);
    EXPECT_EQ(api_CountChildren(Global::root_ent), 1) << "the mesh stays in the scene tree";
    EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
    api_FreeEntity(mesh);
  }
}

TEST_F(FlatEndedObjectsGlTest, EntriesGivenAFreedShadowDoNothing) {
  const struct {
    const char* name;
    std::function<void(ShadowObject*)> use;
  } cases[] = {
      {"FreeShadow", api_FreeShadow},
      {"Init", glue_TShadowObject_Init},
      {"InitShadow", glue_TShadowObject_InitShadow},
      {"UpdateAnim", glue_TShadowObject_UpdateAnim},
      {"UpdateCaster", glue_TShadowObject_UpdateCaster},
      {"fields",
       [](ShadowObject* s) {
         EXPECT_EQ(fields_ShadowObject_Mesh(s, 2), nullptr);
         EXPECT_EQ(fields_ShadowObject_Int(s, 3), nullptr);
         EXPECT_EQ(fields_ShadowObject_Byte(s, 7), nullptr);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Entity* caster = api_CreateCube(nullptr);
    ShadowObject* kept = api_CreateShadow(caster, 0);
    ShadowObject* freed = api_CreateShadow(caster, 0);
    api_FreeShadow(freed);
    c.use(freed);
    ASSERT_EQ(ShadowObject::shadow_list.size(), 1);
    EXPECT_EQ(ShadowObject::shadow_list.front(), kept);
    api_FreeShadow(kept);
    api_FreeEntity(caster);
  }
}

TEST_F(FlatEndedObjectsGlTest, TheActionFieldOfAnEndedActionIsNull) {
  Action* a = EndedMoveTo(api_CreatePivot(nullptr));
  EXPECT_EQ(fields_Action_Int(a, 2), nullptr);
}

}  // namespace
