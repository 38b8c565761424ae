// The camera pass: the drawing order, what the walk records and culls, several cameras,
// sprite batching and rendering a camera into a texture.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/core/light.h"
#include "engine/core/pivot.h"
#include "engine/core/render/sprite_batch.h"
#include "engine/core/subsystems.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

using testsupport::kNoError;

using CameraRenderGlTest = RenderGlTest;

TEST_F(CameraRenderGlTest, DrawOrderOfOpaqueBlendedAndOrderedMeshes) {
  std::vector<Mesh*> drawn;
  // Made (and so visited) in a mixed sequence.
  RecordingMesh* near_blend = RecordingMesh::Cube(&drawn);
  near_blend->PositionEntity(0, 0, 4);
  near_blend->EntityAlpha(0.5f);
  RecordingMesh* two = RecordingMesh::Cube(&drawn);
  two->EntityOrder(2);
  RecordingMesh* opaque_a = RecordingMesh::Cube(&drawn);
  RecordingMesh* minus_one = RecordingMesh::Cube(&drawn);
  minus_one->EntityOrder(-1);
  RecordingMesh* far_blend = RecordingMesh::Cube(&drawn);
  far_blend->PositionEntity(0, 0, 20);
  far_blend->EntityAlpha(0.5f);
  RecordingMesh* five = RecordingMesh::Cube(&drawn);
  five->EntityOrder(5);
  RecordingMesh* opaque_b = RecordingMesh::Cube(&drawn);
  RecordingMesh* minus_two = RecordingMesh::Cube(&drawn);
  minus_two->EntityOrder(-2);
  for (Mesh* m : {two, opaque_a, minus_one, five, opaque_b, minus_two}) m->PositionEntity(0, 0, 8);
  Frame();
  const std::vector<Mesh*> want = {five,      two,        opaque_b,  opaque_a,
                                   far_blend, near_blend, minus_one, minus_two};
  EXPECT_EQ(drawn, want);
  EXPECT_EQ(Camera::render_list.Meshes(), want) << "the list stays until the next pass";
  EXPECT_GT(far_blend->alpha_order, near_blend->alpha_order);
  EXPECT_EQ(opaque_a->alpha_order, 0.0f);
  EXPECT_EQ(TakeGlError(), kNoError);
}

TEST_F(CameraRenderGlTest, BlendedMeshOfOrderZeroPassesNearerBlendedOrderedMeshes) {
  // With no opaque mesh of order 0 in the list, the far blended mesh of order 0 goes in
  // front of the nearer blended mesh of order 1.
  std::vector<Mesh*> drawn;
  RecordingMesh* ordered = RecordingMesh::Cube(&drawn);
  ordered->PositionEntity(0, 0, 5);
  ordered->EntityOrder(1);
  ordered->EntityAlpha(0.5f);
  RecordingMesh* far_blend = RecordingMesh::Cube(&drawn);
  far_blend->PositionEntity(0, 0, 30);
  far_blend->EntityAlpha(0.5f);
  Frame();
  EXPECT_EQ(drawn, (std::vector<Mesh*>{far_blend, ordered}));
  // An opaque mesh of order 0 added before the blended one stops its scan.
  far_blend->FreeEntity();
  RecordingMesh* opaque = RecordingMesh::Cube(&drawn);
  opaque->PositionEntity(0, 0, 10);
  RecordingMesh* far2 = RecordingMesh::Cube(&drawn);
  far2->PositionEntity(0, 0, 30);
  far2->EntityAlpha(0.5f);
  drawn.clear();
  Frame();
  EXPECT_EQ(drawn, (std::vector<Mesh*>{ordered, opaque, far2}));
}

TEST_F(CameraRenderGlTest, WalkGoesDownAChainFarDeeperThanTheStack) {
  constexpr int kDeep = 100000;
  std::vector<Mesh*> drawn;
  Pivot* top = Pivot::CreatePivot();
  Entity* last = top;
  Entity* middle = nullptr;
  for (int i = 1; i < kDeep; ++i) {
    last = Pivot::CreatePivot(last);
    if (i == kDeep / 2) middle = last;
  }
  RecordingMesh* cube = RecordingMesh::Cube(&drawn, last);
  top->PositionEntity(0, 0, 8);
  Frame();
  EXPECT_EQ(drawn, (std::vector<Mesh*>{cube}));
  EXPECT_FLOAT_EQ(cube->old_z, 8);

  // Below a hidden entity halfway down nothing is visited: the cube keeps its last place.
  middle->HideEntity();
  top->PositionEntity(0, 0, 9);
  drawn.clear();
  Frame();
  EXPECT_TRUE(drawn.empty());
  EXPECT_FLOAT_EQ(middle->old_z, 9);
  EXPECT_FLOAT_EQ(cube->old_z, 8);
  EXPECT_EQ(TakeGlError(), kNoError);
}

TEST_F(CameraRenderGlTest, WalkRecordsPlacesAndSkipsWhatIsNotDrawn) {
  std::vector<Mesh*> drawn;
  Pivot* hidden_parent = Pivot::CreatePivot();
  RecordingMesh* below_hidden = RecordingMesh::Cube(&drawn, hidden_parent);
  RecordingMesh* hidden = RecordingMesh::Cube(&drawn);
  RecordingMesh* clear = RecordingMesh::Cube(&drawn);
  RecordingMesh* behind = RecordingMesh::Cube(&drawn);
  Mesh* empty = Mesh::CreateMesh();
  RecordingMesh* shown = RecordingMesh::Cube(&drawn);
  hidden_parent->PositionEntity(1, 2, 3);
  hidden->PositionEntity(4, 5, 6);
  clear->PositionEntity(0, 1, 7);
  behind->PositionEntity(0, 0, -10);
  empty->PositionEntity(7, 8, 9);
  shown->PositionEntity(0, 0, 5);
  hidden_parent->HideEntity();
  hidden->HideEntity();
  clear->EntityAlpha(0);
  Frame();
  EXPECT_EQ(drawn, std::vector<Mesh*>{shown});
  EXPECT_EQ(Camera::render_list.size(), 1);
  // Visited entities keep their place for the collisions, drawn or not.
  for (Entity* e :
       {static_cast<Entity*>(hidden_parent), static_cast<Entity*>(hidden),
        static_cast<Entity*>(clear), static_cast<Entity*>(empty), static_cast<Entity*>(behind)}) {
    EXPECT_EQ(e->old_x, e->EntityX(1));
    EXPECT_EQ(e->old_y, e->EntityY(1));
    EXPECT_EQ(e->old_z, e->EntityZ(1));
    EXPECT_EQ(e->old_mat.grid[3][2], e->mat.grid[3][2]);
  }
  // Nothing below a hidden entity is visited.
  EXPECT_EQ(below_hidden->old_x, 0.0f);
  EXPECT_EQ(below_hidden->old_z, 0.0f);
  EXPECT_NE(below_hidden->EntityZ(1), 0.0f);
  hidden_parent->ShowEntity();
  Frame();
  EXPECT_EQ(below_hidden->old_z, 3.0f);
  EXPECT_EQ(drawn.back(), below_hidden);
}

TEST_F(CameraRenderGlTest, TwoCamerasWithTheirViewportsAndOrder) {
  FlatCube(0, 0, 5, 255, 255, 255);
  camera_->CameraClsColor(255, 0, 0);
  camera_->EntityOrder(1);
  Camera* corner = Camera::CreateCamera();
  corner->CameraViewport(0, 0, 64, 64);  // bottom left
  corner->CameraClsColor(0, 255, 0);
  corner->PositionEntity(0, 0, -5);
  Frame();
  // The camera of higher order draws first; the corner camera draws over it.
  EXPECT_TRUE(ColourNear(PixelAt(100, 20), {255, 0, 0, 255}, 0));
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {255, 255, 255, 255}, 0)) << "the big camera's cube";
  EXPECT_TRUE(ColourNear(PixelAt(5, 123), {0, 255, 0, 255}, 0));
  EXPECT_TRUE(ColourNear(PixelAt(32, 96), {255, 255, 255, 255}, 0)) << "the corner's cube";
  EXPECT_EQ(Global::camera_in_use, corner);
  corner->EntityOrder(2);  // now it draws first and the full camera covers it
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(5, 123), {255, 0, 0, 255}, 0));
  EXPECT_EQ(Global::camera_in_use, camera_);
  EXPECT_EQ(TakeGlError(), kNoError);
}

TEST_F(CameraRenderGlTest, FrameWithEveryKindOfStateLeavesNoGlError) {
  Light::CreateLight(2)->PositionEntity(0, 3, 0);
  Mesh* lit = Mesh::CreateSphere(12);
  lit->PositionEntity(-2, 0, 6);
  lit->EntityShininess(0.5f);
  Mesh* textured = Mesh::CreateCube();
  textured->PositionEntity(2, 0, 6);
  textured->EntityTexture(Checker(16, 1 | 8 | 4 | 16 | 32));
  Mesh* blended = FlatCube(0, 1, 5, 0, 255, 255);
  blended->EntityAlpha(0.3f);
  blended->EntityFX(FX_FULL_BRIGHT | FX_VERTEX_COLOURS | FX_NO_FOG | FX_NO_CULLING);
  FlatCube(0, -1, 9, 255, 0, 255)->EntityOrder(3);
  camera_->CameraFogMode(1);
  Global::vbo_min_tris = 20;  // the cubes from client arrays, the sphere from buffers
  for (int frame = 0; frame < 2; ++frame) Frame();
  EXPECT_EQ(TakeGlError(), kNoError);
}

TEST_F(CameraRenderGlTest, SpritesOfOneKeyShareABatchDrawnByOneMesh) {
  std::vector<Mesh*> drawn;
  std::vector<int> batch_triangles, batch_fx;
  // Drawn after the batches: notes what the pass's batches hold at that time.
  RecordingMesh* probe = RecordingMesh::Cube(&drawn);
  probe->PositionEntity(0, 0, 50);
  probe->EntityOrder(-1);
  probe->on_render_ = [&] {
    for (const auto& b : SpriteBatch::sprite_batch_list) {
      batch_triangles.push_back(b->mesh->GetSurface(1)->no_tris);
      batch_fx.push_back(b->mesh->brush.fx);
    }
  };
  TestSprite* sprites[4];
  for (int i = 0; i < 4; ++i) {
    sprites[i] = TestSprite::Create();
    sprites[i]->render_mode = 2;
    sprites[i]->PositionEntity(-3.0f + 2.0f * static_cast<float>(i), 0, 8);
    sprites[i]->EntityColor(255, 255, 0);
  }
  sprites[3]->EntityBlend(3);
  Frame();
  EXPECT_EQ(batch_triangles, (std::vector<int>{6, 2}));
  EXPECT_EQ(batch_fx, (std::vector<int>{35, 35}));
  EXPECT_TRUE(SpriteBatch::sprite_batch_list.empty()) << "the batches end with the pass";
  EXPECT_EQ(drawn, std::vector<Mesh*>{probe}) << "batched sprites are not drawn themselves";
  for (const Mesh* m : Camera::render_list.Meshes()) EXPECT_EQ(m, probe);
  EXPECT_TRUE(ColourNear(PixelAt(40, 64), {255, 255, 0, 255}, 0));
  EXPECT_EQ(TakeGlError(), kNoError);
}

TEST_F(CameraRenderGlTest, SpriteTakesTheCameraOrientationAndItsHandle) {
  camera_->TurnEntity(0, 30, 0);
  TestSprite* sprite = TestSprite::Create();
  Entity::TFormPoint(0, 0, 6, camera_, nullptr);
  sprite->PositionEntity(Entity::TFormedX(), Entity::TFormedY(), Entity::TFormedZ());
  sprite->EntityColor(255, 0, 0);
  Frame();
  // Facing the camera, it is a square in the middle of the view.
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {255, 0, 0, 255}, 0));
  EXPECT_TRUE(ColourNear(PixelAt(55, 64), {255, 0, 0, 255}, 0));
  EXPECT_TRUE(ColourNear(PixelAt(73, 64), {255, 0, 0, 255}, 0));
  for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(sprite->mat.grid[2][j], camera_->mat.grid[2][j]);
  // Handle 1 on x: moved one unit against its own x axis, to the left.
  sprite->handle_x = 1;
  Frame();
  const float* t = sprite->mat_sp.grid[3];
  EXPECT_NEAR(t[0], sprite->mat.grid[3][0] - sprite->mat.grid[0][0], 1e-5f);
  EXPECT_NEAR(t[2], sprite->mat.grid[3][2] - sprite->mat.grid[0][2], 1e-5f);
  EXPECT_TRUE(ColourNear(PixelAt(60, 64), {255, 0, 0, 255}, 0));
  EXPECT_TRUE(ColourNear(PixelAt(76, 64), {0, 0, 0, 255}, 0));
}

TEST_F(CameraRenderGlTest, ParticleSpritesAreNotDrawnInABuildWithoutParticleBatches) {
  auto& batch_for = Subsystems::Table().particle_batch_for;
  const auto installed = batch_for;
  batch_for = nullptr;
  TestSprite* sprite = TestSprite::Create();
  sprite->render_mode = 3;
  sprite->PositionEntity(0, 0, 5);
  Frame();
  batch_for = installed;
  EXPECT_TRUE(Camera::render_list.empty());
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {0, 0, 0, 255}, 0));
}

TEST_F(CameraRenderGlTest, CameraRendersIntoATexture) {
  Texture* target = Texture::CreateTexture(64, 64, 1);
  textures_.push_back(target);
  Camera* eye = Camera::CreateCamera();
  eye->CameraViewport(0, 0, 64, 64);
  eye->CameraClsColor(0, 0, 255);
  FlatCube(0, 0, 5, 255, 0, 0);
  target->CameraToTex(eye);
  EXPECT_EQ(Global::camera_in_use, eye);
  std::vector<uint8_t> pixels(64 * 64 * 4);
  target->TexToBuffer(pixels.data());
  const auto at = [&](int x, int y) {
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * 64 + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
  };
  EXPECT_TRUE(ColourNear(at(32, 32), {255, 0, 0, 255}, 0));
  EXPECT_TRUE(ColourNear(at(2, 2), {0, 0, 255, 255}, 0));
  EXPECT_EQ(TakeGlError(), kNoError);
}

// A camera looking along +z at a red cube in the upper half of its 64 x 64 view, over blue:
// the cube flat red, or white under a red 2D or cube-map texture of its own (a pass that
// leaves the mesh's texture bound must not take the target's mipmaps with it).
class RenderTargetGlTest : public RenderGlTest {
 protected:
  enum Scenery { kUntextured, kTextured, kCubeMapped };
  static constexpr Scenery kSceneries[] = {kUntextured, kTextured, kCubeMapped};
  static const char* Name(Scenery s) {
    return s == kUntextured ? "untextured scene" : s == kTextured ? "textured" : "cube-mapped";
  }

  void Scene(Scenery scenery) {
    eye_ = Camera::CreateCamera();
    eye_->CameraViewport(0, 0, 64, 64);
    eye_->CameraClsColor(0, 0, 255);
    const bool textured = scenery != kUntextured;
    Mesh* cube = FlatCube(0, 1.5f, 5, 255, textured ? 255 : 0, textured ? 255 : 0);
    if (!textured) return;
    Texture* red = Texture::CreateTexture(4, 4, scenery == kCubeMapped ? 9 | TEX_CUBE_MAP : 9);
    textures_.push_back(red);
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 3] = 255;
    for (int face = 0; face < 6; ++face) {
      red->cube_face = face;
      red->BufferToTex(pixels.data());
    }
    cube->EntityTexture(red);
  }

  // Level `level` of the bound target's image `image`, as the GL keeps it (first row first).
  static std::vector<uint8_t> Level(GLenum image, int level, int* w = nullptr) {
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(image, level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(image, level, GL_TEXTURE_HEIGHT, &height);
    if (w) *w = width;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!pixels.empty()) glGetTexImage(image, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }
  static Rgba At(const std::vector<uint8_t>& pixels, int width, int x, int row) {
    const uint8_t* p = &pixels[(static_cast<size_t>(row) * width + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
  }

  Camera* eye_ = nullptr;
};

// A 2D target gets the loaded images' row order (its first row is the view's top) and its
// mipmaps, textured scene or not; shown on a quad it draws the picture, not white.
TEST_F(RenderTargetGlTest, TwoDTargetHasTheViewTopRowFirstAndItsMipmaps) {
  for (const Scenery scenery : kSceneries) {
    SCOPED_TRACE(Name(scenery));
    Scene(scenery);
    Texture* target = Texture::CreateTexture(64, 64, 1);  // mipmapped by the default filter
    textures_.push_back(target);
    target->CameraToTex(eye_);
    EXPECT_EQ(TakeGlError(), kNoError);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(target->texture));
    const std::vector<uint8_t> level0 = Level(GL_TEXTURE_2D, 0);
    EXPECT_TRUE(ColourNear(At(level0, 64, 32, 20), {255, 0, 0, 255}, 0))
        << "the cube, near the top";
    EXPECT_TRUE(ColourNear(At(level0, 64, 32, 44), {0, 0, 255, 255}, 0)) << "below it";
    int w = 0;
    const std::vector<uint8_t> level1 = Level(GL_TEXTURE_2D, 1, &w);
    EXPECT_EQ(w, 32);
    if (w == 32) {
      EXPECT_TRUE(ColourNear(At(level1, 32, 16, 10), {255, 0, 0, 255}, 8));
    }

    // Shown on a quad before the window's camera: the picture's blue, not white.
    eye_->HideEntity();
    Mesh* screen = Mesh::CreateQuad();
    screen->PositionEntity(0, 0, 1.2f);
    screen->ScaleEntity(2, 2, 1);
    screen->EntityFX(FX_FULL_BRIGHT);
    screen->EntityTexture(target);
    Frame();
    EXPECT_TRUE(ColourNear(PixelAt(8, kHeight / 2), {0, 0, 255, 255}, 8));
    EXPECT_EQ(TakeGlError(), kNoError);
    Global::ClearWorld(1, 1, 1);
    camera_ = Camera::CreateCamera();
    camera_->CameraViewport(0, 0, kWidth, kHeight);
  }
}

// A cube face is drawn as the GL reads it, every face alike: the view's bottom row first, so
// each face keeps what lies in its direction; the cube gets its mipmaps.
TEST_F(RenderTargetGlTest, CubeFacesKeepTheirRowsAndGetTheirMipmaps) {
  const GLenum faces[6] = {
      GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
      GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
      GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
  };
  for (const Scenery scenery : kSceneries) {
    Scene(scenery);
    Texture* cube = Texture::CreateTexture(64, 64, 1 | TEX_CUBE_MAP);
    textures_.push_back(cube);
    for (int face = 0; face < 6; ++face) {
      SCOPED_TRACE(testing::Message() << Name(scenery) << ", face " << face);
      cube->cube_face = face;
      cube->CameraToTex(eye_);
      EXPECT_EQ(TakeGlError(), kNoError);
      glBindTexture(GL_TEXTURE_CUBE_MAP, static_cast<GLuint>(cube->texture));
      const std::vector<uint8_t> level0 = Level(faces[face], 0);
      EXPECT_TRUE(ColourNear(At(level0, 64, 32, 44), {255, 0, 0, 255}, 0)) << "the cube";
      EXPECT_TRUE(ColourNear(At(level0, 64, 32, 20), {0, 0, 255, 255}, 0)) << "below it";
      int w = 0;
      const std::vector<uint8_t> level1 = Level(faces[face], 1, &w);
      EXPECT_EQ(w, 32);
      if (w == 32) {
        EXPECT_TRUE(ColourNear(At(level1, 32, 16, 22), {255, 0, 0, 255}, 8));
      }
    }
    Global::ClearWorld(1, 1, 1);
  }
}

// A block of its own colour 5 out along each axis from a camera at the origin, and a white
// marker off each face's centre, nearer one edge than the other. The camera turned to each
// face in turn, as a user turns it (upright to the four sides, pitched straight up or down),
// renders into that face. Seen through the engine's own cube mapping (normal-map mode on a
// probe whose every patch has the normal of one direction), each axis shows its block and each
// marker its white: a face that is mirrored or turned puts its marker elsewhere.
TEST_F(RenderTargetGlTest, CubeFacesShowWhatLiesInTheirDirections) {
  struct Face {
    int cube_face;
    float pitch, yaw;  // the camera's turn
    int axis, sign;    // the direction it looks along
    Rgba block;
  };
  const Face faces[6] = {
      {0, 0, 90, 0, -1, {0, 255, 255, 255}}, {1, 0, 0, 2, 1, {0, 0, 255, 255}},
      {2, 0, -90, 0, 1, {255, 0, 0, 255}},   {3, 0, 180, 2, -1, {255, 255, 0, 255}},
      {4, 90, 0, 1, 1, {0, 255, 0, 255}},    {5, -90, 0, 1, -1, {255, 0, 255, 255}},
  };
  const Rgba white{255, 255, 255, 255};
  // Where a face's block or marker lies: 5 along the face's axis, the marker 1.5 and 2.5 along
  // the next two axes (no mirror or quarter turn of the face maps that spot onto itself).
  const auto spot = [](const Face& f, bool marker) {
    std::array<float, 3> p{};
    p[static_cast<size_t>(f.axis)] = 5.0f * static_cast<float>(f.sign);
    if (marker) {
      p[static_cast<size_t>((f.axis + 1) % 3)] = 1.5f;
      p[static_cast<size_t>((f.axis + 2) % 3)] = 2.5f;
    }
    return p;
  };
  Camera* eye = Camera::CreateCamera();
  eye->CameraViewport(0, 0, 64, 64);
  eye->CameraClsColor(64, 64, 64);
  for (const Face& f : faces) {
    const std::array<float, 3> b = spot(f, false), m = spot(f, true);
    FlatCube(b[0], b[1], b[2], f.block.r, f.block.g, f.block.b);
    FlatCube(m[0], m[1], m[2], 255, 255, 255)->ScaleEntity(0.4f, 0.4f, 0.4f);
  }
  Texture* cube = Texture::CreateTexture(64, 64, 1 | TEX_CUBE_MAP);
  textures_.push_back(cube);
  for (const Face& f : faces) {
    SCOPED_TRACE(testing::Message() << "face " << f.cube_face);
    eye->RotateEntity(f.pitch, f.yaw, 0);
    Entity::TFormVector(0, 0, 1, eye, nullptr);
    const std::array<float, 3> ahead = spot(f, false);
    EXPECT_NEAR(Entity::TFormedX(), ahead[0] / 5, 1e-5f);
    EXPECT_NEAR(Entity::TFormedY(), ahead[1] / 5, 1e-5f);
    EXPECT_NEAR(Entity::TFormedZ(), ahead[2] / 5, 1e-5f);
    cube->cube_face = f.cube_face;
    cube->CameraToTex(eye);
    EXPECT_EQ(TakeGlError(), kNoError);
  }
  eye->HideEntity();

  // The probe: two patches a face, its block's direction and its marker's, on a 4 x 3 grid at
  // z = 2 before the window's camera.
  cube->cube_mode = CUBE_NORMAL;
  cube->TextureBlend(TEXBLEND_REPLACE);
  Mesh* probe = Mesh::CreateMesh();
  Surface* patches = probe->CreateSurface();
  const auto cell = [](int i) { return std::array<float, 2>{-1.5f + (i % 4), 1.0f - (i / 4)}; };
  for (int i = 0; i < 12; ++i) {
    const std::array<float, 3> n = spot(faces[i / 2], i % 2 == 1);
    const std::array<float, 2> c = cell(i);
    const float corners[4][2] = {{-0.3f, -0.3f}, {-0.3f, 0.3f}, {0.3f, 0.3f}, {0.3f, -0.3f}};
    for (const auto& k : corners) {
      const int v = patches->AddVertex(c[0] + k[0], c[1] + k[1], 2);
      patches->VertexNormal(v, n[0], n[1], n[2]);
    }
    patches->AddTriangle(4 * i, 4 * i + 1, 4 * i + 2);
    patches->AddTriangle(4 * i, 4 * i + 2, 4 * i + 3);
  }
  probe->EntityTexture(cube);
  Frame();
  EXPECT_EQ(TakeGlError(), kNoError);
  for (int i = 0; i < 12; ++i) {
    const Face& f = faces[i / 2];
    const bool marker = i % 2 == 1;
    SCOPED_TRACE(testing::Message() << "face " << f.cube_face << (marker ? ", marker" : ", block"));
    const std::array<float, 2> c = cell(i);
    const int x = static_cast<int>((0.5f + c[0] / 4) * kWidth);
    const int y = static_cast<int>((0.5f - c[1] / 4) * kHeight);
    EXPECT_TRUE(ColourNear(PixelAt(x, y), marker ? white : f.block, 0));
  }
}

// The depth render likewise: the view's top row first, and its mipmaps under a textured scene.
TEST_F(RenderTargetGlTest, DepthTargetHasTheViewTopRowFirstAndItsMipmaps) {
  for (const Scenery scenery : kSceneries) {
    SCOPED_TRACE(Name(scenery));
    Scene(scenery);
    Texture* target = Texture::CreateTexture(64, 64, 1);
    textures_.push_back(target);
    target->DepthBufferToTex(eye_);
    EXPECT_EQ(TakeGlError(), kNoError);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(target->texture));
    std::vector<float> depth(64 * 64, -1.0f);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    EXPECT_LT(depth[20 * 64 + 32], 0.99f) << "the cube, near the top";
    EXPECT_FLOAT_EQ(depth[44 * 64 + 32], 1.0f) << "cleared below it";
    GLint w = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &w);
    EXPECT_EQ(w, 32);
    Global::ClearWorld(1, 1, 1);
  }
}

// The camera's depth lands in the texture; its colour goes to the render buffer, which has
// storage of the texture's size, so that the frame buffer is complete.
TEST_F(CameraRenderGlTest, CameraRendersItsDepthIntoATexture) {
  Texture* target = Texture::CreateTexture(64, 64, 0);
  textures_.push_back(target);
  Camera* eye = Camera::CreateCamera();
  eye->CameraViewport(0, 0, 64, 64);
  FlatCube(0, 0, 5, 255, 0, 0);
  target->DepthBufferToTex(eye);
  ASSERT_TRUE(target->framebuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(target->framebuffer[1]));
  GLint w = 0, h = 0;
  glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &w);
  glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &h);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 64);
  std::vector<float> depth(64 * 64, -1.0f);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(target->texture));
  glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  EXPECT_GT(depth[32 * 64 + 32], 0.0f);
  EXPECT_LT(depth[32 * 64 + 32], 0.99f);     // the cube's front
  EXPECT_FLOAT_EQ(depth[2 * 64 + 2], 1.0f);  // cleared
  EXPECT_EQ(TakeGlError(), kNoError);
}

}  // namespace
}  // namespace rendertest
