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

namespace {

using Loader = Mesh* (*)(const std::string&, Entity*);

int LoadEach(const char* folder, Loader load) {
  const std::filesystem::path dir =
      std::filesystem::path(SCENE3D_TESTS_DIR) / "engine/loading/fixtures" / folder;
  int seen = 0;
  if (!std::filesystem::is_directory(dir)) return seen;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().filename().string());
    const int before = Entity::entity_list.size();
    if (Mesh* mesh = load(entry.path().string(), nullptr)) {
      Animation::AnimateMesh(mesh, 0.5f, 0, mesh->anim_seqs_last[0]);
      mesh->GetBounds();
      mesh->FreeEntity();
    }
    EXPECT_EQ(Entity::entity_list.size(), before);
    ++seen;
  }
  return seen;
}

TEST(ReaderFixturesTest, FuzzerFindingsLoadCleanly) {
  int seen = 0;
  seen += LoadEach("3ds", Load3DS);
  seen += LoadEach("md2", LoadMD2);
  seen += LoadEach("x", LoadX);
  EXPECT_GT(seen, 0);
}

}  // namespace
