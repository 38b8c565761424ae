#include "support/death_tests.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

void StartDeathTestChildrenLikeThisProgram() {
#ifdef SCENE3D_TEST_EMULATOR
  // The emulator's absolute path and its arguments, separated by spaces: gtest starts the
  // child with execv, which does not search PATH. The injectable command line is what gtest
  // runs for the child in place of its own.
  std::vector<std::string> command;
  std::istringstream words(SCENE3D_TEST_EMULATOR);
  for (std::string word; words >> word;) command.push_back(word);
  const std::vector<std::string> own = ::testing::internal::GetArgvs();
  command.insert(command.end(), own.begin(), own.end());
  ::testing::internal::SetInjectableArgvs(command);
#endif
}

}  // namespace testsupport
