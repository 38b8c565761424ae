#include "engine/loading/install.h"

#include "engine/core/mesh.h"
#include "engine/core/subsystems.h"
#include "engine/loading/action.h"
#include "engine/loading/chunk_model.h"

namespace {

Entity* ReadChunkModel(const std::string& file, Entity* parent) {
  return LoadChunkModel(file, parent);
}

}  // namespace

void InstallLoading(Subsystems& table) {
  // Every name no other reader claims is read as a chunked model.
  table.fallback_reader = ReadChunkModel;
  table.update_actions = Action::Update;
}
