// The main of every test program that links the engine. After each test the whole world is
// freed and the engine-wide settings, texture filters and shader numbering are put back to
// their start values, so the next test in the same process starts as a program of its own
// would; entities that freeing the world cannot reach (lost from the tree but still listed)
// fail the test.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/entity.h"
#include "engine/core/global.h"
#include "engine/core/texture.h"
#include "engine/effects/shader.h"
#include "support/death_tests.h"

namespace {

class WorldCheck : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& /*info*/) override {
    Global::ClearWorld(1, 1, 1);
    Global::ResetSettings();
    Texture::ClearTextureFilters();
    Shader::ResetShaderIds();
    const int left = Entity::entity_list.size();
    if (left == 0) return;
    std::ostringstream names;
    int shown = 0;
    for (Entity* e : Entity::entity_list) {
      if (shown++ == 8) {
        names << " ...";
        break;
      }
      names << " " << e->class_name << (e->name.empty() ? "" : " '" + e->name + "'");
    }
    ADD_FAILURE() << "freeing the world left " << left << " entities:" << names.str();
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  testsupport::StartDeathTestChildrenLikeThisProgram();
  // Before the printer, so that a failure it adds is reported with the test.
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  ::testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
  listeners.Append(new WorldCheck);
  listeners.Append(printer);
  return RUN_ALL_TESTS();
}
