// Inputs the fuzzers found that once crashed a reader or made it run away: each loads or is
// refused, and leaves nothing behind once freed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/anim/animation.h"
#include "engine/core/mesh.h"
#include "engine/loading/model_3ds.h"
#include "engine/loading/model_md2.h"
#include "engine/loading/x_model.h"
#include "support/fixture_files.h"

namespace {

using Loader = Mesh* (*)(const std::string&, Entity*);

int LoadEach(const char* folder, Loader load) {
  const std::filesystem::path dir =
      std::filesystem::path(SCENE3D_TESTS_DIR) / "engine/loading/fixtures" / folder;
  return testsupport::ForEachFixture(dir, "", [load](const auto& file) {
    SCOPED_TRACE(file.filename().string());
    const int before = Entity::entity_list.size();
    if (Mesh* mesh = load(file.string(), nullptr)) {
      Animation::AnimateMesh(mesh, 0.5f, 0, mesh->anim_seqs_last[0]);
      mesh->GetBounds();
      mesh->FreeEntity();
    }
    EXPECT_EQ(Entity::entity_list.size(), before);
  });
}

TEST(ReaderFixturesTest, FuzzerFindingsLoadCleanly) {
  int seen = 0;
  seen += LoadEach("3ds", Load3DS);
  seen += LoadEach("md2", LoadMD2);
  seen += LoadEach("x", LoadX);
  EXPECT_GT(seen, 0);
}

}  // namespace
