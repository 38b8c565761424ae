// Replays the inputs the CSG fuzzers found, through the fuzzers' own cases: soups must finish,
// solids must give closed results whose volumes share out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/mesh_csg_check.h"
#include "support/fixture_files.h"

namespace {

TEST(CSGFuzzFixturesTest, EveryFoundInputRunsSoundly) {
  const std::filesystem::path dir =
      std::filesystem::path(SCENE3D_TESTS_DIR) / "engine/spatial/fixtures/csg";
  const int replayed = testsupport::ForEachFixture(dir, ".bin", [](const auto& file) {
    const std::vector<uint8_t> bytes = testsupport::ReadFixture(file);
    const std::string name = file.filename().string();
    if (name.rfind("csg_solids_", 0) == 0) {
      EXPECT_EQ(csgfuzz::Check(csgfuzz::Decode(bytes.data(), bytes.size())), "") << name;
    } else {
      csgfuzz::RunSoup(bytes.data(), bytes.size());
    }
  });
  EXPECT_GT(replayed, 0) << "no fixtures in " << dir;
}

}  // namespace
