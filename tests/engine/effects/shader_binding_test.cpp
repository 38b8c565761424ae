/*
 * Tests the bindings a Shader applies when it is switched on. UseFloat, UseInteger and their
 * vector forms keep pointers to caller variables and upload the current values at draw time.
 * UseMatrix feeds object, view, projection or model-view matrices from the drawn object's matrix
 * and Global::camera_in_use. UseSurface ties an attribute to one of six vertex streams, read from
 * a surface's buffer objects, its client arrays or an interleaved vertex array. Each binding lands
 * in params, and the fixture reads results back with raw GL queries, so any case that builds a new
 * shader points shader_ at it first.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/texture.h"
#include "engine/effects/shader.h"
#include "shader_fixture.h"

namespace {

using shadertest::ShaderGlTest;

// Every uniform kind a binding can feed, all kept active.
constexpr const char* kAllKindsVertex =
    "uniform float f1; uniform vec2 f2; uniform vec3 f3; uniform vec4 f4;\n"
    "uniform int i1; uniform ivec2 i2; uniform ivec3 i3; uniform ivec4 i4;\n"
    "uniform mat4 m_obj; uniform mat4 m_view; uniform mat4 m_proj; uniform mat4 m_mv;\n"
    "attribute vec4 a_stream;\n"
    "varying vec4 v;\n"
    "void main(){\n"
    "  v = a_stream + vec4(f1) + vec4(f2, f3.x, f4.x) + f4\n"
    "    + vec4(float(i1), vec2(i2), float(i3.x + i4.x + i3.y + i4.w))\n"
    "    + (m_obj * m_view * m_proj * m_mv)[0];\n"
    "  gl_Position = gl_Vertex;\n"
    "}\n";
constexpr const char* kAllKindsFragment =
    "varying vec4 v;\n"
    "void main(){ gl_FragColor = v; }\n";

class BindingGlTest : public ShaderGlTest {
 protected:
  void SetUp() override {
    ShaderGlTest::SetUp();
    shader_ = Make(kAllKindsVertex, kAllKindsFragment);
    ASSERT_EQ(shader_->program->linked, 1);
    surface_ = QuadSurface();
  }

  // glGetUniformfv writes only as many values as the uniform has, so the zeroed tail of each array
  // stays 0 for smaller types.
  std::array<float, 16> UniformMatrix(const std::string& name) const {
    std::array<float, 16> m{};
    glGetUniformfv(shader_->program->id, shader_->program->UniformLocation(name), m.data());
    return m;
  }
  std::array<float, 4> UniformFloats(const std::string& name) const {
    std::array<float, 4> v{};
    glGetUniformfv(shader_->program->id, shader_->program->UniformLocation(name), v.data());
    return v;
  }
  std::array<int, 4> UniformInts(const std::string& name) const {
    std::array<int, 4> v{};
    glGetUniformiv(shader_->program->id, shader_->program->UniformLocation(name), v.data());
    return v;
  }
  // Reads attribute state at a_stream's location in whichever program shader_ points to.
  GLint AttribState(GLenum what) const {
    GLint value = -1;
    glGetVertexAttribiv(static_cast<GLuint>(shader_->program->AttributeLocation("a_stream")), what,
                        &value);
    return value;
  }
  const void* AttribPointer() const {
    void* p = nullptr;
    glGetVertexAttribPointerv(static_cast<GLuint>(shader_->program->AttributeLocation("a_stream")),
                              GL_VERTEX_ATTRIB_ARRAY_POINTER, &p);
    return p;
  }

  Shader* shader_ = nullptr;
  Surface* surface_ = nullptr;
};

TEST_F(BindingGlTest, ValueBindingsReachTheirUniformsWithoutGlErrors) {
  // The bindings hold the addresses of these locals, so they must outlive the draw below.
  float x = 1, y = 2, z = 3, w = 4;
  int a = 5, b = 6, c = 7, d = 8;
  shader_->UseFloat("f1", &x);
  shader_->UseFloat2("f2", &x, &y);
  shader_->UseFloat3("f3", &x, &y, &z);
  shader_->UseFloat4("f4", &x, &y, &z, &w);
  shader_->UseInteger("i1", &a);
  shader_->UseInteger2("i2", &a, &b);
  shader_->UseInteger3("i3", &a, &b, &c);
  shader_->UseInteger4("i4", &a, &b, &c, &d);
  // Passing null adds no entry and leaves the earlier f1 binding, so nine calls give eight params
  // and f1 still reads 1.
  shader_->UseFloat("f1", nullptr);  // no binding
  ASSERT_EQ(shader_->params.size(), 8u);
  DrawSurface(*shader_, *surface_);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(UniformFloats("f1")[0], 1);
  // f2 reads {1, 2} from x and y; the two trailing zeros come from the zeroed array in
  // UniformFloats.
  EXPECT_EQ(UniformFloats("f2"), (std::array<float, 4>{1, 2, 0, 0}));
  EXPECT_EQ(UniformFloats("f3"), (std::array<float, 4>{1, 2, 3, 0}));
  EXPECT_EQ(UniformFloats("f4"), (std::array<float, 4>{1, 2, 3, 4}));
  EXPECT_EQ(UniformInts("i1")[0], 5);
  EXPECT_EQ(UniformInts("i2"), (std::array<int, 4>{5, 6, 0, 0}));
  EXPECT_EQ(UniformInts("i3"), (std::array<int, 4>{5, 6, 7, 0}));
  EXPECT_EQ(UniformInts("i4"), (std::array<int, 4>{5, 6, 7, 8}));
}

// Camera 5 units back from the origin, object 2 units to the right of it: in eye space the
// object's origin lies at (2, 0, -5), in front of the camera as OpenGL looks down -z.
TEST_F(BindingGlTest, MatrixBindingsCarryObjectViewProjectionAndModelView) {
  Camera* camera = Camera::CreateCamera();
  camera->PositionEntity(0, 0, -5);
  Global::camera_in_use = camera;
  Matrix object;
  // grid[3][0] is the x translation, which lands in element 12 of the column-major uniform.
  object.grid[3][0] = 2;
  // Types 0 to 3 map to object, view, projection and model-view; type 4 with name x adds nothing,
  // which leaves four params.
  for (int type = 0; type < 5; ++type) {
    shader_->UseMatrix(std::array<const char*, 5>{"m_obj", "m_view", "m_proj", "m_mv", "x"}[type],
                       type);
  }
  ASSERT_EQ(shader_->params.size(), 4u);
  DrawSurface(*shader_, *surface_, object);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));

  EXPECT_EQ(UniformMatrix("m_obj")[12], 2);
  const std::array<float, 16> view = UniformMatrix("m_view");
  EXPECT_FLOAT_EQ(view[14], -5);
  EXPECT_FLOAT_EQ(view[0], 1);
  // The model-view combines view and object: the object's x of 2 and the view's z of -5 give (2,
  // 0, -5) in elements 12 to 14.
  const std::array<float, 16> mv = UniformMatrix("m_mv");
  EXPECT_FLOAT_EQ(mv[12], 2);
  EXPECT_FLOAT_EQ(mv[13], 0);
  EXPECT_FLOAT_EQ(mv[14], -5);
  const std::array<float, 16> proj = UniformMatrix("m_proj");
  // The projection uniform is the camera's own proj_mat, compared element by element.
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(proj[i], camera->proj_mat[i]) << i;

  Global::camera_in_use = nullptr;
  DrawSurface(*shader_, *surface_, object);  // no camera: only the object matrix is set
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  camera->FreeEntity();
}

struct StreamCase {
  int stream;
  int size;    // floats read per vertex
  int stride;  // bytes between vertices
  int buffer;  // vbo_id index when drawn from buffer objects, -1 for none
};

TEST_F(BindingGlTest, SurfaceStreamsFeedTheAttributeFromBuffersOrClientArrays) {
  // Streams 1 to 6 are position, first and second texture coordinates, normals, and colour twice.
  // Stream 5 reads three of colour's four floats, so its stride is 16 though its size is 3, and
  // both colour streams share vbo_id[4].
  const StreamCase cases[] = {
      {1, 3, 12, 0}, {2, 2, 8, 1}, {3, 2, 8, 2}, {4, 3, 12, 3}, {5, 3, 16, 4}, {6, 4, 16, 4},
  };
  const std::vector<float>* arrays[] = {&surface_->vert_coords,      &surface_->vert_tex_coords0,
                                        &surface_->vert_tex_coords1, &surface_->vert_norm,
                                        &surface_->vert_col,         &surface_->vert_col};
  // The quad has two triangles. With vbo_min_tris 0 it meets the threshold and streams come from
  // buffers; with 50 it falls short and they come from client arrays.
  for (const int min_tris : {0, 50}) {
    Global::vbo_min_tris = min_tris;
    for (const StreamCase& c : cases) {
      SCOPED_TRACE("stream " + std::to_string(c.stream) + " vbo_min_tris " +
                   std::to_string(min_tris));
      Shader* shader = Make(kAllKindsVertex, kAllKindsFragment);
      shader->UseSurface("a_stream", nullptr, c.stream);
      // shader_ is pointed at the new shader so AttribState reads its program's a_stream.
      shader_ = shader;
      surface_->UpdateVBO();  // buffers exist either way; only the rule decides
      glEnableClientState(GL_VERTEX_ARRAY);
      glVertexPointer(3, GL_FLOAT, 0, surface_->vert_coords.data());
      shader->TurnOn(Matrix(), surface_);
      EXPECT_EQ(AttribState(GL_VERTEX_ATTRIB_ARRAY_ENABLED), 1);
      EXPECT_EQ(AttribState(GL_VERTEX_ATTRIB_ARRAY_SIZE), c.size);
      EXPECT_EQ(AttribState(GL_VERTEX_ATTRIB_ARRAY_STRIDE), c.stride);
      if (min_tris == 0) {
        EXPECT_EQ(AttribState(GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING), surface_->vbo_id[c.buffer]);
      } else {
        EXPECT_EQ(AttribState(GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING), 0);
        // In the client-array case the pointer is the surface's own vector, picked by stream
        // number.
        EXPECT_EQ(AttribPointer(), arrays[c.stream - 1]->data());
      }
      // A stream read from its buffer marks the surface with the stream number.
      EXPECT_EQ(surface_->reset_vbo, min_tris == 0 ? c.stream : 0);
      // The attribute keeps the buffer that was bound when its pointer was set, so unbinding
      // GL_ARRAY_BUFFER here does not change what it reads; Forget follows because the binding
      // changed outside gl_state.
      glBindBuffer(GL_ARRAY_BUFFER, 0);
      gl_state::Forget();
      // Draws from client-memory indices to show the setup is drawable before TurnOff disables the
      // attribute.
      glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, surface_->tris.data());
      shader->TurnOff();
      EXPECT_EQ(AttribState(GL_VERTEX_ATTRIB_ARRAY_ENABLED), 0);
      EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
    }
  }
}

TEST_F(BindingGlTest, UnknownStreamOrMissingSourceLeavesTheAttributeOff) {
  // Stream 7 is past the six known ones, and the draw must still finish without a GL error.
  shader_->UseSurface("a_stream", nullptr, 7);
  DrawSurface(*shader_, *surface_);
  Shader* without = Make(kAllKindsVertex, kAllKindsFragment);
  without->UseSurface("a_stream", nullptr, 1);
  shader_ = without;
  without->TurnOn(Matrix());  // neither a surface nor a vertex array
  EXPECT_EQ(AttribState(GL_VERTEX_ATTRIB_ARRAY_ENABLED), 0);
  DrawQuad();
  without->TurnOff();
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Terrains hand over one interleaved array: position, normal at byte 12, coordinates at 24.
TEST_F(BindingGlTest, VertexArrayStreamsUseTheInterleavedLayout) {
  // Four vertices of eight floats each, 32 bytes apart, matching the stride checked below.
  std::vector<float> interleaved(4 * 8, 0.5f);
  const struct {
    int stream;
    int size;
    int offset_floats;
  } cases[] = {{1, 3, 0}, {2, 2, 6}, {3, 2, 6}, {4, 3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stream);
    Shader* shader = Make(kAllKindsVertex, kAllKindsFragment);
    shader->UseSurface("a_stream", nullptr, c.stream);
    shader_ = shader;
    shader->TurnOn(Matrix(), nullptr, interleaved.data());
    EXPECT_EQ(AttribState(GL_VERTEX_ATTRIB_ARRAY_ENABLED), 1);
    EXPECT_EQ(AttribState(GL_VERTEX_ATTRIB_ARRAY_SIZE), c.size);
    EXPECT_EQ(AttribState(GL_VERTEX_ATTRIB_ARRAY_STRIDE), 32);
    EXPECT_EQ(AttribPointer(), interleaved.data() + c.offset_floats);
    DrawQuad();
    shader->TurnOff();
    EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

// The stream of a named surface is used even while another surface is drawn.
TEST_F(BindingGlTest, StreamOfAStoredSurfaceIsUsedForAnyDraw) {
  Surface* stored = QuadSurface();
  // With the threshold at 50 the stored quad is read from client arrays, so its attribute pointer
  // can be compared with vert_col directly.
  Global::vbo_min_tris = 50;
  shader_->UseSurface("a_stream", stored, 6);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, surface_->vert_coords.data());
  shader_->TurnOn(Matrix(), surface_);
  // The pointer belongs to the stored surface, not to surface_, which TurnOn was given.
  EXPECT_EQ(AttribPointer(), stored->vert_col.data());
  shader_->TurnOff();
}

// A stored surface whose edit has not gone up yet keeps that mark beside the stream's.
TEST_F(BindingGlTest, AStreamFromBuffersKeepsTheMarksOfEditsNotUploaded) {
  Surface* stored = QuadSurface();
  stored->UpdateVBO();
  // The edit marks the stored surface with RESET_COORDS until its buffers are refreshed.
  stored->VertexCoords(0, -1, -1, 0.5f);
  ASSERT_EQ(stored->reset_vbo, Surface::RESET_COORDS);
  const int stream = Shader::kNormals;
  shader_->UseSurface("a_stream", stored, stream);
  shader_->TurnOn(Matrix(), surface_);
  // The stream number is ORed in, so the pending RESET_COORDS survives and the next UpdateVBO
  // still uploads the edit.
  EXPECT_EQ(stored->reset_vbo, Surface::RESET_COORDS | stream);
  shader_->TurnOff();
  stored->UpdateVBO();
  std::array<float, 3> first{};
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(stored->vbo_id[Surface::VBO_COORDS]));
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(first), first.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  gl_state::Forget();
  // The z of 0.5 passed to VertexCoords reads back from the buffer as -0.5.
  EXPECT_FLOAT_EQ(first[2], -0.5f) << "the edited corner went up";
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(BindingGlTest, AttributeFromTheColourStreamColoursTheQuad) {
  Shader* shader = Make(
      "attribute vec4 a_stream; varying vec4 v;\n"
      "void main(){ v = a_stream; gl_Position = gl_Vertex; }\n",
      kAllKindsFragment);
  shader->UseSurface("a_stream", nullptr, 6);
  Surface* quad = QuadSurface();
  // SurfaceColor makes every vertex blue, so the colour stream passed through a_stream and v
  // paints the centre pixel blue.
  quad->SurfaceColor(0, 0, 255);
  DrawSurface(*shader, *quad);
  EXPECT_TRUE(testsupport::ColourNear(testsupport::PixelAt(64, 64), {0, 0, 255, 255}, 2));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
