// Shared fixture for shader tests: shaders made here are freed before the context ends, and
// a full-screen quad can be drawn either directly or as a surface, the way a renderer does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/global.h"
#include "engine/core/matrix.h"
#include "engine/core/render/gl_state.h"
#include "engine/core/surface.h"
#include "engine/effects/program_object.h"
#include "engine/effects/shader.h"
#include "support/gl_context.h"

namespace shadertest {

constexpr const char* kPassVertex = "void main(){ gl_Position = gl_Vertex; }\n";

class ShaderGlTest : public testsupport::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    Global::vbo_enabled = 1;
    Global::vbo_min_tris = 0;
  }

  void TearDown() override {
    Shader::AmbientShader(nullptr);
    for (Shader* s : shaders_) s->FreeShader();
    shaders_.clear();
    surfaces_.clear();
    GlTest::TearDown();
  }

  Shader* Make(const std::string& vertex, const std::string& fragment,
               const std::string& name = "test") {
    Shader* s = Shader::CreateShader(name);
    s->AddShaderStrings(vertex, fragment);
    shaders_.push_back(s);
    return s;
  }

  // A quad covering the window as a surface: corners (-1,-1) .. (1,1), colours red, green,
  // blue, white, texture coordinates 0..1 in both sets.
  Surface* QuadSurface() {
    surfaces_.push_back(std::make_unique<Surface>());
    Surface* s = surfaces_.back().get();
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
      const float u = (corners[i][0] + 1) / 2, v = (corners[i][1] + 1) / 2;
      s->AddVertex(corners[i][0], corners[i][1], 0, u, v);
      s->VertexTexCoords(i, u, v, 0, 1);
      s->VertexNormal(i, 0, 0, 1);
    }
    s->VertexColor(0, 255, 0, 0);
    s->VertexColor(1, 0, 255, 0);
    s->VertexColor(2, 0, 0, 255);
    s->VertexColor(3, 255, 255, 255);
    s->AddTriangle(0, 2, 1);
    s->AddTriangle(0, 3, 2);
    return s;
  }

  // Draws the surface as the mesh renderer does: arrays in place, shader on, draw, off.
  void DrawSurface(Shader& shader, Surface& s, const Matrix& mat = Matrix()) {
    const bool buffers = s.vbo_enabled == 1 && s.no_tris >= Global::vbo_min_tris;
    if (buffers) {
      s.UpdateVBO();
      glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(s.vbo_id[0]));
      glVertexPointer(3, GL_FLOAT, 0, nullptr);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(s.vbo_id[5]));
    } else {
      glBindBuffer(GL_ARRAY_BUFFER, 0);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
      glVertexPointer(3, GL_FLOAT, 0, s.vert_coords.data());
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    gl_state::Forget();  // the binds above went past the engine's GL state
    shader.TurnOn(mat, &s);
    glDrawElements(GL_TRIANGLES, s.no_tris * 3, GL_UNSIGNED_SHORT,
                   buffers ? nullptr : s.tris.data());
    shader.TurnOff();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }

  static void DrawQuad() {
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
  }

  // The quad drawn between TurnOn and TurnOff without a surface.
  static void DrawWith(Shader& shader) {
    shader.TurnOn(Matrix());
    DrawQuad();
    shader.TurnOff();
  }

  static GLint CurrentProgram() {
    GLint id = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &id);
    return id;
  }

  static int Red() { return testsupport::PixelAt(kWidth / 2, kHeight / 2).r; }

  std::vector<Shader*> shaders_;
  std::vector<std::unique_ptr<Surface>> surfaces_;
};

}  // namespace shadertest
