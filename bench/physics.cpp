// Boxes falling on a ground box, 300 steps of 1/30 s: through the kit layer, and through Bullet
// directly doing the same work (two parts of 1/60 s per step, the demo's gravity, matrices copied
// out).
#include <array>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "bench/raw_bullet.h"
#include "physics/newton.h"

namespace {

constexpr int kSteps = 300;
constexpr float kStep = 1.0f / 30.0f;
// Each 1/30 s step is split into this many Bullet steps of 1/60 s in BulletScene; the kit scene
// takes each step whole.
constexpr int kPartsPerStep = 2;
// Both scenes apply this downward pull by hand as a force of kGravity times mass. The Bullet
// world's own gravity is set to zero, so this force is its only pull.
constexpr float kGravity = 0.987f;

using Matrix = std::array<float, 16>;

// Edge-1 boxes in layers of 20 x 20 above the ground, slightly turned and shifted.
std::vector<Matrix> Placements(int count) {
  // The fixed seed gives both scenes, and every run, the same placements for the same count.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
  std::vector<Matrix> placements;
  for (int i = 0; i < count; ++i) {
    const float angle = jitter(random);
    const float c = std::cos(angle), s = std::sin(angle);
    // The matrix is column-major, the layout setFromOpenGLMatrix reads: a turn about z by angle,
    // with the position in elements 12 to 14.
    Matrix m = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Columns are 2 apart, so i = 0 sits near x = -19 and i = 19 near x = 19, each nudged by up to
    // 0.3.
    m[12] = -19.0f + 2.0f * float(i % 20) + jitter(random);
    // Each 400 boxes start a new layer 2 higher: i = 400 is at y = -6, and 5000 boxes reach y =
    // 16.
    m[13] = -8.0f + 2.0f * float(i / 400);
    m[14] = -19.0f + 2.0f * float((i / 20) % 20) + jitter(random);
    placements.push_back(m);
  }
  return placements;
}

// This is the force callback of each falling box: a weight of kGravity times its mass along -y.
void Gravity(NewtonBody* body, float, int) {
  float mass, ixx, iyy, izz;
  NewtonBodyGetMassMatrix(body, &mass, &ixx, &iyy, &izz);
  const float force[4] = {0, -kGravity * mass, 0, 1};
  NewtonBodySetForce(body, force);
}

// The transform callback writes the body's matrix into the Matrix its user data points at, which
// is copies_[i] set in the constructor.
void CopyMatrix(NewtonBody* body, const float* matrix, int) {
  auto* target = static_cast<Matrix*>(NewtonBodyGetUserData(body));
  std::copy(matrix, matrix + 16, target->begin());
}

class KitScene {
 public:
  // copies_ is sized here and never resized, so the pointers handed to bodies as user data stay
  // valid.
  explicit KitScene(int count) : world_(NewtonCreate()), copies_(std::size_t(count)) {
    const Matrix ground = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -10, 0, 1};
    NewtonCollision* slab = NewtonCreateBox(world_, 100, 1, 100, 0, nullptr);
    NewtonBody* body = NewtonCreateDynamicBody(world_, slab, ground.data());
    // Mass 0 leaves the ground slab static.
    NewtonBodySetMassProperties(body, 0, slab);
    NewtonDestroyCollision(slab);
    const std::vector<Matrix> placements = Placements(count);
    NewtonCollision* box = NewtonCreateBox(world_, 1, 1, 1, 0, nullptr);
    for (std::size_t i = 0; i < placements.size(); ++i) {
      NewtonBody* cube = NewtonCreateDynamicBody(world_, box, placements[i].data());
      NewtonBodySetMassProperties(cube, 1, box);
      NewtonBodySetUserData(cube, &copies_[i]);
      NewtonBodySetForceAndTorqueCallback(cube, Gravity);
      NewtonBodySetTransformCallback(cube, CopyMatrix);
    }
    NewtonDestroyCollision(box);
  }
  // The bodies are not freed one by one; only the world is destroyed.
  ~KitScene() { NewtonDestroy(world_); }

  void Step() { NewtonUpdate(world_, kStep); }

 private:
  NewtonWorld* world_;
  std::vector<Matrix> copies_;
};

class BulletScene {
 public:
  explicit BulletScene(int count)
      : dispatcher_(&configuration_),
        world_(&dispatcher_, &broadphase_, &solver_, &configuration_),
        ground_shape_(btVector3(50, 0.5f, 50)),
        box_shape_(btVector3(0.5f, 0.5f, 0.5f)),
        copies_(std::size_t(count)) {
    // Gravity is applied instead as a force in Step, once per part.
    world_.setGravity(btVector3(0, 0, 0));
    world_.getSolverInfo().m_numIterations = 10;
    world_.getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
    box_shape_.setMargin(0.04f);
    Add(ground_shape_, 0, btTransform(btQuaternion::getIdentity(), btVector3(0, -10, 0)));
    btVector3 inertia;
    box_shape_.calculateLocalInertia(1, inertia);
    for (const Matrix& m : Placements(count)) {
      btTransform transform;
      // This reads the same column-major placements the kit scene uses.
      transform.setFromOpenGLMatrix(m.data());
      Add(box_shape_, 1, transform);
    }
  }
  // bodies_ is destroyed before world_ because it is declared after it, so each body is taken out
  // of the world here first.
  ~BulletScene() {
    for (auto& body : bodies_) {
      world_.removeRigidBody(body.get());
    }
  }

  // The user index marks each body that took a force in either part; only marked bodies copy out
  // their matrix. This mirrors the kit, where a resting body gets no transform callback.
  void Step() {
    for (auto& body : bodies_) {
      body->setUserIndex(0);
    }
    for (int part = 0; part < kPartsPerStep; ++part) {
      for (auto& body : bodies_) {
        if (body->getInvMass() > 0 && body->isActive()) {
          body->setUserIndex(1);
          // 1 / getInvMass() is the mass. Each stepSimulation clears applied forces, so the force
          // has to be set again before every part.
          body->applyCentralForce(btVector3(0, -kGravity / body->getInvMass(), 0));
        }
      }
      const btScalar part_step = kStep / kPartsPerStep;
      // With maxSubSteps 0, Bullet takes a single step of exactly part_step.
      world_.stepSimulation(part_step, 0, part_step);
    }
    // bodies_[0] is the ground, so box i has its matrix in copies_[i - 1].
    for (std::size_t i = 1; i < bodies_.size(); ++i) {
      if (bodies_[i]->getUserIndex() != 0) {
        bodies_[i]->getWorldTransform().getOpenGLMatrix(copies_[i - 1].data());
      }
    }
  }

 private:
  // bodies_ owns each body, and the world keeps only the raw pointer.
  void Add(btCollisionShape& shape, btScalar mass, const btTransform& transform) {
    bodies_.push_back(
        std::make_unique<btRigidBody>(benchsupport::KitBodyInfo(shape, mass, transform)));
    world_.addRigidBody(bodies_.back().get());
  }

  // The declaration order matters: the dispatcher and world are built from these members, so these
  // must be initialised first.
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  btBoxShape ground_shape_;
  btBoxShape box_shape_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<Matrix> copies_;
};

template <typename Scene>
void FallingBoxes(benchmark::State& state) {
  const int count = int(state.range(0));
  for (auto _ : state) {
    // Building and destroying the scene are left out of the timed region; only the 300 steps
    // count.
    state.PauseTiming();
    auto scene = std::make_unique<Scene>(count);
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) {
      scene->Step();
    }
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  // A rate inverted gives seconds per step: the total timed seconds divided by kSteps times the
  // iterations.
  state.counters["per_step"] =
      benchmark::Counter(double(kSteps) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_KitLayer(benchmark::State& state) { FallingBoxes<KitScene>(state); }
void BM_BareBullet(benchmark::State& state) { FallingBoxes<BulletScene>(state); }

// The kit steps on its own thread: wall-clock time is the measure.
BENCHMARK(BM_KitLayer)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// It uses the same box counts and wall-clock timing as BM_KitLayer, so the two rows compare
// directly.
BENCHMARK(BM_BareBullet)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
