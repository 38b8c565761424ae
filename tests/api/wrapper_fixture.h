// Fixtures for the wrapper types: a fresh class state and the engine-wide views bound, with or
// without a GL context; the world is cleared through the API afterwards.
#pragma once

#include <gtest/gtest.h>

#include "api/wrappers.h"
#include "engine/core/global.h"
#include "support/gl_context.h"

namespace apitest {

class WrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    api::ResetClasses();
    api::TGlobal::InitGlobals();
  }
  void TearDown() override {
    api::TGlobal::ClearWorld(1, 1, 1);
    api::ResetClasses();
    Global::width = width_;
    Global::height = height_;
  }

 private:
  int width_ = Global::width;
  int height_ = Global::height;
};

// Graphics3D on the hidden window's context (last argument 1).
class WrapperGlTest : public testsupport::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (HasFatalFailure()) return;
    api::ResetClasses();
    api::TGlobal::Graphics3D(kWidth, kHeight, 0, 0, 60, 0, 1);
  }
  void TearDown() override {
    api::TGlobal::ClearWorld(1, 1, 1);
    api::ResetClasses();
    Global::width = width_;
    Global::height = height_;
    GlTest::TearDown();
  }

 private:
  int width_ = Global::width;
  int height_ = Global::height;
};

}  // namespace apitest
