// Loading models by file name: the ending of the name picks the reader.
#include "engine/core/mesh.h"
#include "engine/core/string_helpers.h"
#include "engine/loading/chunk_model.h"

namespace {

// The model readers plug in here; a reader not built yet reads nothing.
Entity* Read3ds(const std::string& /*file*/, Entity* /*parent*/) { return nullptr; }
Entity* ReadMd2(const std::string& /*file*/, Entity* /*parent*/) { return nullptr; }
Entity* ReadDirectX(const std::string& /*file*/, Entity* /*parent*/) { return nullptr; }
Entity* ReadChunkModel(const std::string& file, Entity* parent) {
  return LoadChunkModel(file, parent);
}

}  // namespace

Entity* Mesh::LoadAnimMesh(const std::string& file, Entity* parent) {
  const std::string ending = Right(file, 4);
  if (ending == ".3ds") return Read3ds(file, parent);
  if (ending == ".md2") return ReadMd2(file, parent);
  return ReadChunkModel(file, parent);
}

Entity* Mesh::LoadMesh(const std::string& file, Entity* parent) {
  if (Right(file, 4) == ".3ds") return Read3ds(file, parent);
  if (Right(file, 2) == ".x") return ReadDirectX(file, parent);
  // Anything else is read as an animated model and collapsed into one static mesh.
  Entity* model = LoadAnimMesh(file, nullptr);
  if (!model) return nullptr;
  model->hide = 1;
  Mesh* mesh = CollapseAnimMesh(model, nullptr);
  model->FreeEntity();
  mesh->class_name = "Mesh";
  mesh->AddParent(parent);
  mesh->JoinEntityList();
  mesh->MQ_Update();
  return mesh;
}
