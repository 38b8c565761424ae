#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/core/subsystems.h"

namespace {

// Each folder fills its entries before main; an entry left empty would make the core skip
// its subsystem without a word, and a reader missing from the suffix table would send its
// files to the chunked reader. Read as main finds it, without starting the engine again.
TEST(EngineStartTest, EveryEntryIsFilledAndEachFormatHasItsReader) {
  const Subsystems& table = Subsystems::Table();
  const std::pair<const char*, bool> entries[] = {
      {"update_emitters", table.update_emitters != nullptr},
      {"update_actions", table.update_actions != nullptr},
      {"update_constraints", table.update_constraints != nullptr},
      {"update_rigid_bodies", table.update_rigid_bodies != nullptr},
      {"update_collisions", table.update_collisions != nullptr},
      {"update_shadows", table.update_shadows != nullptr},
      {"render_terrain", table.render_terrain != nullptr},
      {"particle_batch_for", table.particle_batch_for != nullptr},
      {"build_col_tree", table.build_col_tree != nullptr},
      {"meshes_intersect", table.meshes_intersect != nullptr},
      {"mesh_csg", table.mesh_csg != nullptr},
      {"shaders.turn_on", table.shaders.turn_on != nullptr},
      {"shaders.turn_on_array", table.shaders.turn_on_array != nullptr},
      {"shaders.turn_off", table.shaders.turn_off != nullptr},
      {"fallback_reader", table.fallback_reader != nullptr},
  };
  for (const auto& [name, filled] : entries) EXPECT_TRUE(filled) << name;

  // Static loads read 3DS and .X, animated loads 3DS and MD2.
  const ModelReader wanted[] = {
      {".3ds", nullptr, true, true},
      {".md2", nullptr, false, true},
      {".x", nullptr, true, false},
  };
  EXPECT_EQ(table.model_readers.size(), std::size(wanted));
  for (const ModelReader& want : wanted) {
    const auto found =
        std::find_if(table.model_readers.begin(), table.model_readers.end(),
                     [&](const ModelReader& reader) { return reader.suffix == want.suffix; });
    ASSERT_NE(found, table.model_readers.end()) << want.suffix;
    EXPECT_NE(found->read, nullptr) << want.suffix;
    EXPECT_EQ(found->reads_static, want.reads_static) << want.suffix;
    EXPECT_EQ(found->reads_animated, want.reads_animated) << want.suffix;
  }
}

}  // namespace
