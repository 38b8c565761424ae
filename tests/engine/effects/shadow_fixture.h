// Shared fixtures for shadow tests: every shadow made in a test is freed after it and the
// shadow settings start from their defaults. ShadowTest runs without GL (the machinery counts
// as started, so no context is asked for its stencil depth); ShadowGlTest draws.
#pragma once

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
#include "engine/core/render_fixture.h"
#include "engine/effects/shadow_object.h"

namespace shadowtest {

// The world's GL state cache is known and says what GL holds: blending, the normal array,
// the colour array with colour material.
inline void ExpectCacheTrue() {
  GLboolean blend = GL_FALSE, normals = GL_FALSE, colours = GL_FALSE, material = GL_FALSE;
  glGetBooleanv(GL_BLEND, &blend);
  glGetBooleanv(GL_NORMAL_ARRAY, &normals);
  glGetBooleanv(GL_COLOR_ARRAY, &colours);
  glGetBooleanv(GL_COLOR_MATERIAL, &material);
  ASSERT_NE(Global::alpha_enable, -1);
  ASSERT_NE(Global::fx1, -1);
  ASSERT_NE(Global::fx2, -1);
  EXPECT_EQ(blend == GL_TRUE, Global::alpha_enable == 1);
  EXPECT_EQ(normals == GL_FALSE, Global::fx1 == 1);
  EXPECT_EQ(colours == GL_TRUE, Global::fx2 == 1);
  EXPECT_EQ(material == GL_TRUE, Global::fx2 == 1);
}

inline void ResetShadowSettings() {
  ShadowObject::top_caps = 1;
  ShadowObject::parallel = 0;
  ShadowObject::VolumeLength = 1000;
  ShadowObject::SetShadowColor(0, 0, 0, 0);
  ShadowObject::ShadowAlpha = 0.5f;
}

// Frees the listed shadows and those the test took out of the list itself.
inline void FreeShadows(std::vector<ShadowObject*>& unlisted) {
  while (!ShadowObject::shadow_list.empty()) ShadowObject::shadow_list.front()->FreeShadow();
  for (ShadowObject* s : unlisted) s->FreeShadow();
  unlisted.clear();
  Global::Shadows_enabled = 0;
}

// A mesh of one surface holding the given triangles, three corners each (API sense).
inline Mesh* TriangleMesh(const std::vector<std::vector<float>>& corners) {
  Mesh* m = Mesh::CreateMesh();
  Surface* s = m->CreateSurface();
  for (const auto& tri : corners) {
    const int v = s->AddVertex(tri[0], tri[1], tri[2]);
    s->AddVertex(tri[3], tri[4], tri[5]);
    s->AddVertex(tri[6], tri[7], tri[8]);
    s->AddTriangle(v, v + 1, v + 2);
  }
  return m;
}

class ShadowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetShadowSettings();
    Global::Shadows_enabled = 1;
  }
  void TearDown() override {
    FreeShadows(unlisted_);
    ResetShadowSettings();
  }

  static void LightAt(float x, float y, float z) {
    ShadowObject::light_x = x;
    ShadowObject::light_y = y;
    ShadowObject::light_z = z;
  }

  std::vector<ShadowObject*> unlisted_;
};

class ShadowGlTest : public rendertest::RenderGlTest {
 protected:
  void SetUp() override {
    RenderGlTest::SetUp();
    ResetShadowSettings();
    Global::Shadows_enabled = 0;
  }
  void TearDown() override {
    FreeShadows(unlisted_);
    ResetShadowSettings();
    RenderGlTest::TearDown();
  }

  std::vector<ShadowObject*> unlisted_;
};

}  // namespace shadowtest
