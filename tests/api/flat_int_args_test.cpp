// Every integer parameter of every flat entry, given the extremes: the entry, and the world
// update and frame after it, neither overflow (the sanitizer build stops on that) nor take
// more than they should. The cases come from api/operations.table (flat_int_cases.py).
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <list>
#include <string>
#include <tuple>
#include <vector>

#include "api/api_fixture.h"
#include "api/flat.h"
#include "engine/core/entity.h"
#include "engine/core/light.h"
#include "engine/core/texture.h"
#include "engine/effects/material.h"
#include "support/image_files.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kVertexSource = "void main(){ gl_Position = ftransform(); }\n";
constexpr const char* kFragmentSource = "void main(){ gl_FragColor = vec4(1.0); }\n";

// The kinds an entity argument takes in turn: what animation and particle entries act on.
enum class EntityKind { kCube, kBoneModel, kVertexModel, kParticle };
constexpr EntityKind kEveryKind[] = {EntityKind::kCube, EntityKind::kBoneModel,
                                     EntityKind::kVertexModel, EntityKind::kParticle};

// The objects of one call, made when the call first asks for them, and their use after it:
// each is drawn, played or applied, so that what the call stored is read too. The entities
// end with the world; the rest end here.
class Args {
 public:
  Args(std::string file, EntityKind kind) : file_(std::move(file)), kind_(kind) {
    camera_ = api_CreateCamera(nullptr);
    api_PositionEntity(camera_, 0, 0, -6, 0);
  }
  ~Args() {
    if (action_) api_FreeAction(action_);
    if (stencil_) api_FreeStencil(stencil_);
    if (shadow_) api_FreeShadow(shadow_);
    if (shader_) api_FreeShader(shader_);
    if (brush_) api_FreeBrush(brush_);
    for (Brush* b : results_) api_FreeBrush(b);
  }
  Args(const Args&) = delete;
  Args& operator=(const Args&) = delete;

  Entity* camera() { return camera_; }
  Entity* entity() {
    return Made(entity_, [this] { return MakeEntity(); });
  }
  Entity* mesh() {
    return Made(mesh_, [] {
      Entity* cube = api_CreateCube(nullptr);
      api_CreatePivot(cube);
      return cube;
    });
  }
  Entity* pivot() {
    return Made(pivot_, [] { return api_CreatePivot(nullptr); });
  }
  Entity* light() {
    return Made(light_, [] { return api_CreateLight(2, nullptr); });
  }
  Entity* bone() {
    return Made(bone_, [this] { return api_CreateBone(mesh(), nullptr); });
  }
  Entity* sprite() {
    return Made(sprite_, [] { return api_CreateSprite(nullptr); });
  }
  Entity* fluid() {
    return Made(fluid_, [] { return api_CreateFluid(); });
  }
  Entity* emitter() {
    return Made(emitter_, [this] { return api_CreateParticleEmitter(sprite(), nullptr); });
  }
  Entity* voxel_sprite() {
    return Made(voxel_sprite_, [] { return api_CreateVoxelSprite(4, nullptr); });
  }
  Entity* terrain() {
    return Made(terrain_, [] { return api_CreateTerrain(16, nullptr); });
  }
  Entity* geosphere() {
    return Made(geosphere_, [] { return api_CreateGeosphere(16, nullptr); });
  }
  Entity* octree() {
    return Made(octree_, [] { return api_CreateOcTree(4, 4, 4, nullptr); });
  }
  Surface* surface() { return api_GetSurface(mesh(), 1); }
  Brush* brush() {
    return Made(brush_, [] { return api_CreateBrush(255, 255, 255); });
  }
  Texture* texture() {
    return Made(texture_, [] { return api_CreateTexture(8, 8, 1); });
  }
  Material* material() {
    return Made(material_, [this] { return api_LoadMaterial(file(), 0, 4, 4, 0, 4); });
  }
  Shader* shader() {
    return Made(shader_, [] { return api_CreateShader("s", kVertexSource, kFragmentSource); });
  }
  Action* action() {
    return Made(action_, [this] { return api_ActionMoveBy(pivot(), 0, 0, 1, 0.1f); });
  }
  Stencil* stencil() {
    return Made(stencil_, [] { return api_CreateStencil(); });
  }
  ShadowObject* shadow() {
    return Made(shadow_, [this] { return api_CreateShadow(mesh(), 0); });
  }
  const char* file() const { return file_.c_str(); }

  // Results: a new brush is freed here, entities and textures with the world; textures and
  // materials are drawn.
  void Keep(Brush* b) {
    if (b) results_.push_back(b);
  }
  void Keep(Texture* t) {
    if (t) textures_.push_back(t);
  }
  void Keep(Material* m) {
    if (m) materials_.push_back(m);
  }
  template <class T>
  void Keep(T) {}

  // What the call left is used the way a frame uses it.
  void UseAll() {
    if (brush_) api_PaintEntity(api_CreateCube(nullptr), brush_);
    if (texture_) textures_.push_back(texture_);
    for (Texture* t : textures_) api_EntityTexture(api_CreateCube(nullptr), t, 0, 0);
    for (Material* m : materials_) api_VoxelSpriteMaterial(api_CreateVoxelSprite(4, nullptr), m);
    if (shader_) api_ShadeEntity(api_CreateCube(nullptr), shader_);
    if (stencil_) api_UseStencil(stencil_);
    api_UpdateWorld(1);
    api_RenderWorld();
    if (stencil_) api_UseStencil(nullptr);
    api_CameraProject(camera_, 0, 0, 0);
    api_CameraPick(camera_, 1, 1);
    if (entity_) PlayEverySequence(entity_);
  }

 private:
  Entity* MakeEntity() {
    switch (kind_) {
      case EntityKind::kBoneModel:
        return api_LoadAnimMesh(SCENE3D_MODELS_DIR "/chunked/character.cmf", nullptr);
      case EntityKind::kVertexModel: {
        Entity* cube = api_CreateCube(nullptr);
        api_AddAnimSeq(cube, 8);
        return cube;
      }
      case EntityKind::kParticle: {
        Entity* sprite = api_CreateSprite(nullptr);
        api_SpriteRenderMode(sprite, 3);
        api_EntityTexture(sprite, texture(), 0, 0);
        return sprite;
      }
      case EntityKind::kCube: break;
    }
    return mesh();
  }

  static void PlayEverySequence(Entity* e) {
    for (int seq = 0; seq <= e->no_seqs; ++seq) {
      api_Animate(e, 1, 1, seq, 0);
      api_UpdateWorld(1);
      api_AnimLength(e);
      api_AnimTime(e);
      api_RenderWorld();
    }
  }

  template <class T, class Make>
  T* Made(T*& slot, Make make) {
    if (!slot) slot = make();
    return slot;
  }

  std::string file_;
  EntityKind kind_;
  Entity* camera_ = nullptr;
  Entity* entity_ = nullptr;
  Entity *mesh_ = nullptr, *pivot_ = nullptr, *light_ = nullptr, *bone_ = nullptr;
  Entity *sprite_ = nullptr, *fluid_ = nullptr, *emitter_ = nullptr, *voxel_sprite_ = nullptr;
  Entity *terrain_ = nullptr, *geosphere_ = nullptr, *octree_ = nullptr;
  Texture* texture_ = nullptr;
  Material* material_ = nullptr;
  Shader* shader_ = nullptr;
  Action* action_ = nullptr;
  Stencil* stencil_ = nullptr;
  ShadowObject* shadow_ = nullptr;
  Brush* brush_ = nullptr;
  std::vector<Brush*> results_;
  std::vector<Texture*> textures_;
  std::vector<Material*> materials_;
};

struct IntCase {
  const char* entry;
  const char* param;
  bool takes_entity;  // run with every EntityKind
  void (*call)(Args& a, int32_t v);
};

const IntCase kCases[] = {
#include "flat_int_cases.inc"
};

class FlatIntArgsGlTest : public apitest::ApiGlTest {
 protected:
  // The world as the entries found it: what a call changed beyond its objects goes back.
  void Restore(const std::list<TextureFilterRule>& filters) {
    api_ClearWorld(1, 1, 1);
    api_Wireframe(0);
    Texture::filter_list = filters;
    Global::width = kWidth;
    Global::height = kHeight;
  }

  std::string Image() {
    const fs::path dir = fs::path(SCENE3D_TEST_OUTPUT_DIR) / "flat_int_args";
    fs::create_directories(dir);
    const std::string path = (dir / "grey.png").string();
    EXPECT_TRUE(testsupport::WriteGreyPng(path, 16, 4, 128));
    return path;
  }
};

TEST_F(FlatIntArgsGlTest, NoIntegerArgumentOverflows) {
  const std::string image = Image();
  const std::list<TextureFilterRule> filters = Texture::filter_list;
  for (const IntCase& c : kCases) {
    for (const EntityKind kind : kEveryKind) {
      if (kind != EntityKind::kCube && !c.takes_entity) continue;
      for (const int32_t v : {INT_MIN, INT_MAX, -1, 0}) {
        SCOPED_TRACE(std::string(c.entry) + "(" + c.param + " = " + std::to_string(v) +
                     "), entity kind " + std::to_string(static_cast<int>(kind)));
        {
          Args a(image, kind);
          c.call(a, v);
          a.UseAll();
        }
        Restore(filters);
      }
    }
  }
}

// What the extremes give where an entry has a result or a range of its own.
TEST_F(FlatIntArgsGlTest, ExtremeIndicesCodesAndCountsGiveTheOutOfRangeResults) {
  Entity* cube = api_CreateCube(nullptr);
  api_CreatePivot(cube);
  EXPECT_EQ(api_GetChild(cube, INT_MIN), nullptr);
  EXPECT_EQ(api_GetSurface(cube, INT_MIN), nullptr);
  EXPECT_NE(api_GetSurface(cube, 1), nullptr);

  // A type at or below 0 casts no shadow and keeps the low byte of its negation.
  auto* light = static_cast<Light*>(api_CreateLight(INT_MIN, nullptr));
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->cast_shadow, 0);
  EXPECT_EQ(light->light_type, 0);
  EXPECT_EQ(static_cast<Light*>(api_CreateLight(-2, nullptr))->light_type, 2);

  api_EntityType(cube, -3, 1);
  api_EntityType(cube, INT_MIN, 1);
  api_EntityType(cube, INT_MAX, 1);
  EXPECT_EQ(api_GetEntityType(cube), 3);
  EXPECT_EQ(api_GetEntityType(api_GetChild(cube, 1)), 3);

  // Sequences hold frames 0..kMaxAnimFrames: beyond, nothing is added.
  constexpr int kMax = Entity::kMaxAnimFrames;
  EXPECT_EQ(api_AddAnimSeq(cube, INT_MAX), 0);
  EXPECT_EQ(cube->anim, 0);
  EXPECT_EQ(api_AddAnimSeq(cube, kMax - 1), 0);
  EXPECT_EQ(cube->anim, 2);
  EXPECT_EQ(api_AddAnimSeq(cube, 2), 0) << "the whole animation would pass the range";
  EXPECT_EQ(api_AddAnimSeq(cube, 1), 1);
  EXPECT_EQ(cube->anim_seqs_last[0], kMax);
  for (const auto& [first, last, seq] : {std::tuple{INT_MIN, 1, 0}, std::tuple{0, INT_MAX, 0},
                                         std::tuple{-1, 0, 0}, std::tuple{1, kMax, 1}}) {
    EXPECT_EQ(api_ExtractAnimSeq(cube, first, last, seq), 0) << first << ".." << last;
  }
  EXPECT_EQ(api_ExtractAnimSeq(cube, 0, kMax, 0), 2);
  EXPECT_EQ(api_ExtractAnimSeq(cube, 0, 0, 1), 3) << "sequence 1 starts at frame kMax - 1";
  api_Animate(cube, 1, 1, 2, 0);
  EXPECT_EQ(api_AnimLength(cube), kMax);
}

}  // namespace
