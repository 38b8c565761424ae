// The main of the test programs that do not link the engine.
#include <gtest/gtest.h>

#include "support/death_tests.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  testsupport::StartDeathTestChildrenLikeThisProgram();
  return RUN_ALL_TESTS();
}
