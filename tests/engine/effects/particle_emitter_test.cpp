// Particle emitters: when they emit, where particles go, how long they live, and what a
// freed template, particle or emitter leaves behind.
#include "engine/effects/particle_emitter.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/core/engine_rand.h"
#include "engine/core/global.h"
#include "engine/core/pivot.h"

namespace {

// A shown pivot to copy; particles of it are pivots too.
Pivot* Template() {
  Pivot* t = Pivot::CreatePivot();
  t->HideEntity();
  return t;
}

// The updates (counted from 1) after which the emitter had more particles than before.
std::vector<int> EmissionUpdates(ParticleEmitter* e, int updates) {
  std::vector<int> at;
  for (int u = 1; u <= updates; ++u) {
    const size_t before = e->particles.size();
    e->Update();
    if (e->particles.size() > before) at.push_back(u);
  }
  return at;
}

TEST(EngineRandTest, IsTheCStandardsGeneratorOfRange0To32767) {
  EngineSeedRand(1);
  const int want[] = {16838, 5758, 10113, 17515, 31051};
  for (int w : want) EXPECT_EQ(EngineRand(), w);
  EngineSeedRand(12345);
  for (int i = 0; i < 10000; ++i) {
    const int r = EngineRand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, kEngineRandMax);
  }
  EngineSeedRand(1);
  EXPECT_EQ(EngineRand(), 16838) << "seeding restarts the sequence";
}

TEST(ParticleEmitterTest, CreationDefaultsAndLists) {
  Pivot* t = Template();
  ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(t);
  EXPECT_EQ(e->class_name, "Emitter");
  EXPECT_EQ(e->GetParent(), Global::root_ent);
  EXPECT_EQ(e->template_entity.get(), t);
  EXPECT_EQ(e->counter, 0);
  EXPECT_EQ(e->rate, 1);
  EXPECT_EQ(e->particle_life, 0);
  EXPECT_EQ(e->variance, 0);
  EXPECT_EQ(e->particle_speed, 1);
  EXPECT_EQ(e->particle_function, nullptr);
  EXPECT_EQ(ParticleEmitter::emitter_list.back(), e);
  EXPECT_EQ(Entity::entity_list.back(), e);
  e->FreeEntity();
  EXPECT_TRUE(ParticleEmitter::emitter_list.empty());
}

TEST(ParticleEmitterTest, RateIsTheTruncatedReciprocalAndNoneForZeroOrLess) {
  struct Case {
    float r;
    int rate;
  };
  // 0.1f lies just above 0.1, so its reciprocal truncates to 9.
  const Case cases[] = {{1, 1}, {0.25f, 4},   {0.3f, 3},     {0.1f, 9},
                        {3, 0}, {0, INT_MAX}, {-2, INT_MAX}, {1e-12f, INT_MAX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(Template());
    e->EmitterRate(c.r);
    EXPECT_EQ(e->rate, c.rate);
  }
}

TEST(ParticleEmitterTest, EmitsWhenTheCounterPassesTheRate) {
  struct Case {
    float r;  // 0: left at the default
    std::vector<int> updates;
  };
  const Case cases[] = {
      {0, {2, 4, 6, 8, 10}},
      {0.25f, {5, 10}},
      {2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},  // rate 0: every update
      {-1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(Template());
    if (c.r != 0) e->EmitterRate(c.r);
    e->EmitterParticleLife(100);
    EXPECT_EQ(EmissionUpdates(e, 10), c.updates);
  }
}

TEST(ParticleEmitterTest, WithoutVarianceAParticleFliesAlongTheEmittersTurnedZAxis) {
  Pivot* t = Template();
  t->PositionEntity(50, 50, 50);
  ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(t);
  e->PositionEntity(1, 2, 3);
  e->RotateEntity(0, 90, 0);
  e->EmitterRate(2);
  e->EmitterParticleSpeed(2);
  e->EmitterVector(0, -0.5f, 0);
  e->EmitterParticleLife(10);
  // Where the emitter's z axis points in the world, scaled by the speed.
  Entity::TFormVector(0, 0, 2, e, nullptr);
  const float v0[3] = {Entity::TFormedX(), Entity::TFormedY(), Entity::TFormedZ()};
  ASSERT_GT(std::abs(v0[0]), 1.9f) << "the turn makes x the way out";

  e->Update();
  ASSERT_EQ(e->particles.size(), 1u);
  Entity* p = e->particles[0].ent.get();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->hide, 0) << "shown though its template is hidden";
  // Moved once in the update that made it: from the emitter by v0 + vector.
  float want[3] = {1 + v0[0], 2 + v0[1] - 0.5f, 3 + v0[2]};
  for (int step = 2; step <= 4; ++step) {
    SCOPED_TRACE(step);
    EXPECT_NEAR(p->px, want[0], 1e-4f);
    EXPECT_NEAR(p->py, want[1], 1e-4f);
    EXPECT_NEAR(p->pz, want[2], 1e-4f);
    EXPECT_NEAR(p->mat.grid[3][0], want[0], 1e-4f);
    EXPECT_NEAR(p->mat.grid[3][1], want[1], 1e-4f);
    EXPECT_NEAR(p->mat.grid[3][2], -want[2], 1e-4f);
    e->Update();
    want[0] += v0[0];
    want[1] += v0[1] - 0.5f * static_cast<float>(step);
    want[2] += v0[2];
  }
  for (const Particle& q : e->particles) {
    EXPECT_NEAR(q.vel_x, v0[0], 1e-4f) << "every particle starts alike";
  }
}

TEST(ParticleEmitterTest, VarianceSpreadsEachAxisOverItsRange) {
  ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(Template());
  e->EmitterRate(2);
  e->EmitterParticleLife(1000);
  e->EmitterParticleSpeed(5);
  e->EmitterVariance(2);
  EngineSeedRand(1);
  e->Update();
  ASSERT_EQ(e->particles.size(), 1u);
  // The first three draws of the sequence, for x, y and z in this order.
  const Particle& first = e->particles[0];
  EXPECT_FLOAT_EQ(first.vel_x, 16838.0f * 2 / 32767 - 1);
  EXPECT_FLOAT_EQ(first.vel_y, 5758.0f * 2 / 32767 - 1);
  EXPECT_FLOAT_EQ(first.vel_z, 5.0f - 1 + 10113.0f * 2 / 32767);

  for (int i = 0; i < 300; ++i) e->Update();
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  for (const Particle& p : e->particles) {
    const float v[3] = {p.vel_x, p.vel_y, p.vel_z};
    for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], v[a]), hi[a] = std::max(hi[a], v[a]);
  }
  const float centre[3] = {0, 0, 5};
  for (int a = 0; a < 3; ++a) {
    SCOPED_TRACE(a);
    EXPECT_GE(lo[a], centre[a] - 1);
    EXPECT_LE(hi[a], centre[a] + 1);
    EXPECT_LT(lo[a], centre[a] - 0.8f) << "the whole range is reached";
    EXPECT_GT(hi[a], centre[a] + 0.8f);
  }
}

TEST(ParticleEmitterTest, ATinyVarianceDrawsNothing) {
  ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(Template());
  e->EmitterRate(2);
  e->EmitterParticleLife(5);
  e->EmitterVariance(1e-10f);
  EngineSeedRand(7);
  e->Update();
  const int next = EngineRand();
  EngineSeedRand(7);
  EXPECT_EQ(next, EngineRand()) << "no draw was taken";
  ASSERT_EQ(e->particles.size(), 1u);
  EXPECT_EQ(e->particles[0].vel_x, 0);
  EXPECT_EQ(e->particles[0].vel_z, 1);
}

// The lives seen by the particle function, in order.
std::vector<int> seen_lives;
void NoteLife(Entity* /*particle*/, int life) { seen_lives.push_back(life); }

TEST(ParticleEmitterTest, AParticleLivesItsLifeInUpdatesAndIsFreedAfter) {
  for (int life : {0, 1, 3}) {
    SCOPED_TRACE(life);
    ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(Template());
    e->EmitterRate(0.125f);  // the first emission at update 9, the next at 18
    e->EmitterParticleLife(life);
    e->EmitterParticleFunction(NoteLife);
    seen_lives.clear();
    for (int u = 1; u <= 8; ++u) e->Update();
    const int entities = Entity::entity_list.size();
    int alive_after = 0;
    for (int u = 9; u <= 16; ++u) {
      e->Update();
      if (!e->particles.empty()) ++alive_after;
    }
    EXPECT_EQ(alive_after, life);
    EXPECT_EQ(Entity::entity_list.size(), entities) << "the particle entity was freed";
    std::vector<int> want;
    for (int l = life; l > 0; --l) want.push_back(l);
    EXPECT_EQ(seen_lives, want) << "life 0 is freed before any call";
    e->FreeEntity();
  }
}

TEST(ParticleEmitterTest, AHiddenEmitterAgesItsParticlesAndEmitsOnceShown) {
  ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(Template());
  e->EmitterParticleLife(2);
  e->EmitterParticleSpeed(1);
  EXPECT_EQ(EmissionUpdates(e, 2), std::vector<int>{2});
  Entity* first = e->particles[0].ent.get();
  const float z = first->pz;
  e->HideEntity();
  e->Update();  // update 3: moved, life 0
  EXPECT_FLOAT_EQ(first->pz, z + 1);
  e->Update();  // update 4: freed; the counter passes the rate unseen
  e->Update();
  EXPECT_TRUE(e->particles.empty());
  EXPECT_EQ(e->counter, 3);
  e->ShowEntity();
  EXPECT_EQ(EmissionUpdates(e, 1), std::vector<int>{1}) << "at once when shown";

  // Hidden through a parent too.
  Pivot* parent = Pivot::CreatePivot();
  ParticleEmitter* below = ParticleEmitter::CreateParticleEmitter(Template(), parent);
  parent->HideEntity();
  EXPECT_TRUE(EmissionUpdates(below, 4).empty());
}

TEST(ParticleEmitterTest, CopiesTakeTheSettingsButNotTheParticles) {
  Pivot* t = Template();
  ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(t);
  e->EmitterRate(0.5f);
  e->EmitterParticleLife(7);
  e->EmitterVector(1, 2, 3);
  e->EmitterVariance(0.5f);
  e->EmitterParticleSpeed(4);
  e->EmitterParticleFunction(NoteLife);
  for (int u = 0; u < 3; ++u) e->Update();
  ASSERT_FALSE(e->particles.empty());
  ParticleEmitter* c = e->CopyEntity();
  EXPECT_EQ(c->GetParent(), Global::root_ent);
  EXPECT_EQ(c->class_name, "Emitter");
  EXPECT_EQ(c->template_entity.get(), t);
  EXPECT_EQ(c->rate, 2);
  EXPECT_EQ(c->particle_life, 7);
  EXPECT_EQ(c->vector_z, 3);
  EXPECT_EQ(c->variance, 0.5f);
  EXPECT_EQ(c->particle_speed, 4);
  EXPECT_EQ(c->particle_function, &NoteLife);
  EXPECT_EQ(c->counter, 0);
  EXPECT_TRUE(c->particles.empty());
  EXPECT_EQ(ParticleEmitter::emitter_list.back(), c);
}

TEST(ParticleEmitterTest, TheWorldUpdateRunsEveryEmitter) {
  ParticleEmitter* a = ParticleEmitter::CreateParticleEmitter(Template());
  ParticleEmitter* b = ParticleEmitter::CreateParticleEmitter(Template());
  for (ParticleEmitter* e : {a, b}) e->EmitterParticleLife(10);
  Global::UpdateWorld();
  Global::UpdateWorld();
  EXPECT_EQ(a->particles.size(), 1u);
  EXPECT_EQ(b->particles.size(), 1u);
}

// The world update asks each emitter whether it is hidden within one pass; a particle function
// that hides or shows an ancestor of the emitters after it is seen by them in the same update.
Entity* toggled = nullptr;
void ToggleHidden(Entity* /*particle*/, int /*life*/) {
  if (toggled->hide == 1) {
    toggled->ShowEntity();
  } else {
    toggled->HideEntity();
  }
}

TEST(ParticleEmitterTest, EmittersAfterAParticleFunctionSeeWhatItHidOrShowed) {
  for (const bool starts_hidden : {false, true}) {
    SCOPED_TRACE(starts_hidden ? "shown by the function" : "hidden by the function");
    Pivot* group = Pivot::CreatePivot();
    Pivot* middle = Pivot::CreatePivot(group);
    toggled = group;
    // Emitters asked before the function runs answer for middle and the group on the way:
    // shown through the first emitter's own chain, or hidden through one made before it.
    ParticleEmitter* early = ParticleEmitter::CreateParticleEmitter(Template(), middle);
    ParticleEmitter* first = ParticleEmitter::CreateParticleEmitter(
        Template(), starts_hidden ? nullptr : static_cast<Entity*>(middle));
    std::vector<ParticleEmitter*> after;
    for (int i = 0; i < 3; ++i) {
      after.push_back(ParticleEmitter::CreateParticleEmitter(Template(), middle));
    }
    for (ParticleEmitter* e : after) e->EmitterParticleLife(5);
    early->EmitterParticleLife(5);
    first->EmitterParticleLife(5);
    first->EmitterParticleFunction(ToggleHidden);
    if (starts_hidden) group->HideEntity();
    Global::UpdateWorld();  // the counters pass the rate at the second update
    Global::UpdateWorld();
    ASSERT_EQ(first->particles.size(), 1u);
    EXPECT_EQ(group->hide == 1, !starts_hidden);
    EXPECT_EQ(early->particles.size(), starts_hidden ? 0u : 1u) << "asked before the function";
    for (ParticleEmitter* e : after) EXPECT_EQ(e->particles.size(), starts_hidden ? 1u : 0u);
    group->FreeEntity();
    if (starts_hidden) first->FreeEntity();
  }
}

TEST(ParticleEmitterTest, AnEmitterInsideItsOwnTemplateIsLeftOutOfItsParticles) {
  // Hung below the template itself, or one entity further down; something hangs below the
  // emitter too. Were the emitter copied into each particle, every copy would emit as well
  // and the emitters would double at each update.
  for (const bool deeper : {false, true}) {
    SCOPED_TRACE(deeper);
    Pivot* holder = Pivot::CreatePivot();
    Entity* under = deeper ? Pivot::CreatePivot(holder) : holder;
    ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(holder, under);
    Pivot::CreatePivot(e);
    e->EmitterRate(2);  // an emission at every update
    e->EmitterParticleLife(100);
    constexpr int kUpdates = 12;
    for (int u = 0; u < kUpdates; ++u) Global::UpdateWorld();
    EXPECT_EQ(ParticleEmitter::emitter_list.size(), 1);
    ASSERT_EQ(e->particles.size(), static_cast<size_t>(kUpdates));
    for (const Particle& p : e->particles) {
      EXPECT_EQ(p.ent.get()->CountAllChildren(0), deeper ? 1 : 0) << "the holder's copy";
    }
    // A copy the application asks for is whole.
    Entity* copy = holder->CopyEntity();
    EXPECT_EQ(ParticleEmitter::emitter_list.size(), 2);
    copy->FreeEntity();
    holder->FreeEntity();
  }
}

// What a particle function does to the world while its emitter walks its particles.
ParticleEmitter* victim = nullptr;
void FreeVictim(Entity* /*particle*/, int /*life*/) {
  if (victim) victim->FreeEntity();
  victim = nullptr;
}
void FreeParticle(Entity* particle, int /*life*/) { particle->FreeEntity(); }

TEST(ParticleEmitterTest, FreedTemplatesParticlesAndEmittersLeaveNothingBehind) {
  // A freed template stops the emission; the live particles go on ageing.
  Pivot* t = Template();
  ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(t);
  e->EmitterParticleLife(3);
  EmissionUpdates(e, 2);
  t->FreeEntity();
  EXPECT_TRUE(EmissionUpdates(e, 6).empty());
  EXPECT_TRUE(e->particles.empty());

  // A particle freed elsewhere leaves the list at the next update.
  ParticleEmitter* f = ParticleEmitter::CreateParticleEmitter(Template());
  f->EmitterParticleLife(50);
  EmissionUpdates(f, 4);
  ASSERT_EQ(f->particles.size(), 2u);
  f->particles[0].ent.get()->FreeEntity();
  f->Update();
  EXPECT_EQ(f->particles.size(), 1u);

  // ... also when the particle function frees it.
  f->EmitterParticleFunction(FreeParticle);
  f->Update();
  EXPECT_TRUE(f->particles.empty());

  // Freeing an emitter frees its particles.
  const int entities = Entity::entity_list.size();
  ParticleEmitter* g = ParticleEmitter::CreateParticleEmitter(Template());
  g->EmitterParticleLife(50);
  EmissionUpdates(g, 6);
  EXPECT_EQ(Entity::entity_list.size(), entities + 2 + 3);
  g->FreeEntity();
  EXPECT_EQ(Entity::entity_list.size(), entities + 1) << "only its template stays";

  // An emitter freed by a particle function, its own or another's.
  for (bool own : {true, false}) {
    SCOPED_TRACE(own);
    ParticleEmitter* runner = ParticleEmitter::CreateParticleEmitter(Template());
    runner->EmitterParticleLife(50);
    EmissionUpdates(runner, 4);
    victim = own ? runner : ParticleEmitter::CreateParticleEmitter(Template());
    runner->EmitterParticleFunction(FreeVictim);
    Global::UpdateWorld();
    if (!own) runner->FreeEntity();
  }

  // An emitter hanging below one of its own particles goes with that particle.
  ParticleEmitter* h = ParticleEmitter::CreateParticleEmitter(Template());
  h->EmitterParticleLife(50);
  EmissionUpdates(h, 4);
  h->EntityParent(h->particles[1].ent.get());
  h->FreeEntity();
  ParticleEmitter* k = ParticleEmitter::CreateParticleEmitter(Template());
  k->EmitterParticleLife(1);
  EmissionUpdates(k, 2);
  k->EntityParent(k->particles[0].ent.get());
  k->Update();  // frees the particle, and with it the emitter
  EXPECT_FALSE(ParticleEmitter::emitter_list.contains(k));
  Global::UpdateWorld();
}

}  // namespace
