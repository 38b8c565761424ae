// Replays the inputs the collision-sweep fuzzer found, through the fuzzer's own check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/collision_sweep_check.h"

namespace {

TEST(SweepFuzzFixturesTest, EveryFoundInputSweepsSoundly) {
  const std::filesystem::path dir =
      std::filesystem::path(SCENE3D_TESTS_DIR) / "engine/spatial/fixtures";
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".bin") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(sweepfuzz::Check(sweepfuzz::Decode(bytes.data(), bytes.size())), "")
        << entry.path().filename();
    ++replayed;
  }
  EXPECT_GT(replayed, 0) << "no fixtures in " << dir;
}

}  // namespace
