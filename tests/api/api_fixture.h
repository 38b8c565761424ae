// A GL context set up through the flat interface, with the graphics size put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "api/flat.h"
#include "engine/core/global.h"
#include "support/gl_context.h"

namespace apitest {

class ApiGlTest : public testsupport::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (HasFatalFailure()) return;
    api_Graphics3D(kWidth, kHeight);
  }

  void TearDown() override {
    api_ClearWorld(1, 1, 1);
    Global::width = width_;
    Global::height = height_;
    GlTest::TearDown();
  }

 private:
  int width_ = Global::width;
  int height_ = Global::height;
};

}  // namespace apitest
