/*
 * Checks the Brush operations that need a GL context: building brushes from colours or texture
 * files, filling texture slots and choosing animation frames, copying, comparing by appearance,
 * and keeping textures alive while they are shared. The fixture gives each test an empty scratch
 * directory for the PNG strips it writes. It frees every brush registered through Own once the
 * test ends. Textures come from the Texture factories and reach brushes through BrushTexture or
 * LoadBrush. A brush shares ownership of its textures, so a texture freed from the global list
 * stays readable while any brush still names it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/brush.h"
#include "engine/core/texture.h"
#include "support/gl_context.h"

namespace {

namespace fs = std::filesystem;

// Brushes with textures need a context; helpers write small strips to a scratch dir.
class BrushOpsGlTest : public testsupport::GlTest {
 protected:
  // Each test gets its own directory named after the test, emptied first so files left by an
  // earlier run cannot be loaded by mistake.
  void SetUp() override {
    GlTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(SCENE3D_TEST_OUTPUT_DIR) / "brush_ops" / info->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Brushes are freed before the base teardown runs, while the GL context still exists.
    for (Brush* b : brushes_) Brush::FreeBrush(b);
    GlTest::TearDown();
  }

  // Registers a brush for TearDown and returns it, so a test can wrap a factory call in place.
  Brush* Own(Brush* b) {
    brushes_.push_back(b);
    return b;
  }

  // A strip of `frames` grey squares of 8 x 8 pixels in one row.
  std::string WriteStrip(const std::string& name, int frames) const {
    const int w = 8 * frames, h = 8;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    // Every channel, alpha included, takes one value per run of 8 pixels, stepping by 20: pixel 9
    // (bytes 36 to 39) lies in run 1 and gets 20; values past 255 wrap in the cast.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>((i / 4 / 8) * 20);
    const std::string path = (dir_ / name).string();
    EXPECT_TRUE(testsupport::WritePng(path, rgba, w, h));
    return path;
  }

  fs::path dir_;
  std::vector<Brush*> brushes_;
};

TEST_F(BrushOpsGlTest, CreateBrushScalesTheColourAndLeavesTheRestAtDefaults) {
  Brush* b = Own(Brush::CreateBrush(255, 128, 0));
  EXPECT_EQ(b->red, 1.0f);
  // Exact equality with this product ties the 0..255 to 0..1 colour scaling to this
  // multiplication; 255 gives exactly 1.0 above.
  EXPECT_EQ(b->green, static_cast<float>(128 * 0.00392156862745098));
  EXPECT_NEAR(b->green, 0.50196f, 1e-5);
  EXPECT_EQ(b->blue, 0.0f);
  EXPECT_EQ(b->alpha, 1.0f);
  EXPECT_EQ(b->shine, 0.0f);
  EXPECT_EQ(b->blend, 0);
  EXPECT_EQ(b->fx, 0);
  EXPECT_EQ(b->no_texs, 0);
  EXPECT_EQ(b->name, "");
  // A fresh brush has every one of its kSlots slots empty.
  for (int i = 0; i < Brush::kSlots; ++i) EXPECT_EQ(b->GetBrushTexture(i), nullptr);

  // Through the same scaling, 51 gives about 0.2 and 255 gives 1.0.
  b->BrushColor(0, 51, 255);
  b->BrushAlpha(0.25f);
  b->BrushShininess(0.5f);
  b->BrushBlend(3);
  b->BrushFX(9);
  EXPECT_NEAR(b->green, 0.2f, 1e-6);
  EXPECT_EQ(b->blue, 1.0f);
  EXPECT_EQ(b->alpha, 0.25f);
  EXPECT_EQ(b->shine, 0.5f);
  EXPECT_EQ(b->blend, 3);
  EXPECT_EQ(b->fx, 9);
  // A null brush is accepted without effect.
  Brush::FreeBrush(nullptr);  // ignored
}

TEST_F(BrushOpsGlTest, BrushTextureFillsSlotsAndChoosesFrames) {
  Texture* plain = Texture::CreateTexture(8, 8, 0);
  Brush* b = Own(Brush::CreateBrush());
  // Arguments are texture, frame, slot: filling slot 3 raises no_texs to 4, and a texture without
  // frames caches its own GL name.
  b->BrushTexture(plain, 5, 3);
  EXPECT_EQ(b->no_texs, 4);
  EXPECT_EQ(b->GetBrushTexture(3), plain);
  EXPECT_EQ(b->cache_frame[3], plain->texture);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(b->GetBrushTexture(i), nullptr);
  // A lower slot leaves no_texs at its highest mark.
  b->BrushTexture(plain, 0, 1);
  EXPECT_EQ(b->no_texs, 4);

  Texture* ten = Texture::LoadAnimTexture(WriteStrip("ten.png", 10), 1, 8, 8, 0, 10);
  ASSERT_EQ(ten->no_frames, 10);
  // The frame is clamped to 0..no_frames-1, so 12 becomes 9 and -1 becomes 0.
  const struct { int frame, want; } frames[] = {{12, 9}, {-1, 0}, {4, 4}, {9, 9}, {0, 0}};
  for (const auto& f : frames) {
    b->BrushTexture(ten, f.frame, 0);
    EXPECT_EQ(b->cache_frame[0], ten->frames[f.want]) << "frame " << f.frame;
  }

  // Only two frames fit this strip: with fewer than three, the frame is ignored.
  Texture* two = Texture::LoadAnimTexture(WriteStrip("two.png", 2), 1, 8, 8, 0, 5);
  // Ten frames were asked for, but the 16-pixel strip holds only two.
  ASSERT_EQ(two->no_frames, 2);
  b->BrushTexture(two, 1, 2);
  EXPECT_EQ(b->cache_frame[2], two->texture);

  // A null texture or a slot outside 0..7 changes nothing.
  const int before = b->cache_frame[0];
  b->BrushTexture(nullptr, 0, 0);
  b->BrushTexture(plain, 0, 8);
  b->BrushTexture(plain, 0, -1);
  EXPECT_EQ(b->GetBrushTexture(0), ten);
  EXPECT_EQ(b->cache_frame[0], before);
  EXPECT_EQ(b->no_texs, 4);
  // Reading a slot outside the range yields null.
  EXPECT_EQ(b->GetBrushTexture(8), nullptr);
}

TEST_F(BrushOpsGlTest, LoadBrushPutsTheSharedTextureInSlotZero) {
  const std::string file = WriteStrip("wall.png", 1);
  // Flags 1, with u and v scales of 2 and 4.
  Brush* b = Own(Brush::LoadBrush(file, 1, 2, 4));
  Texture* t = b->GetBrushTexture(0);
  ASSERT_NE(t, nullptr);
  // Loading the same file with the same flags hands back the very texture the brush holds, not a
  // second one.
  EXPECT_EQ(t, Texture::LoadTexture(file, 1));
  EXPECT_EQ(b->no_texs, 1);
  EXPECT_EQ(b->cache_frame[0], t->texture);
  EXPECT_EQ(t->u_scale, 2.0f);  // stored as given, not inverted
  EXPECT_EQ(t->v_scale, 4.0f);
  EXPECT_EQ(b->red, 1.0f);
  EXPECT_EQ(b->alpha, 1.0f);

  ::testing::internal::CaptureStdout();
  // Stdout is captured to keep the load failure's message out of the test log; the brush still
  // gets a texture, with width 0.
  Brush* missing = Own(Brush::LoadBrush((dir_ / "none.png").string()));
  ::testing::internal::GetCapturedStdout();
  ASSERT_NE(missing->GetBrushTexture(0), nullptr);
  EXPECT_EQ(missing->GetBrushTexture(0)->width, 0);
}

TEST_F(BrushOpsGlTest, CopyCarriesTexturesButNotTheFactorPair) {
  Texture* t = Texture::CreateTexture(8, 8, 0);
  Brush* b = Own(Brush::CreateBrush(10, 20, 30));
  b->name = "hull";
  b->BrushTexture(t, 0, 2);
  b->BrushBlend(6);
  b->blend_src = 1;
  b->blend_dst = 1;
  Brush* copy = Own(b->Copy());
  EXPECT_EQ(copy->blend, 6);
  // The copy keeps its own factor pair instead of the source's 1 and 1.
  EXPECT_NE(copy->blend_src, 1);
  EXPECT_EQ(copy->name, "hull");
  EXPECT_EQ(copy->no_texs, 3);
  EXPECT_EQ(copy->GetBrushTexture(2), t);
  EXPECT_EQ(copy->cache_frame[2], t->texture);
  // Copy and source compare as equal in look.
  EXPECT_EQ(Brush::CompareBrushes(b, copy), 1);
}

TEST_F(BrushOpsGlTest, CompareBrushesLooksAtLookNotIdentity) {
  Texture* t = Texture::CreateTexture(8, 8, 0);
  Texture* same_look = t->Copy();  // another object with the same GL name, blend and coords
  Texture* other = Texture::CreateTexture(8, 8, 0);

  // Each call makes a fresh brush of colour 100, 150, 200 with t in slot 0, registered for
  // TearDown.
  auto base = [&] {
    Brush* b = Own(Brush::CreateBrush(100, 150, 200));
    b->BrushTexture(t, 0, 0);
    return b;
  };
  struct Case {
    const char* what;
    void (*change)(Brush*, Texture*, Texture*, Texture*);
    int want;
  };
  const Case cases[] = {
      {"nothing", [](Brush*, Texture*, Texture*, Texture*) {}, 1},
      {"name", [](Brush* b, Texture*, Texture*, Texture*) { b->name = "x"; }, 1},
      {"cache frame", [](Brush* b, Texture*, Texture*, Texture*) { b->cache_frame[0] = 77; }, 1},
      {"factor pair", [](Brush* b, Texture*, Texture*, Texture*) { b->blend_src = 0; }, 1},
      {"texture copy", [](Brush* b, Texture*, Texture* s, Texture*) { b->BrushTexture(s, 0, 0); },
       1},
      {"red", [](Brush* b, Texture*, Texture*, Texture*) { b->red = 0.5f; }, 0},
      {"alpha", [](Brush* b, Texture*, Texture*, Texture*) { b->alpha = 0.5f; }, 0},
      {"shine", [](Brush* b, Texture*, Texture*, Texture*) { b->shine = 0.1f; }, 0},
      {"blend", [](Brush* b, Texture*, Texture*, Texture*) { b->blend = 3; }, 0},
      {"fx", [](Brush* b, Texture*, Texture*, Texture*) { b->fx = 1; }, 0},
      {"no_texs", [](Brush* b, Texture*, Texture*, Texture*) { b->no_texs = 2; }, 0},
      {"other texture", [](Brush* b, Texture*, Texture*, Texture* o) { b->BrushTexture(o, 0, 0); },
       0},
      {"slot 7 only",
       [](Brush* b, Texture*, Texture*, Texture* o) {
         // Only slot 7 differs while no_texs stays 1, so the comparison has to look past the
         // counted slots to tell these apart.
         b->tex[7] = o->shared_from_this();  // leaves no_texs as it is
       },
       0},
  };
  // Each case starts from a fresh equal pair and checks both argument orders, so the result must
  // not depend on which brush comes first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Brush* a = base();
    Brush* b = base();
    c.change(b, t, same_look, other);
    EXPECT_EQ(Brush::CompareBrushes(a, b), c.want);
    EXPECT_EQ(Brush::CompareBrushes(b, a), c.want);
  }

  // Texture blend and coordinate set count; scale does not.
  Brush* a = base();
  Brush* b = base();
  t->ScaleTexture(3, 3);
  EXPECT_EQ(Brush::CompareBrushes(a, b), 1);
  // same_look begins equal to t; its coordinate set and then its blend are changed one at a time,
  // the first restored before the second, so each difference is seen alone.
  b->BrushTexture(same_look, 0, 0);
  same_look->TextureCoords(1);
  EXPECT_EQ(Brush::CompareBrushes(a, b), 0);
  same_look->TextureCoords(0);
  same_look->TextureBlend(3);
  EXPECT_EQ(Brush::CompareBrushes(a, b), 0);

  // Two nulls count as equal; one null against a brush does not.
  EXPECT_EQ(Brush::CompareBrushes(nullptr, nullptr), 1);
  EXPECT_EQ(Brush::CompareBrushes(a, nullptr), 0);
  EXPECT_EQ(Brush::CompareBrushes(nullptr, a), 0);
}

TEST_F(BrushOpsGlTest, AFreedTextureStaysValidForTheBrushesThatNameIt) {
  const std::string file = WriteStrip("shared.png", 1);
  // These brushes are freed by hand below, so they are not passed to Own, which would free them a
  // second time.
  Brush* b = Brush::LoadBrush(file, 1);
  Brush* copy = b->Copy();
  Texture* t = b->GetBrushTexture(0);
  // A weak pointer watches the texture's lifetime without keeping it alive.
  const std::weak_ptr<Texture> watch = t->shared_from_this();
  // Freeing empties the global list, but the two brushes' shared ownership keeps the object
  // itself.
  t->FreeTexture();
  EXPECT_TRUE(Texture::tex_list.empty());
  ASSERT_FALSE(watch.expired());
  // Reading through the brushes touches no freed memory (ASan would stop here).
  EXPECT_EQ(b->GetBrushTexture(0)->file, file);
  EXPECT_EQ(b->GetBrushTexture(0)->width, 8);
  EXPECT_EQ(Brush::CompareBrushes(b, copy), 1);
  // Freeing b drops only one of the two owners.
  Brush::FreeBrush(b);
  EXPECT_FALSE(watch.expired());  // the copy still names it
  EXPECT_EQ(copy->GetBrushTexture(0)->file, file);
  Brush::FreeBrush(copy);
  EXPECT_TRUE(watch.expired());  // the last brush let it go
}

}  // namespace
