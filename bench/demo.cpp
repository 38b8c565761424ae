// The demo's frames against a raw loop doing the same work: 600 frames of the demo scene from
// one seed (100 cubes falling onto the slab and coming to rest), unpaced, at 1024 x 768 and at
// 64 x 64, with and without stencil shadows. The raw loop takes the same boxes (size, place,
// turn, colour) and steps them in bare Bullet with the same force, parts and settings as the
// kit; it draws each cube with one call, the text with glBitmap and, with shadows, builds the
// silhouette volumes on the CPU, counts them in two stencil passes and darkens with one quad.
// Each iteration runs both, one after the other, in the same context.
// Counters: demo_fps, raw_fps, ratio (raw fps over demo fps: how much longer a demo frame is),
// and both loops' split per frame in milliseconds (physics, render, overlay).
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api/class_state.h"
#include "api/wrappers.h"
#include "bench/raw_bullet.h"
#include "bench_support.h"
#include "demo/cube_demo.h"
#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/render/gl_state.h"
#include "framework/font_8x16.h"

namespace {

using Clock = std::chrono::steady_clock;
using Matrix = std::array<float, 16>;

constexpr int kFrames = 600;
constexpr int kWindowWidth = 1024, kWindowHeight = 768;
constexpr float kStep = 1.0f / 30.0f;
constexpr int kPartsPerStep = 2;  // the kit's parts at its lowest frame rate of 60
constexpr float kGravity = 0.987f;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A hidden window of the configuration's size, with the API's graphics set up on it and its
// context current: the shared bench window for 1024 x 768, one more for 64 x 64, so that the
// text lands where it does in a window of that size.
bool UseWindow(int width, int height) {
  if (!benchsupport::OpenContext(kWindowWidth, kWindowHeight, kWindowWidth, kWindowHeight)) {
    return false;
  }
  static std::map<std::pair<int, int>, GLFWwindow*> windows = [] {
    cubedemo::StartDemoModules();
    api::ResetClasses();
    api::TGlobal::Graphics3D(kWindowWidth, kWindowHeight, 0, 0, 60, -1, 1);
    return std::map<std::pair<int, int>, GLFWwindow*>{
        {{kWindowWidth, kWindowHeight}, glfwGetCurrentContext()}};
  }();
  GLFWwindow*& window = windows[{width, height}];
  if (window) {
    glfwMakeContextCurrent(window);
    gl_state::ForgetAll();
    return true;
  }
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_STENCIL_BITS, 8);
  window = glfwCreateWindow(width, height, "bench", nullptr, nullptr);
  if (!window) return false;
  glfwMakeContextCurrent(window);
  gl_state::ForgetAll();
  api::ResetClasses();
  api::TGlobal::Graphics3D(width, height, 0, 0, 60, -1, 1);
  return true;
}

// What the raw loop starts from: the demo scene's boxes as the seed made them, and its view.
struct Boxes {
  std::vector<Matrix> placements;  // kit matrices: the GL layout
  std::vector<float> sizes;        // half edges, and masses
  std::vector<std::array<float, 3>> colours;
  Matrix view{};
};

Matrix MatrixOf(const std::shared_ptr<api::TEntity>& e) {
  Matrix m;
  std::copy_n(&e->instance->mat.grid[0][0], 16, m.begin());
  return m;
}

Boxes BoxesOf(const cubedemo::DemoState& state) {
  Boxes boxes;
  for (const auto& cube : state.cubes) {
    boxes.placements.push_back(MatrixOf(cube->mesh));
    boxes.sizes.push_back(cube->mass);
    const Brush& b = cube->mesh->instance->brush;
    boxes.colours.push_back({b.red, b.green, b.blue});
  }
  // The view is the inverse of the camera's matrix, which is a translation alone.
  const Matrix camera = MatrixOf(state.camera);
  boxes.view = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -camera[12], -camera[13], -camera[14], 1};
  return boxes;
}

// Bare Bullet with the kit's settings: no gravity of its own, ten solver iterations, two
// friction directions, friction 0.7, damping 0.1, sleeping below 0.1, margins of at most 0.04
// and 15% of the smallest edge.
class RawPhysics {
 public:
  explicit RawPhysics(const Boxes& boxes)
      : dispatcher_(&configuration_),
        world_(&dispatcher_, &broadphase_, &solver_, &configuration_),
        matrices_(boxes.placements) {
    world_.setGravity(btVector3(0, 0, 0));
    world_.getSolverInfo().m_numIterations = 10;
    world_.getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
    Matrix ground = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -10, 0, 1};
    Add(btVector3(50, 0.5f, 50), 0, ground);
    for (size_t i = 0; i < boxes.sizes.size(); ++i) {
      const float s = boxes.sizes[i];
      Add(btVector3(s, s, s), s, boxes.placements[i]);
    }
  }
  ~RawPhysics() {
    for (auto& body : bodies_) world_.removeRigidBody(body.get());
  }

  void Step() {
    for (auto& body : bodies_) body->setUserIndex(0);
    for (int part = 0; part < kPartsPerStep; ++part) {
      for (auto& body : bodies_) {
        if (body->getInvMass() > 0 && body->isActive()) {
          body->setUserIndex(1);
          body->clearForces();
          body->applyCentralForce(btVector3(0, -kGravity / body->getInvMass(), 0));
        }
      }
      const btScalar part_step = kStep / kPartsPerStep;
      world_.stepSimulation(part_step, 0, part_step);
    }
    for (size_t i = 1; i < bodies_.size(); ++i) {
      if (bodies_[i]->getUserIndex() != 0) {
        bodies_[i]->getWorldTransform().getOpenGLMatrix(matrices_[i - 1].data());
      }
    }
  }
  const std::vector<Matrix>& matrices() const { return matrices_; }

 private:
  void Add(const btVector3& half, btScalar mass, const Matrix& m) {
    auto shape = std::make_unique<btBoxShape>(half);
    shape->setMargin(std::min(btScalar(0.04), btScalar(0.15) * 2 * half[half.minAxis()]));
    btTransform start;
    start.setFromOpenGLMatrix(m.data());
    bodies_.push_back(
        std::make_unique<btRigidBody>(benchsupport::KitBodyInfo(*shape, mass, start)));
    world_.addRigidBody(bodies_.back().get());
    shapes_.push_back(std::move(shape));
  }

  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  std::vector<std::unique_ptr<btBoxShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<Matrix> matrices_;
};

// The unit cube, -1..1, as six quads with their normals.
struct CubeArrays {
  std::array<std::array<float, 3>, 8> corners;
  std::array<std::array<int, 4>, 6> faces;  // counter-clockwise from outside
  std::array<std::array<float, 3>, 6> normals;
  std::vector<float> vertices, vertex_normals;

  CubeArrays() {
    for (int i = 0; i < 8; ++i) {
      corners[i] = {i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f};
    }
    faces = {{{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}}};
    normals = {{{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}}};
    for (int f = 0; f < 6; ++f) {
      for (int c : faces[f]) {
        vertices.insert(vertices.end(), corners[c].begin(), corners[c].end());
        vertex_normals.insert(vertex_normals.end(), normals[f].begin(), normals[f].end());
      }
    }
  }
};

const CubeArrays& Cube() {
  static const CubeArrays cube;
  return cube;
}

using Point = std::array<float, 3>;

Point Transform(const Matrix& m, const Point& p, float scale) {
  Point out;
  for (int j = 0; j < 3; ++j) {
    out[j] = scale * (p[0] * m[j] + p[1] * m[4 + j] + p[2] * m[8 + j]) + m[12 + j];
  }
  return out;
}

Point Rotate(const Matrix& m, const Point& p) {
  Point out;
  for (int j = 0; j < 3; ++j) out[j] = p[0] * m[j] + p[1] * m[4 + j] + p[2] * m[8 + j];
  return out;
}

// Shadow volumes of boxes lit from one direction, in world space: the lit faces as the near
// cap, the same faces pushed away as the far cap, and the silhouette edges as quads.
class Volumes {
 public:
  void Build(const std::vector<Matrix>& matrices, const std::vector<float>& sizes,
             const Point& to_light, float length) {
    points_.clear();
    for (size_t i = 0; i < matrices.size(); ++i) Add(matrices[i], sizes[i], to_light, length);
  }
  void Draw() const {
    glVertexPointer(3, GL_FLOAT, 0, points_.data());
    glDrawArrays(GL_QUADS, 0, GLsizei(points_.size() / 3));
  }

 private:
  void Add(const Matrix& m, float size, const Point& to_light, float length) {
    const CubeArrays& cube = Cube();
    std::array<bool, 6> lit;
    for (int f = 0; f < 6; ++f) {
      const Point n = Rotate(m, cube.normals[f]);
      lit[f] = n[0] * to_light[0] + n[1] * to_light[1] + n[2] * to_light[2] > 0;
    }
    std::array<Point, 8> near, far;
    for (int c = 0; c < 8; ++c) {
      near[c] = Transform(m, cube.corners[c], size);
      for (int j = 0; j < 3; ++j) far[c][j] = near[c][j] - length * to_light[j];
    }
    for (int f = 0; f < 6; ++f) {
      if (!lit[f]) continue;
      const auto& q = cube.faces[f];
      for (int k = 0; k < 4; ++k) Push(near[q[k]]);
      for (int k = 3; k >= 0; --k) Push(far[q[k]]);
      // An edge of a lit face is on the silhouette when the face across it is unlit.
      for (int k = 0; k < 4; ++k) {
        const int a = q[k], b = q[(k + 1) % 4];
        if (!lit[Across(f, a, b)]) {
          Push(near[b]);
          Push(near[a]);
          Push(far[a]);
          Push(far[b]);
        }
      }
    }
  }
  static int Across(int face, int a, int b) {
    const CubeArrays& cube = Cube();
    for (int f = 0; f < 6; ++f) {
      if (f == face) continue;
      const auto& q = cube.faces[f];
      if (std::count(q.begin(), q.end(), a) && std::count(q.begin(), q.end(), b)) return f;
    }
    return face;
  }
  void Push(const Point& p) { points_.insert(points_.end(), p.begin(), p.end()); }

  std::vector<float> points_;
};

// glBitmap wants rows from the bottom up.
const std::vector<std::array<GLubyte, 16>>& BitmapFont() {
  static const auto font = [] {
    std::vector<std::array<GLubyte, 16>> rows(framework::kLastGlyph + 1);
    for (int c = framework::kFirstGlyph; c <= framework::kLastGlyph; ++c) {
      const uint8_t* top_down = framework::GlyphRows(c);
      for (int r = 0; r < 16; ++r) rows[c][r] = top_down[15 - r];
    }
    return rows;
  }();
  return font;
}

void BitmapText(const std::string& text, int x, int y, int height) {
  // A window position stays valid off the viewport, as the framework's text does.
  glWindowPos2i(x, height - y - framework::kGlyphHeight);
  for (unsigned char c : text) {
    const GLubyte* rows = c >= framework::kFirstGlyph && c <= framework::kLastGlyph
                              ? BitmapFont()[c].data()
                              : BitmapFont()[' '].data();
    glBitmap(8, 16, 0, 0, 8, 0, rows);
  }
}

// A frame's parts, summed over the frames.
struct Times {
  Clock::duration physics{}, render{}, overlay{};
  Clock::duration total() const { return physics + render + overlay; }
  void Add(Clock::time_point t0, Clock::time_point t1, Clock::time_point t2, Clock::time_point t3) {
    physics += t1 - t0;
    render += t2 - t1;
    overlay += t3 - t2;
  }
};

class RawLoop {
 public:
  RawLoop(const Boxes& boxes, int width, int height, bool shadows)
      : boxes_(boxes), physics_(boxes), width_(width), height_(height), shadows_(shadows) {
    const Point light = {-1000, 1000, 500}, ground = {0, -10, 0};
    float length = 0;
    for (int j = 0; j < 3; ++j) {
      to_light_[j] = light[j] - ground[j];
      length += to_light_[j] * to_light_[j];
    }
    for (float& v : to_light_) v /= std::sqrt(length);
  }

  void Frame(Times& times) {
    const auto t0 = Clock::now();
    physics_.Step();
    const auto t1 = Clock::now();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    Scene();
    if (shadows_) Shadows();
    glFinish();
    const auto t2 = Clock::now();
    Text();
    glPopClientAttrib();
    glPopAttrib();
    glFinish();
    const auto t3 = Clock::now();
    times.Add(t0, t1, t2, t3);
  }

 private:
  void Scene() {
    glViewport(0, 0, width_, height_);
    glScissor(0, 0, width_, height_);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(32 / 255.0f, 64 / 255.0f, 128 / 255.0f, 1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = double(width_) / height_, ymax = 1.0 / aspect;
    glFrustum(-aspect * ymax, aspect * ymax, -ymax, ymax, 1, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(boxes_.view.data());
    const GLfloat ambient[4] = {1, 1, 1, 1},
                  direction[4] = {to_light_[0], to_light_[1], to_light_[2], 0};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_NORMALIZE);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, Cube().vertices.data());
    glNormalPointer(GL_FLOAT, 0, Cube().vertex_normals.data());
    const Matrix ground = {50, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 50, 0, 0, -10, 0, 1};
    Draw(ground, {0, 64 / 255.0f, 0});
    const auto& matrices = physics_.matrices();
    for (size_t i = 0; i < matrices.size(); ++i) {
      Matrix m = matrices[i];
      for (int k = 0; k < 12; ++k) m[k] *= boxes_.sizes[i];  // scaled rows, as ScaleMesh does
      Draw(m, boxes_.colours[i]);
    }
    glDisableClientState(GL_NORMAL_ARRAY);
  }
  static void Draw(const Matrix& m, const std::array<float, 3>& colour) {
    glPushMatrix();
    glMultMatrixf(m.data());
    glColor3f(colour[0], colour[1], colour[2]);
    glDrawArrays(GL_QUADS, 0, 24);
    glPopMatrix();
  }

  // Depth-fail counting, back faces up and front faces down, then one quad where the count
  // is off zero.
  void Shadows() {
    volumes_.Build(physics_.matrices(), boxes_.sizes, to_light_, 100);
    glDisable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    glCullFace(GL_FRONT);
    glStencilOp(GL_KEEP, GL_INCR_WRAP, GL_KEEP);
    volumes_.Draw();
    glCullFace(GL_BACK);
    glStencilOp(GL_KEEP, GL_DECR_WRAP, GL_KEEP);
    volumes_.Draw();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_NOTEQUAL, 0, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor4f(0, 0, 0, 0.5f);
    glRectf(-1, -1, 1, 1);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }

  void Text() const {
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width_, 0, height_, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const std::string lines[4] = {"Cursors to rotate", "A/Z to move; SHIFT to move faster",
                                  "+/- to add/remove 100 cubes",
                                  "Cubes: " + std::to_string(boxes_.sizes.size())};
    const int rows[4] = {20, 40, 60, 100};
    for (int i = 0; i < 4; ++i) {
      glColor3f(0, 0, 0);
      BitmapText(lines[i], 21, rows[i] + 1, height_);
      glColor3f(1, 1, 1);
      BitmapText(lines[i], 20, rows[i], height_);
    }
  }

  const Boxes& boxes_;
  RawPhysics physics_;
  int width_, height_;
  bool shadows_;
  Point to_light_;
  Volumes volumes_;
};

void DemoFrames(cubedemo::DemoState& state, Times& times) {
  for (int i = 0; i < kFrames; ++i) {
    const auto t0 = Clock::now();
    cubedemo::HandleKeys(state);
    cubedemo::StepPhysics(state);
    const auto t1 = Clock::now();
    cubedemo::RenderScene();
    glFinish();
    const auto t2 = Clock::now();
    cubedemo::DrawOverlay(state);
    glFinish();
    const auto t3 = Clock::now();
    times.Add(t0, t1, t2, t3);
  }
}

void BM_DemoFrames(benchmark::State& state) {
  const int width = int(state.range(0)), height = int(state.range(1));
  if (!UseWindow(width, height)) return state.SkipWithError("no GL context (is DISPLAY set?)");
  const bool shadows = state.range(2) != 0;
  Times demo, raw;
  int runs = 0;
  for (auto _ : state) {
    cubedemo::SceneOptions options;
    options.seed = 1;
    std::unique_ptr<cubedemo::DemoState> scene = cubedemo::SetUpScene(options);
    Global::Shadows_enabled = shadows ? 1 : 0;
    const Boxes boxes = BoxesOf(*scene);
    DemoFrames(*scene, demo);
    scene->world->Destroy();
    scene.reset();
    api::TGlobal::ClearWorld(1, 1, 1);
    gl_state::ForgetAll();

    RawLoop loop(boxes, width, height, shadows);
    for (int i = 0; i < kFrames; ++i) loop.Frame(raw);
    gl_state::ForgetAll();
    ++runs;
  }
  const double frames = double(kFrames) * runs;
  const double demo_fps = frames / Seconds(demo.total());
  const double raw_fps = frames / Seconds(raw.total());
  state.counters["demo_fps"] = demo_fps;
  state.counters["raw_fps"] = raw_fps;
  state.counters["ratio"] = raw_fps / demo_fps;
  const auto ms = [frames](Clock::duration d) { return 1000 * Seconds(d) / frames; };
  state.counters["physics_ms"] = ms(demo.physics);
  state.counters["render_ms"] = ms(demo.render);
  state.counters["overlay_ms"] = ms(demo.overlay);
  state.counters["raw_physics_ms"] = ms(raw.physics);
  state.counters["raw_render_ms"] = ms(raw.render);
  state.counters["raw_overlay_ms"] = ms(raw.overlay);
}

BENCHMARK(BM_DemoFrames)
    ->ArgNames({"width", "height", "shadows"})
    ->Args({1024, 768, 1})
    ->Args({1024, 768, 0})
    ->Args({64, 64, 1})
    ->Args({64, 64, 0})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
