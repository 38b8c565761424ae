// One model of each format drawn: it covers the part of the view its bounds project to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/brush.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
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

  // The box of the vertices a mesh draws unposed, in API coordinates (an MD2 model's bounds
  // enclose everything).
  struct Box {
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  };
  static Box DrawnBox(const Mesh& mesh) {
    Box b;
    for (const Surface* s : mesh.surf_list) {
      for (int v = 0; v < s->no_verts; ++v) {
        const float p[3] = {s->VertexX(v), s->VertexY(v), s->VertexZ(v)};
        for (int a = 0; a < 3; ++a)
          b.lo[a] = std::min(b.lo[a], p[a]), b.hi[a] = std::max(b.hi[a], p[a]);
      }
    }
    return b;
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
    const Box box = DrawnBox(*mesh);
    Frame();
    // Where the box of the fitted vertices projects, near face and far face together.
    int px0 = kWidth, px1 = 0, py0 = kHeight, py1 = 0;
    for (float x : {box.lo[0], box.hi[0]}) {
      for (float y : {box.lo[1], box.hi[1]}) {
        for (float z : {box.lo[2] + 4, box.hi[2] + 4}) {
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

// Sydney's frame 182 lies far outside the box of frame 0. The camera looks closely at the
// posed vertex farthest from that box, from the side, so that frame 0's bounding sphere lies
// wholly outside its view: the posed figure is drawn all the same.
TEST_F(ReadersRenderGlTest, AVertexAnimatedModelIsDrawnInEveryPoseInView) {
  auto* mesh =
      dynamic_cast<Mesh*>(Mesh::LoadAnimMesh(std::string(SCENE3D_MODELS_DIR) + "/md2/sydney.md2"));
  ASSERT_NE(mesh, nullptr);
  mesh->PaintMesh(Brush());
  mesh->EntityFX(FX_FULL_BRIGHT | FX_NO_CULLING);
  // Frame 0's box and the sphere that box would cull by.
  const Box frame0 = DrawnBox(*mesh);
  float centre[3], largest = 0;
  for (int a = 0; a < 3; ++a) {
    centre[a] = (frame0.lo[a] + frame0.hi[a]) / 2;
    largest = std::max(largest, frame0.hi[a] - frame0.lo[a]);
  }
  const float radius = std::sqrt(3.0f) / 2 * largest;

  mesh->SetAnimTime(182, 0);
  const Surface& posed = *mesh->anim_surf_list.at(0);
  float far[3] = {0, 0, 0}, far_distance = 0;
  for (int v = 0; v < posed.no_verts; ++v) {
    const float p[3] = {posed.VertexX(v), posed.VertexY(v), posed.VertexZ(v)};
    const float d = std::hypot(p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]);
    if (d > far_distance) far_distance = d, std::copy(p, p + 3, far);
  }
  ASSERT_GT(far_distance, radius + 8);

  // 100 units away along the level direction across the line from the centre to the vertex.
  const float dx = far[0] - centre[0], dz = far[2] - centre[2];
  const float across = std::hypot(dx, dz);
  Pivot* target = Pivot::CreatePivot();
  target->PositionEntity(far[0], far[1], far[2]);
  camera_->PositionEntity(far[0] - 100 * dz / across, far[1], far[2] + 100 * dx / across);
  camera_->PointEntity(target);
  camera_->CameraZoom(50);
  camera_->CameraRange(1, 1000);
  Frame();
  EXPECT_GT(camera_->EntityInView(mesh), 0);
  EXPECT_GT(CoveredPixels().count, 0);
  EXPECT_EQ(TakeGlError(), 0u);
}

}  // namespace
