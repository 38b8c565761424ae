// Loading models by file name: the ending of the name picks the reader.
#include "engine/core/io/failed_allocation.h"
#include "engine/core/mesh.h"
#include "engine/core/string_helpers.h"
#include "engine/core/subsystems.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The ending is compared without regard to letter case (files made where names ignore it end
// in .3DS or .X as often as not); a name shorter than it has no ending.
bool EndsWith(const std::string& file, const std::string& suffix) {
  const std::string ending = Right(file, static_cast<int>(suffix.size()));
  if (ending.size() != suffix.size()) return false;
  for (size_t i = 0; i < ending.size(); ++i) {
    if (Lower(ending[i]) != Lower(suffix[i])) return false;
  }
  return true;
}

using ReadFn = Entity* (*)(const std::string&, Entity*);

// The reader that claims the file for the given kind of load, or null.
ReadFn ReaderFor(const std::string& file, bool animated) {
  for (const ModelReader& r : Subsystems::Table().model_readers) {
    if ((animated ? r.reads_animated : r.reads_static) && EndsWith(file, r.suffix)) return r.read;
  }
  return nullptr;
}

}  // namespace

Entity* Mesh::LoadAnimMesh(const std::string& file, Entity* parent) {
  ReadFn read = ReaderFor(file, true);
  if (!read) read = Subsystems::Table().fallback_reader;
  return read ? read(file, parent) : nullptr;
}

Entity* Mesh::LoadMesh(const std::string& file, Entity* parent) {
  if (ReadFn read = ReaderFor(file, false)) return read(file, parent);
  // Anything else is read as an animated model and collapsed into one static mesh.
  Entity* model = LoadAnimMesh(file, nullptr);
  if (!model) return nullptr;
  model->hide = 1;
  // The collapse copies the whole model: it too may not find the memory.
  Mesh* target = NewUnlinked();
  Mesh* mesh = UnlessAllocationFails([&] { return CollapseAnimMesh(model, target); },
                                     [target] { target->FreeEntity(); });
  model->FreeEntity();
  if (!mesh) return nullptr;
  mesh->class_name = "Mesh";
  mesh->AddParent(parent);
  mesh->JoinEntityList();
  mesh->MQ_Update();
  return mesh;
}
