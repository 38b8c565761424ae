// Replays the inputs the CSG fuzzers found, through the fuzzers' own cases: soups must finish,
// solids must give closed results whose volumes share out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/mesh_csg_check.h"

namespace {

TEST(CSGFuzzFixturesTest, EveryFoundInputRunsSoundly) {
  const std::filesystem::path dir =
      std::filesystem::path(SCENE3D_TESTS_DIR) / "engine/spatial/fixtures/csg";
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".bin") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    const std::string name = entry.path().filename().string();
    if (name.rfind("csg_solids_", 0) == 0) {
      EXPECT_EQ(csgfuzz::Check(csgfuzz::Decode(bytes.data(), bytes.size())), "") << name;
    } else {
      csgfuzz::RunSoup(bytes.data(), bytes.size());
    }
    ++replayed;
  }
  EXPECT_GT(replayed, 0) << "no fixtures in " << dir;
}

}  // namespace
