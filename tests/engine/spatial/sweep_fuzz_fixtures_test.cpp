// Replays the inputs the collision-sweep fuzzer found, through the fuzzer's own check.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "fuzz/collision_sweep_check.h"
#include "support/fixture_files.h"

namespace {

TEST(SweepFuzzFixturesTest, EveryFoundInputSweepsSoundly) {
  const std::filesystem::path dir =
      std::filesystem::path(SCENE3D_TESTS_DIR) / "engine/spatial/fixtures";
  const int replayed = testsupport::ForEachFixture(dir, ".bin", [](const auto& file) {
    const std::vector<uint8_t> bytes = testsupport::ReadFixture(file);
    // Check gives an empty string when the decoded sweep passes; any other text is its failure,
    // shown with the fixture's file name.
    EXPECT_EQ(sweepfuzz::Check(sweepfuzz::Decode(bytes.data(), bytes.size())), "")
        << file.filename();
  });
  // Without this, a wrong directory or one with no .bin files would pass with nothing replayed.
  EXPECT_GT(replayed, 0) << "no fixtures in " << dir;
}

}  // namespace
