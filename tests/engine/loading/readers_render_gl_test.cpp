// One model of each format drawn: it covers the part of the view its bounds project to.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/brush.h"
#include "engine/core/mesh.h"
#include "engine/core/render_fixture.h"

namespace {

class ReadersRenderGlTest : public rendertest::RenderGlTest {
 protected:
  // The rectangle of pixels that are not the black background, in window pixels.
  struct Covered {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1, count = 0;
  };
  static Covered CoveredPixels() {
    Covered c;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (Brightness(rendertest::PixelAt(x, y)) < 200) continue;
        c.x0 = std::min(c.x0, x), c.x1 = std::max(c.x1, x);
        c.y0 = std::min(c.y0, y), c.y1 = std::max(c.y1, y);
        ++c.count;
      }
    }
    return c;
  }
};

// Each model is fitted into the cube -1..1 and drawn 4 units in front of the camera: the box's
// near face, 3 units away, spans 64 / 3 pixels either side of the middle of the 128-pixel view.
TEST_F(ReadersRenderGlTest, OneModelOfEachFormatCoversItsPartOfTheView) {
  struct Model {
    const char* file;
    float pitch;  // stands the model up: the MD2 figure's height lies along z
  };
  for (const Model& model :
       {Model{"3ds/test1.3ds", 0}, Model{"md2/sydney.md2", 90}, Model{"x/Testwuson.X", 0}}) {
    const char* file = model.file;
    SCOPED_TRACE(file);
    Entity* e = Mesh::LoadAnimMesh(std::string(SCENE3D_MODELS_DIR) + "/" + file);
    if (std::string(file).back() == 'X')
      e = Mesh::LoadMesh(std::string(SCENE3D_MODELS_DIR) + "/" + file);
    auto* mesh = dynamic_cast<Mesh*>(e);
    ASSERT_NE(mesh, nullptr);
    mesh->RotateMesh(model.pitch, 0, 0);
    mesh->FitMesh(-1, -1, -1, 2, 2, 2, 1);
    mesh->PaintMesh(Brush());  // plain white, no textures
    mesh->EntityColor(255, 255, 0);
    mesh->EntityFX(FX_FULL_BRIGHT | FX_NO_CULLING);
    mesh->PositionEntity(0, 0, 4);
    mesh->GetBounds();
    Frame();
    // Where the fitted bounds project, near face and far face together.
    int px0 = kWidth, px1 = 0, py0 = kHeight, py1 = 0;
    for (float x : {mesh->min_x, mesh->max_x}) {
      for (float y : {mesh->min_y, mesh->max_y}) {
        for (float z : {mesh->min_z + 4, mesh->max_z + 4}) {
          const int sx = static_cast<int>(kWidth / 2 + kWidth / 2 * x / z);
          const int sy = static_cast<int>(kHeight / 2 - kHeight / 2 * y / z);
          px0 = std::min(px0, sx), px1 = std::max(px1, sx);
          py0 = std::min(py0, sy), py1 = std::max(py1, sy);
        }
      }
    }
    const Covered c = CoveredPixels();
    ASSERT_GT(c.count, 0);
    EXPECT_GE(c.x0, px0 - 2);
    EXPECT_LE(c.x1, px1 + 2);
    EXPECT_GE(c.y0, py0 - 2);
    EXPECT_LE(c.y1, py1 + 2);
    // The model fills most of its box's extent on its longest side.
    const int wide = std::max(c.x1 - c.x0, c.y1 - c.y0);
    EXPECT_GT(wide, 0.6 * std::max(px1 - px0, py1 - py0));
    EXPECT_GT(c.count, 0.15 * (px1 - px0) * (py1 - py0));
    mesh->FreeEntity();
  }
  EXPECT_EQ(TakeGlError(), 0u);
}

}  // namespace
