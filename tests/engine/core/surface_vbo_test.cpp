// Buffer objects of surfaces and the bare-triangle draw, with a real context.
#include <gtest/gtest.h>

#include "engine/core/mesh.h"
#include "engine/core/surface.h"
#include "support/gl_context.h"

namespace {

using testsupport::ColourNear;
using testsupport::PixelAt;
using testsupport::Rgba;

// Orthographic -1..1 with lighting, depth and culling off, over a blue clear, so vertex colours
// reach the pixels as given.
class SurfaceBuffersGlTest : public testsupport::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  // Draws s from its own buffers with its vertex colours, as the renderer will.
  static void DrawFromBuffers(const Surface& s) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // Slot 0 holds coordinates, slot 4 colours, and slot 5 triangle indices as unsigned shorts,
    // three per triangle.
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo_id[0]);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo_id[4]);
    glColorPointer(4, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.vbo_id[5]);
    glDrawElements(GL_TRIANGLES, s.no_tris * 3, GL_UNSIGNED_SHORT, nullptr);
    // Unbinding keeps later client-array draws from reading their pointers as offsets into these
    // buffers.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // The draw must finish before pixels are read.
    glFinish();
  }

  static GLint BufferSize(const Surface& s, int buffer) {
    // Slot 5 is the index buffer, so its size is asked on the element target.
    const GLenum target = buffer == 5 ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    glBindBuffer(target, s.vbo_id[buffer]);
    GLint size = -1;
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    glBindBuffer(target, 0);
    return size;
  }

  // Each buffer holds exactly its array.
  static void ExpectBuffersMatchArrays(const Surface& s) {
    // Floats take 4 bytes each and the uint16_t indices 2.
    const size_t bytes[6] = {s.vert_coords.size() * 4,      s.vert_tex_coords0.size() * 4,
                             s.vert_tex_coords1.size() * 4, s.vert_norm.size() * 4,
                             s.vert_col.size() * 4,         s.tris.size() * 2};
    for (int b = 0; b < 6; ++b) {
      EXPECT_EQ(BufferSize(s, b), static_cast<GLint>(bytes[b])) << "buffer " << b;
    }
  }

  // A triangle over the left (x < 0) or right half, in one colour.
  static void AddHalf(Surface& s, float side, float r, float g, float b) {
    // AddVertex returns the first index of this half, so a second half's triangle addresses its
    // own three vertices.
    const int first = s.AddVertex(0, -1, 0);
    s.AddVertex(side, -1, 0);
    s.AddVertex(side, 1, 0);
    for (int i = first; i < first + 3; ++i) s.VertexColor(i, r, g, b, 1);
    s.AddTriangle(first, first + 1, first + 2);
  }
};

TEST_F(SurfaceBuffersGlTest, VerticesAddedAfterTheFirstUploadAreUploadedAndDrawn) {
  Surface s;
  AddHalf(s, -1, 255, 0, 0);
  s.UpdateVBO();
  // After an upload no bits remain, slots 0..5 have names, and slot 6 is never filled.
  EXPECT_EQ(s.reset_vbo, 0);
  for (int b = 0; b < 6; ++b) EXPECT_NE(s.vbo_id[b], 0) << b;
  EXPECT_EQ(s.vbo_id[6], 0);

  AddHalf(s, 1, 0, 255, 0);
  // Only coordinates, texture coordinates, triangles and colours are marked; the normals
  // changed size too and must follow.
  EXPECT_EQ(s.reset_vbo, 0x13 | 8);
  // The resized arrays must replace the old buffers whole, which the size checks confirm.
  s.UpdateVBO();
  ExpectBuffersMatchArrays(s);
  DrawFromBuffers(s);
  // One sample point falls in the left triangle and one in the right, each within 2 of the
  // expected colour.
  EXPECT_TRUE(ColourNear(PixelAt(32, 100), Rgba{255, 0, 0, 255}, 2));
  EXPECT_TRUE(ColourNear(PixelAt(96, 100), Rgba{0, 255, 0, 255}, 2));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SurfaceBuffersGlTest, SurfaceColorAfterUploadShowsOnTheNextDraw) {
  Surface s;
  AddHalf(s, -1, 255, 0, 0);
  s.UpdateVBO();
  s.SurfaceColor(255, 255, 0);
  // Only the colour bit is set, and that alone brings the new colour to the draw.
  EXPECT_EQ(s.reset_vbo, 8);
  s.UpdateVBO();
  DrawFromBuffers(s);
  EXPECT_TRUE(ColourNear(PixelAt(32, 100), Rgba{255, 255, 0, 255}, 2));
}

TEST_F(SurfaceBuffersGlTest, FreeVboForgetsTheNamesAndTheNextUploadFillsFreshOnes) {
  Surface s;
  AddHalf(s, 1, 0, 255, 0);
  s.UpdateVBO();
  // FreeVBO zeroes the names and restores -1, so the next upload starts from nothing.
  s.FreeVBO();
  for (int id : s.vbo_id) EXPECT_EQ(id, 0);
  EXPECT_EQ(s.reset_vbo, -1);
  s.UpdateVBO();
  ExpectBuffersMatchArrays(s);
  DrawFromBuffers(s);
  EXPECT_TRUE(ColourNear(PixelAt(96, 100), Rgba{0, 255, 0, 255}, 2));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SurfaceBuffersGlTest, PartnerSurfaceWithOnlyCoordinatesUploadsWithoutReadingPastIt) {
  Surface partner;
  // no_verts says 3, but only coordinates exist: every buffer size must follow its array, not the
  // count.
  partner.no_verts = 3;
  partner.vert_coords = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  partner.UpdateVBO();
  ExpectBuffersMatchArrays(partner);
  // The normal array is empty, so its buffer holds 0 bytes.
  EXPECT_EQ(BufferSize(partner, 3), 0);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SurfaceBuffersGlTest, UpdateShadowDrawsBareTrianglesFromClientArrays) {
  Mesh* quad = Mesh::CreateQuad();
  quad->ScaleMesh(0.5f, 0.5f, 1);
  quad->MeshColor(255, 0, 255);
  quad->GetSurface(1)->UpdateVBO();  // a buffer bound by the last upload must not be used
  // These client states are left on, as a renderer might; the bare draw must still come out right.
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  quad->UpdateShadow();
  glFinish();
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), Rgba{255, 0, 255, 255}, 2));
  // The quad was scaled to half size, so the corner keeps the blue clear colour.
  EXPECT_TRUE(ColourNear(PixelAt(5, 5), Rgba{0, 0, 255, 255}, 2));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  quad->FreeEntity();
}

TEST_F(SurfaceBuffersGlTest, CopyStillDrawsAfterItsSourceIsFreed) {
  Mesh* src = Mesh::CreateQuad();
  src->MeshColor(0, 255, 255);
  src->GetSurface(1)->UpdateVBO();
  Mesh* copy = src->CopyEntity();
  src->FreeEntity();
  Surface* s = copy->GetSurface(1);
  EXPECT_EQ(s->vbo_id[0], 0);  // its own buffers come with its own first upload
  s->UpdateVBO();
  DrawFromBuffers(*s);
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), Rgba{0, 255, 255, 255}, 2));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  copy->FreeEntity();
}

}  // namespace
