// Pixel tests of mesh drawing: colours, lighting, culling, blending, textures, fog, buffer
// objects and the GL state that a draw leaves behind.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/light.h"
#include "engine/core/pivot.h"
#include "engine/effects/shader.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

using testsupport::kNoError;

using MeshRenderGlTest = RenderGlTest;

// The centre pixel must be exactly red with a tolerance of 0, while a corner pixel shows the clear
// colour to within 1.
TEST_F(MeshRenderGlTest, FullBrightRedCubeIsExactlyRed) {
  FlatCube(0, 0, 5, 255, 0, 0);
  camera_->CameraClsColor(0, 0, 64);
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(kWidth / 2, kHeight / 2), {255, 0, 0, 255}, 0));
  EXPECT_TRUE(ColourNear(PixelAt(2, 2), {0, 0, 64, 255}, 1));
  EXPECT_EQ(TakeGlError(), kNoError);
}

// The cube has no FX and no light is created, so its pixel must follow the ambient colour to
// within 1 for each row, black included.
TEST_F(MeshRenderGlTest, AmbientLightScalesAnUnlitCube) {
  Mesh::CreateCube()->PositionEntity(0, 0, 5);
  const struct { float r, g, b; } cases[] = {{255, 255, 255}, {64, 128, 255}, {0, 0, 0}};
  for (const auto& c : cases) {
    Global::AmbientLight(c.r, c.g, c.b);
    Frame();
    EXPECT_TRUE(
        ColourNear(PixelAt(64, 64),
                   {static_cast<int>(c.r), static_cast<int>(c.g), static_cast<int>(c.b), 255}, 1))
        << c.r << " " << c.g << " " << c.b;
  }
}

// The quad faces -z and is therefore seen from the front; turned 180 degrees about y it shows its
// back, which is culled to the background until FX_NO_CULLING is added.
TEST_F(MeshRenderGlTest, QuadSeenFromBehindShowsOnlyWithoutCulling) {
  Mesh* quad = Mesh::CreateQuad();
  quad->PositionEntity(0, 0, 3);
  quad->EntityColor(0, 255, 0);
  quad->EntityFX(FX_FULL_BRIGHT);
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {0, 255, 0, 255}, 0)) << "front";
  quad->TurnEntity(0, 180, 0);
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {0, 0, 0, 255}, 0)) << "back, culled";
  quad->EntityFX(FX_FULL_BRIGHT | FX_NO_CULLING);
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {0, 255, 0, 255}, 0)) << "back, FX 16";
}

// The blue cube at z 8 has order 1 and is drawn first without depth, so the nearer red cube covers
// it; the green cube at order -1 is drawn last, over both, though it is the farthest. Depth writes
// must be on again once the frame ends.
TEST_F(MeshRenderGlTest, OrderedMeshDrawsOverANearerOneAndDepthWritesComeBack) {
  FlatCube(0, 0, 4, 255, 0, 0);                  // near, order 0
  FlatCube(0, 0, 8, 0, 0, 255)->EntityOrder(1);  // far, drawn first without depth
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {255, 0, 0, 255}, 0)) << "order 1 draws before";
  Mesh* over = FlatCube(0, 0, 12, 0, 255, 0);
  over->EntityOrder(-1);  // drawn last, over everything
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {0, 255, 0, 255}, 0)) << "order -1 draws over";
  GLboolean writes = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
  EXPECT_EQ(writes, GL_TRUE);
  EXPECT_EQ(TakeGlError(), kNoError);
}

// Red at alpha 0.5 over the blue clear colour gives about 0.5 × 255 = 128 in each of red and blue,
// with a tolerance of 2.
TEST_F(MeshRenderGlTest, HalfTransparentQuadBlendsOverTheBackground) {
  camera_->CameraClsColor(0, 0, 255);
  Mesh* quad = Mesh::CreateQuad();
  quad->PositionEntity(0, 0, 3);
  quad->EntityColor(255, 0, 0);
  quad->EntityFX(FX_FULL_BRIGHT);
  quad->EntityAlpha(0.5f);
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {128, 0, 128, 191}, 2));  // alpha: 0.5 + 0.5 x 0.5
  GLboolean writes = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
  EXPECT_EQ(writes, GL_TRUE) << "a blended surface gives depth writes back";
}

// The blend state is read after the frame, when the cube's one surface was the last thing drawn.
// Code 1 leaves the factors at SRC_ALPHA, ONE_MINUS_SRC_ALPHA with blending off.
TEST_F(MeshRenderGlTest, BlendCodesCombineEntityAndSurface) {
  // The entity's code wins unless it is 0.
  const struct {
    int entity, surface;
    GLint src, dst;
    bool blended;
  } cases[] = {
      {0, 3, GL_SRC_ALPHA, GL_ONE, true},
      {2, 3, GL_DST_COLOR, GL_ZERO, true},
      {0, 1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false},
  };
  Mesh* cube = FlatCube(0, 0, 5, 255, 255, 255);
  for (const auto& c : cases) {
    cube->brush.blend = c.entity;
    cube->GetSurface(1)->brush.blend = c.surface;
    Frame();
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, c.src) << c.entity << " " << c.surface;
    EXPECT_EQ(dst, c.dst) << c.entity << " " << c.surface;
    EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.blended) << "codes 2 and 3 force blending";
  }
}

// Both surfaces use BLEND_FACTORS one after the other; had the right cube reused the left one's
// factors, it would show red instead of the background.
TEST_F(MeshRenderGlTest, ConsecutiveFactorBlendsEachSetTheirOwnFactors) {
  camera_->CameraClsColor(0, 0, 255);
  Mesh* left = FlatCube(-2, 0, 5, 255, 0, 0);
  Mesh* right = FlatCube(2, 0, 5, 255, 0, 0);
  for (Mesh* m : {left, right}) m->EntityFX(FX_FULL_BRIGHT | FX_BLENDED);
  left->GetSurface(1)->brush.blend = BLEND_FACTORS;
  left->GetSurface(1)->brush.blend_src = GL_ONE;
  left->GetSurface(1)->brush.blend_dst = GL_ZERO;  // the cube's own colour
  right->GetSurface(1)->brush.blend = BLEND_FACTORS;
  right->GetSurface(1)->brush.blend_src = GL_ZERO;
  right->GetSurface(1)->brush.blend_dst = GL_ONE;  // only the background
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(32, 64), {255, 0, 0, 255}, 0));
  EXPECT_TRUE(ColourNear(PixelAt(96, 64), {0, 0, 255, 255}, 0));
}

// When one shine is 0 the other is used, two non-zero values multiply (0.5 × 0.5 = 0.25), and both
// 0 give 0; the material's red and alpha specular must carry that value.
TEST_F(MeshRenderGlTest, SpecularFollowsTheCombinedShine) {
  const struct {
    float entity, surface, want;
  } cases[] = {{0, 0.5f, 0.5f}, {0.5f, 0.5f, 0.25f}, {0.5f, 0, 0.5f}, {0, 0, 0}};
  Mesh* cube = Mesh::CreateCube();
  cube->PositionEntity(0, 0, 5);
  for (const auto& c : cases) {
    cube->brush.shine = c.entity;
    cube->GetSurface(1)->brush.shine = c.surface;
    Frame();
    GLfloat specular[4] = {-1, -1, -1, -1};
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    EXPECT_FLOAT_EQ(specular[0], c.want) << c.entity << " " << c.surface;
    EXPECT_FLOAT_EQ(specular[3], c.want);
  }
}

TEST_F(MeshRenderGlTest, CheckerTextureNearestVersusMipmapped) {
  // 64 checker texels squeezed onto about 21 pixels: nearest picks single texels, the
  // mipmapped filter averages them to grey.
  Texture::ClearTextureFilters();
  const struct {
    int flags;
    bool grey;
  } cases[] = {{1, false}, {1 | 8, true}};
  for (const auto& c : cases) {
    Mesh* quad = Mesh::CreateQuad();
    quad->PositionEntity(0, 0, 6);
    quad->EntityFX(FX_FULL_BRIGHT);
    quad->EntityTexture(Checker(64, c.flags));
    Frame();
    // The 12 × 12 window around the centre holds 144 pixels, and every one of them must be near
    // black or white for nearest filtering, or mid grey for the mipmapped texture.
    int extreme = 0, mid = 0;
    for (int y = 58; y < 70; ++y) {
      for (int x = 58; x < 70; ++x) {
        const int v = PixelAt(x, y).g;
        extreme += (v < 20 || v > 235);
        mid += (v > 100 && v < 155);
      }
    }
    if (c.grey) {
      EXPECT_EQ(mid, 144) << "mipmapped";
    } else {
      EXPECT_EQ(extreme, 144) << "nearest";
    }
    EXPECT_EQ(TakeGlError(), kNoError);
    quad->FreeEntity();
  }
}

// Ambient is 0, so only the light brightens the sphere. Instead of assuming which way a 90-degree
// turn points, the test transforms the light's local +z into world space and picks the side it
// expects to be lit.
TEST_F(MeshRenderGlTest, DirectionalLightBrightensTheSideFacingIt) {
  Mesh* sphere = Mesh::CreateSphere(24);
  sphere->PositionEntity(0, 0, 5);
  Global::AmbientLight(0, 0, 0);
  Light* light = Light::CreateLight(1);
  light->TurnEntity(0, 90, 0);
  Entity::TFormVector(0, 0, 1, light, nullptr);
  const bool travels_right = Entity::TFormedX() > 0;  // the light comes from the left
  Frame();
  const int left = Brightness(PixelAt(52, 64));
  const int right = Brightness(PixelAt(76, 64));
  if (travels_right) {
    // Pixels 52 and 76 lie 12 to either side of the centre, and the lit side must be brighter by
    // more than 150.
    EXPECT_GT(left, right + 150);
  } else {
    EXPECT_GT(right, left + 150);
  }
  EXPECT_EQ(TakeGlError(), kNoError);
}

TEST_F(MeshRenderGlTest, FogDarkensAFarCubeUnlessItsFxSaysNoFog) {
  // The cube at z 9 has its nearest face at z 8, deep in the 1..10 fog range, so red falls to
  // between 20 and 100; with FX_NO_FOG it is full white, and GL_FOG must be enabled again after
  // that surface.
  Mesh* cube = FlatCube(0, 0, 9, 255, 255, 255);
  camera_->CameraFogMode(1);
  camera_->CameraFogRange(1, 10);
  camera_->CameraFogColor(0, 0, 0);
  Frame();
  const Rgba fogged = PixelAt(64, 64);
  EXPECT_LT(fogged.r, 100);
  EXPECT_GT(fogged.r, 20);
  cube->EntityFX(FX_FULL_BRIGHT | FX_NO_FOG);
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {255, 255, 255, 255}, 0));
  EXPECT_TRUE(glIsEnabled(GL_FOG)) << "fog comes back after the surface";
}

// With a limit of 0 the 12-triangle surface gets buffers and reset_vbo is cleared; a limit of 50
// releases them and draws from client arrays. The 40 added triangles bring the count to 52, so
// buffers are made again, and the colour change shows that they hold the current data.
TEST_F(MeshRenderGlTest, VboMinTrisSwitchesBetweenClientArraysAndBuffers) {
  Mesh* cube = FlatCube(0, 0, 5, 255, 0, 0);
  Surface* s = cube->GetSurface(1);
  ASSERT_EQ(s->no_tris, 12);
  Global::vbo_min_tris = 0;
  Frame();
  EXPECT_NE(s->vbo_id[0], 0) << "buffers made";
  EXPECT_EQ(s->reset_vbo, 0);
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {255, 0, 0, 255}, 0));
  Global::vbo_min_tris = 50;
  Frame();
  EXPECT_EQ(s->vbo_id[0], 0) << "below the limit the buffers go";
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {255, 0, 0, 255}, 0));
  // Enough triangles again: new buffers, filled with what the surface holds now.
  for (int i = 0; i < 40; ++i) s->AddTriangle(0, 1, 2);
  cube->EntityColor(0, 255, 0);
  Frame();
  EXPECT_NE(s->vbo_id[0], 0);
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {0, 255, 0, 255}, 0));
  EXPECT_EQ(TakeGlError(), kNoError);
}

// Blue vertex colours show only with FX_VERTEX_COLOURS, which also sets Global::fx2 to 1;
// switching to flat shading brings back the white brush colour, fx2 0 and GL_FLAT.
TEST_F(MeshRenderGlTest, VertexColoursAndFlatShading) {
  Mesh* quad = Mesh::CreateQuad();
  quad->PositionEntity(0, 0, 3);
  Surface* s = quad->GetSurface(1);
  for (int v = 0; v < 4; ++v) s->VertexColor(v, 0, 0, 255);
  quad->EntityFX(FX_FULL_BRIGHT | FX_VERTEX_COLOURS);
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {0, 0, 255, 255}, 0));
  EXPECT_EQ(Global::fx2, 1);
  quad->EntityFX(FX_FULL_BRIGHT | FX_FLAT_SHADING);
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {255, 255, 255, 255}, 0)) << "brush colour again";
  EXPECT_EQ(Global::fx2, 0);
  GLint shade = 0;
  glGetIntegerv(GL_SHADE_MODEL, &shade);
  EXPECT_EQ(shade, GL_FLAT);
}

TEST_F(MeshRenderGlTest, EveryTextureUnitUsedIsCleanedUp) {
  Mesh* quad = Mesh::CreateQuad();
  quad->PositionEntity(0, 0, 3);
  quad->EntityFX(FX_FULL_BRIGHT);
  Texture* a = Checker(8, 1);
  Texture* b = Checker(8, 1 | 64);  // sphere mapped
  quad->EntityTexture(a, 0, 0);
  quad->GetSurface(1)->brush.BrushTexture(b, 0, 2);
  quad->GetSurface(1)->brush.BrushTexture(Checker(8, 1), 0, 0);  // the entity's wins
  Frame();
  EXPECT_EQ(TakeGlError(), kNoError);
  for (int unit = 0; unit < 3; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glClientActiveTexture(GL_TEXTURE0 + unit);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << unit;
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << unit;
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S)) << unit;
    GLfloat m[16];
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    EXPECT_EQ(m[0], 1.0f);
    EXPECT_EQ(m[5], 1.0f);
  }
  GLint matrix_mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &matrix_mode);
  EXPECT_EQ(matrix_mode, GL_MODELVIEW);
}

// At z 1.5 the quad covers x 22..106, so x 40 falls in the texture's left texel and x 88 in its
// right one; moving the texture by 0.5 swaps the two halves.
TEST_F(MeshRenderGlTest, TextureMatrixAndEnvironmentFollowTheTexture) {
  Texture::ClearTextureFilters();
  Mesh* quad = Mesh::CreateQuad();
  quad->PositionEntity(0, 0, 1.5f);  // covers x 22..106
  quad->EntityFX(FX_FULL_BRIGHT);
  quad->EntityColor(255, 0, 0);
  Texture* t = Texture::CreateTexture(2, 1, 1);
  const uint8_t pixels[8] = {0, 255, 0, 255, 0, 0, 255, 255};  // green | blue
  t->BufferToTex(pixels);
  textures_.push_back(t);
  quad->EntityTexture(t);
  t->TextureBlend(0);  // replace: the brush colour does not show
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(40, 64), {0, 255, 0, 255}, 0));
  EXPECT_TRUE(ColourNear(PixelAt(88, 64), {0, 0, 255, 255}, 0));
  t->PositionTexture(0.5f, 0);  // the halves swap
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(40, 64), {0, 0, 255, 255}, 0));
  EXPECT_TRUE(ColourNear(PixelAt(88, 64), {0, 255, 0, 255}, 0));
  t->TextureBlend(3);  // add: red + green
  t->PositionTexture(0, 0);
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(40, 64), {255, 255, 0, 255}, 0));
  EXPECT_EQ(TakeGlError(), kNoError);
}

// Each of the six faces is filled by setting cube_face before BufferToTex; the sphere must then
// show red, and cube-map texturing must be off after the draw.
TEST_F(MeshRenderGlTest, CubeMappedTextureDrawsWithoutGlErrors) {
  Texture* cube_map = Texture::CreateTexture(4, 4, 1 | 128);
  textures_.push_back(cube_map);
  std::vector<uint8_t> red(4 * 4 * 4);
  for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
  for (int face = 0; face < 6; ++face) {
    cube_map->cube_face = face;
    cube_map->BufferToTex(red.data());
  }
  Mesh* sphere = Mesh::CreateSphere(16);
  sphere->PositionEntity(0, 0, 4);
  sphere->EntityFX(FX_FULL_BRIGHT);
  sphere->EntityTexture(cube_map);
  Frame();
  EXPECT_EQ(TakeGlError(), kNoError);
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {255, 0, 0, 255}, 0));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
}

// The shader colours everything green, so the red, textured cube shows green; unit 0 is bound to 0
// before the frame so that a texture bound by the draw would show in the check below.
TEST_F(MeshRenderGlTest, ShadedSurfaceBindsNoTextures) {
  Shader* green = Shader::CreateShader("green");
  green->AddShaderStrings("void main(){ gl_Position = ftransform(); }\n",
                          "void main(){ gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n");
  Mesh* cube = FlatCube(0, 0, 5, 255, 0, 0);
  cube->EntityTexture(Checker(8, 1));
  cube->GetSurface(1)->ShaderMat = ShaderRef(green);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {0, 255, 0, 255}, 0));
  GLint bound = -1;
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, 0) << "no texture bound on unit 0";
  GLint program = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  EXPECT_EQ(program, 0) << "the shader is off after the draw";
  // A freed shader is never used: the surface draws by the fixed pipeline again.
  green->FreeShader();
  cube->EntityTexture(Checker(1, 1));  // one black texel, modulating the red to black
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {0, 0, 0, 255}, 0));
  EXPECT_EQ(TakeGlError(), kNoError);
}

// With anim and anim_render both set, the draw uses the partner in anim_surf_list: red appears at
// x 100 and the centre stays black; clearing anim_render draws the surface itself again.
TEST_F(MeshRenderGlTest, AnimatedMeshDrawsThePosedPartner) {
  Mesh* quad = Mesh::CreateQuad();
  quad->PositionEntity(0, 0, 3);
  quad->EntityColor(255, 0, 0);
  quad->EntityFX(FX_FULL_BRIGHT);
  // A posed partner moved 2 units to the right.
  auto partner = quad->GetSurface(1)->Copy();
  for (int v = 0; v < partner->no_verts; ++v) {
    partner->VertexCoords(v, partner->VertexX(v) + 2, partner->VertexY(v), partner->VertexZ(v));
  }
  quad->anim_surf_list.push_back(std::move(partner));
  quad->anim = 1;
  quad->anim_render = 1;
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(100, 64), {255, 0, 0, 255}, 0)) << "partner's place";
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {0, 0, 0, 255}, 0)) << "not the surface's";
  quad->anim_render = 0;
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {255, 0, 0, 255}, 0));
}

// One vertex with no normals; a limit of 100 keeps the single triangle on client arrays, and the
// draw must leave no GL error.
TEST_F(MeshRenderGlTest, SurfaceWithTooShortArraysIsSkipped) {
  Mesh* mesh = Mesh::CreateMesh();
  mesh->PositionEntity(0, 0, 3);
  Surface* s = mesh->CreateSurface();
  s->AddVertex(0, 0, 0);
  s->AddTriangle(0, 0, 0);
  s->vert_norm.clear();  // as if a reader had left the normals out
  Global::vbo_min_tris = 100;
  Frame();
  EXPECT_EQ(TakeGlError(), kNoError);
}

}  // namespace
}  // namespace rendertest
