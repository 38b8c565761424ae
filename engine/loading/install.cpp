#include "engine/loading/install.h"

#include "engine/core/mesh.h"
#include "engine/core/subsystems.h"
#include "engine/loading/action.h"
#include "engine/loading/chunk_model.h"
#include "engine/loading/model_3ds.h"
#include "engine/loading/model_md2.h"
#include "engine/loading/x_model.h"

namespace {

Entity* ReadChunkModel(const std::string& file, Entity* parent) {
  return LoadChunkModel(file, parent);
}
Entity* Read3DS(const std::string& file, Entity* parent) { return Load3DS(file, parent); }
Entity* ReadMD2(const std::string& file, Entity* parent) { return LoadMD2(file, parent); }
Entity* ReadX(const std::string& file, Entity* parent) { return LoadX(file, parent); }

}  // namespace

void InstallLoading(Subsystems& table) {
  // Static loads read 3DS and .X; animated loads read 3DS and MD2. Any other static load is
  // an animated load collapsed into one mesh.
  table.model_readers = {
      {".3ds", Read3DS, true, true},
      {".md2", ReadMD2, false, true},
      {".x", ReadX, true, false},
  };
  // Every name no other reader claims is read as a chunked model.
  table.fallback_reader = ReadChunkModel;
  table.update_actions = Action::Update;
}
