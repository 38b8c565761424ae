// Sprites: the quad and its defaults, texture coordinates and vertex colours, copies that
// share the quad, loading, and billboards drawn from both sides.
#include "engine/effects/sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/global.h"
#include "engine/core/pivot.h"
#include "engine/core/render_fixture.h"
#include "engine/core/texture.h"

namespace {

// With no parent given, CreateSprite hangs the sprite as the last child of the root entity and
// sets the defaults checked below.
TEST(SpriteTest, NewSpriteIsOneFullBrightQuadFacingTheCamera) {
  Sprite* s = Sprite::CreateSprite();
  EXPECT_EQ(s->class_name, "Sprite");
  EXPECT_EQ(s->GetParent(), nullptr);
  EXPECT_EQ(Global::root_ent->child_list.back(), s);
  EXPECT_EQ(s->brush.fx, FX_FULL_BRIGHT);
  EXPECT_EQ(s->angle, 0);
  EXPECT_EQ(s->scale_x, 1);
  EXPECT_EQ(s->scale_y, 1);
  EXPECT_EQ(s->handle_x, 0);
  EXPECT_EQ(s->handle_y, 0);
  EXPECT_EQ(s->view_mode, SPRITE_FACE_CAMERA);
  EXPECT_EQ(s->render_mode, SPRITE_ALONE);
  // AsSprite hands back the same object seen through its SpriteFields base, so the pointers
  // compare equal.
  EXPECT_EQ(s->AsSprite(), static_cast<const SpriteFields*>(s));
  // Width and height are 2 because the quad's corners run from -1 to 1 on both x and y.
  EXPECT_FLOAT_EQ(s->MeshWidth(), 2);
  EXPECT_FLOAT_EQ(s->MeshHeight(), 2);

  ASSERT_EQ(s->CountSurfaces(), 1);
  const Surface* q = s->GetSurface(1);
  ASSERT_EQ(q->no_verts, 4);
  // The corners run bottom-left, top-left, top-right, bottom-right, and v is 1 at y = -1 and 0 at
  // y = 1, so the texture's top row lands on the quad's top edge.
  const float want[4][5] = {
      {-1, -1, 0, 0, 1}, {-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {1, -1, 0, 1, 1}};  // x y z u v
  for (int v = 0; v < 4; ++v) {
    SCOPED_TRACE(v);
    EXPECT_EQ(q->VertexX(v), want[v][0]);
    EXPECT_EQ(q->VertexY(v), want[v][1]);
    EXPECT_EQ(q->VertexZ(v), want[v][2]);
    EXPECT_EQ(q->VertexU(v), want[v][3]);
    EXPECT_EQ(q->VertexV(v), want[v][4]);
  }
  ASSERT_EQ(q->no_tris, 2);
  // The two triangles share vertices 0 and 2, the diagonal from bottom-left to top-right.
  const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (int t = 0; t < 2; ++t) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(q->TriangleVertex(t, c), tris[t][c]);
  }
}

TEST(SpriteTest, SettersStoreTheirArguments) {
  Sprite* s = Sprite::CreateSprite(Pivot::CreatePivot());
  s->RotateSprite(30);
  s->ScaleSprite(2, 3);
  s->HandleSprite(-1, 0.5f);
  s->SpriteViewMode(SPRITE_YAW);
  s->SpriteRenderMode(SPRITE_PARTICLE);
  EXPECT_EQ(s->angle, 30);
  EXPECT_EQ(s->scale_x, 2);
  EXPECT_EQ(s->scale_y, 3);
  EXPECT_EQ(s->handle_x, -1);
  EXPECT_EQ(s->handle_y, 0.5f);
  EXPECT_EQ(s->view_mode, SPRITE_YAW);
  EXPECT_EQ(s->render_mode, SPRITE_PARTICLE);
}

// Each case maps the pixel rectangle x, y, w, h of a tw x th texture into coordinate set `set`. In
// the second case u runs from 16 / 64 = 0.25 to 32 / 64 = 0.5, and v from 8 / 32 = 0.25 to 16 / 32
// = 0.5; vertex 0, the bottom-left corner, gets v = (y + h) / th = 0.5.
TEST(SpriteTest, TexCoordsMapAPixelRectangleWithYDownward) {
  struct Case {
    float x, y, w, h, tw, th;
    int set;
    float uv[4][2];  // vertices 0..3
  };
  const Case cases[] = {
      // The top-left quarter of a 64 x 64 texture.
      {0, 0, 32, 32, 64, 64, 0, {{0, 0.5f}, {0, 0}, {0.5f, 0}, {0.5f, 0.5f}}},
      {16, 8, 16, 8, 64, 32, 1, {{0.25f, 0.5f}, {0.25f, 0.25f}, {0.5f, 0.25f}, {0.5f, 0.5f}}},
      // Set 2: the three-float layout of set 1, once generated.
      {0, 32, 64, 32, 64, 64, 2, {{0, 1}, {0, 0.5f}, {1, 0.5f}, {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    Sprite* s = Sprite::CreateSprite();
    Surface* q = s->GetSurface(1);
    // Set 2 is generated only in this case; without it the call below would leave set 2 untouched,
    // as the next test shows.
    if (c.set == 2) q->UpdateTexCoords();
    s->SpriteTexCoords(c.x, c.y, c.w, c.h, c.tw, c.th, c.set);
    for (int v = 0; v < 4; ++v) {
      EXPECT_FLOAT_EQ(q->VertexU(v, c.set), c.uv[v][0]) << "vertex " << v;
      EXPECT_FLOAT_EQ(q->VertexV(v, c.set), c.uv[v][1]) << "vertex " << v;
    }
  }
}

TEST(SpriteTest, TexCoordsWithoutATextureSizeOrASetToHoldThemChangeNothing) {
  Sprite* s = Sprite::CreateSprite();
  const Surface* q = s->GetSurface(1);
  // The vectors are copied by value, so the checks after the calls compare against the state from
  // before them.
  const std::vector<float> set0 = q->vert_tex_coords0, set1 = q->vert_tex_coords1;
  // A zero texture width here and a zero texture height in the next call leave sets 0 and 1
  // unchanged.
  s->SpriteTexCoords(0, 0, 32, 32, 0, 64, 0);
  s->SpriteTexCoords(0, 0, 32, 32, 64, 0, 1);
  // Set 2 addresses three floats per vertex, which the quad holds only after UpdateTexCoords.
  s->SpriteTexCoords(0, 0, 32, 32, 64, 64, 2);
  EXPECT_EQ(q->vert_tex_coords0, set0);
  EXPECT_EQ(q->vert_tex_coords1, set1);
}

TEST(SpriteTest, VertexColorPaintsOneCornerWithFullAlpha) {
  Sprite* s = Sprite::CreateSprite();
  Surface* q = s->GetSurface(1);
  // Alpha is first set to 0.25 so the check below shows that SpriteVertexColor puts it back to 1;
  // green 127.5 shows that colours are stored without rounding.
  q->VertexColor(2, 0, 0, 0, 0.25f);
  s->SpriteVertexColor(2, 255, 127.5f, 0);
  EXPECT_FLOAT_EQ(q->VertexRed(2), 255);
  EXPECT_FLOAT_EQ(q->VertexGreen(2), 127.5f);
  EXPECT_FLOAT_EQ(q->VertexBlue(2), 0);
  EXPECT_FLOAT_EQ(q->VertexAlpha(2), 1);
  // The snapshot is taken after corner 2 is painted, so the out-of-range calls below are checked
  // against it.
  const std::vector<float> colours = q->vert_col;
  s->SpriteVertexColor(-1, 0, 0, 0);
  s->SpriteVertexColor(4, 0, 0, 0);
  EXPECT_EQ(q->vert_col, colours) << "vertices outside 0..3 are ignored";
}

TEST(SpriteTest, CopiesShareTheQuadAndOutliveTheirSource) {
  Pivot* parent = Pivot::CreatePivot();
  Sprite* s = Sprite::CreateSprite();
  s->ScaleSprite(2, 4);
  s->SpriteRenderMode(SPRITE_BATCHED);
  s->EntityColor(255, 0, 0);
  s->PositionEntity(1, 2, 3);
  // The copy carries the scale, render mode, brush colour and fx, and it keeps world z = 3 under
  // the new parent.
  auto* copy = s->CopyEntity(parent);
  EXPECT_EQ(copy->class_name, "Sprite");
  EXPECT_EQ(copy->GetParent(), parent);
  EXPECT_EQ(copy->scale_y, 4);
  EXPECT_EQ(copy->render_mode, SPRITE_BATCHED);
  EXPECT_EQ(copy->brush.green, 0);
  EXPECT_EQ(copy->brush.fx, FX_FULL_BRIGHT);
  EXPECT_FLOAT_EQ(copy->EntityZ(1), 3);
  ASSERT_EQ(copy->CountSurfaces(), 1);
  // Equal pointers: the copy shares the source's surface instead of holding its own.
  EXPECT_EQ(copy->GetSurface(1), s->GetSurface(1));

  // An edit made through either sprite shows on the other, because both read the same surface.
  copy->SpriteVertexColor(0, 0, 255, 0);
  EXPECT_FLOAT_EQ(s->GetSurface(1)->VertexGreen(0), 255);
  // The set argument is left out here, so these coordinates go into vertex 2's u on both sprites:
  // (0 + 1) / 2 = 0.5.
  s->SpriteTexCoords(0, 0, 1, 1, 2, 2);
  EXPECT_FLOAT_EQ(copy->GetSurface(1)->VertexU(2), 0.5f);

  // Freeing the source leaves the shared surface in place while a copy still uses it.
  s->FreeEntity();
  const Surface* q = copy->GetSurface(1);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->no_verts, 4);
  EXPECT_FLOAT_EQ(copy->MeshWidth(), 2);
  // A copy of the copy still shares it.
  Sprite* again = copy->CopyEntity();
  EXPECT_EQ(again->GetSurface(1), q);
  copy->FreeEntity();
  EXPECT_EQ(again->GetSurface(1)->no_verts, 4);
}

// Changing the shared vertices through one holder must flag every remaining holder to recompute
// its bounds, whatever order the others were freed in.
TEST(SpriteTest, ManyCopiesFreedInAnyOrderKeepMarkingTheOthersStale) {
  Sprite* s = Sprite::CreateSprite();
  std::vector<Sprite*> copies;
  for (int i = 0; i < 6; ++i) copies.push_back(s->CopyEntity());
  // Freed out of order: the first, a middle one, the source, the last.
  for (int i : {0, 3}) copies[static_cast<size_t>(i)]->FreeEntity();
  s->FreeEntity();
  copies[5]->FreeEntity();
  const std::vector<Sprite*> left = {copies[1], copies[2], copies[4]};
  for (Sprite* c : left) EXPECT_FLOAT_EQ(c->MeshWidth(), 2);
  // Moving vertex 0 to x = -5 stretches the x range from [-1, 1] to [-5, 1], a width of 6, which
  // every remaining sprite must report.
  left[0]->GetSurface(1)->VertexCoords(0, -5, -1, 0);
  for (Sprite* c : left) {
    EXPECT_EQ(c->reset_bounds, 1);
    EXPECT_FLOAT_EQ(c->MeshWidth(), 6);
  }
}

using rendertest::ColourNear;
using rendertest::PixelAt;

class SpriteGlTest : public rendertest::RenderGlTest {};

TEST_F(SpriteGlTest, LoadSpriteBlendsAdditivelyUnlessTheTextureHasAlphaOrAMask) {
  const std::string file = std::string(SCENE3D_MODELS_DIR) + "/chunked/character.png";
  struct Case {
    int flags;
    int blend;
  };
  // Flags 1 and 1 | 8 give additive blending; flags 2 and 4, alone or with 1, give blend 0.
  const Case cases[] = {{1, BLEND_ADD}, {2, 0}, {4, 0}, {1 | 2, 0}, {1 | 8, BLEND_ADD}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Sprite* s = Sprite::LoadSprite(file, c.flags);
    ASSERT_NE(s->brush.tex[0], nullptr);
    // The loaded image is 64 pixels wide.
    EXPECT_EQ(s->brush.tex[0]->width, 64);
    EXPECT_EQ(s->brush.no_texs, 1);
    EXPECT_EQ(s->brush.blend, c.blend);
    EXPECT_EQ(s->brush.fx, FX_FULL_BRIGHT);
  }
  // GL errors from all five loads are collected and checked once, after the loop.
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SpriteGlTest, BillboardsFaceTheCameraFromBothSides) {
  // The quad is culled from behind: only a sprite turned to the camera shows from there.
  struct Case {
    int view_mode;
    bool seen_from_behind;
  };
  const Case cases[] = {{SPRITE_FACE_CAMERA, true},
                        {SPRITE_YAW_PITCH, true},
                        {SPRITE_YAW, true},
                        {SPRITE_OWN, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view_mode);
    // The sprite sits 5 units in front of the camera; pixel (64, 64) is the view's centre, and (2,
    // 64) lies outside the quad and stays black.
    Sprite* s = Sprite::CreateSprite();
    s->PositionEntity(0, 0, 5);
    s->EntityColor(255, 0, 0);
    s->SpriteViewMode(c.view_mode);
    camera_->PositionEntity(0, 0, 0);
    camera_->RotateEntity(0, 0, 0);
    Frame();
    EXPECT_TRUE(ColourNear(PixelAt(64, 64), {255, 0, 0, 255}, 0)) << "from the front";
    EXPECT_TRUE(ColourNear(PixelAt(2, 64), {0, 0, 0, 255}, 0));

    // The camera is moved to z = 10 and turned 180 degrees, so it sees the sprite from behind at
    // the same distance of 5.
    camera_->PositionEntity(0, 0, 10);
    camera_->RotateEntity(0, 180, 0);
    Frame();
    const testsupport::Rgba want =
        c.seen_from_behind ? testsupport::Rgba{255, 0, 0, 255} : testsupport::Rgba{0, 0, 0, 255};
    EXPECT_TRUE(ColourNear(PixelAt(64, 64), want, 0)) << "from behind";
    // The sprite is freed so each case draws only its own sprite.
    s->FreeEntity();
  }
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
