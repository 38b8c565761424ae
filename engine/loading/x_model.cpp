// The .X reader reads the whole text from memory: header test, clean-up, template tree, then
// every frame's meshes. A file whose frames nest deeply makes each frame search and build
// what it holds again, so one load does at most a fixed multiple of the text's size in work.
#include "engine/loading/x_model.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/io/byte_reader.h"
#include "engine/core/io/data_file.h"
#include "engine/core/io/failed_allocation.h"
#include "engine/core/mesh.h"
#include "engine/loading/x_mesh.h"
#include "engine/loading/x_node_tree.h"

namespace {

constexpr size_t kHeaderSize = 16;
// Real files take well under one unit per byte of text.
constexpr size_t kWorkPerByte = 4;
constexpr size_t kWorkFloor = size_t{1} << 16;

bool TextHeader(ByteReader& in) {
  const std::string_view magic = in.Peek(4);
  in.Skip(4);
  const std::string_view version = in.Peek(4);
  in.Skip(4);
  const std::string_view format = in.Peek(4);
  in.Skip(8);  // and the float size, which text does not need
  return magic == "xof " && (version == "0302" || version == "0303") && format == "txt ";
}

// Where the template text starts: blanks and comment lines before it are passed over.
size_t TemplateStart(ByteReader& in) {
  while (!in.AtEnd()) {
    const auto c = static_cast<signed char>(in.Peek(1)[0]);
    if (c <= 32) {
      in.Skip(1);
    } else if (c == '/' || c == '#') {
      while (!in.AtEnd()) {
        const uint8_t b = in.ReadU8();
        if (b == 13 || b == 10) break;
      }
    } else {
      break;
    }
  }
  return in.Pos();
}

bool IsWorld(std::string_view instance) {
  if (instance.size() != 5) return false;
  for (size_t i = 0; i < 5; ++i) {
    const char c = instance[i] >= 'A' && instance[i] <= 'Z'
                       ? static_cast<char>(instance[i] - 'A' + 'a')
                       : instance[i];
    if (c != "world"[i]) return false;
  }
  return true;
}

// The k-th mesh of a frame moves by its k-th transform, or by the last one it had.
void BuildFrame(Mesh& mesh, const XNodeTree& tree, uint32_t frame,
                const std::vector<XMaterial>& global, size_t& work) {
  const std::vector<uint32_t> matrices = tree.Find(frame, "frametransformmatrix", work);
  const std::vector<uint32_t> meshes = tree.Find(frame, "mesh", work);
  float m[16];
  XIdentity(m);
  for (size_t k = 0; k < meshes.size() && work > 0; ++k) {
    if (k < matrices.size()) XReadMatrix(tree.Body(matrices[k]), m);
    XBuildMesh(mesh, tree, meshes[k], m, global, work);
  }
}

void BuildModel(Mesh& mesh, std::string_view raw) {
  const XNodeTree tree(raw);
  const size_t most = (SIZE_MAX - kWorkFloor) / kWorkPerByte;
  size_t work =
      (raw.size() < most ? kWorkPerByte * raw.size() : SIZE_MAX - kWorkFloor) + kWorkFloor;
  const std::vector<XMaterial> global =
      XParseMaterials(tree, tree.Find(tree.Root(), "material", work));
  std::vector<uint32_t> frames = tree.Find(tree.Root(), "frame", work);
  if (frames.empty()) frames.push_back(tree.Root());
  for (uint32_t f : frames) {
    if (work == 0) break;
    if (!IsWorld(tree.Node(f).instance)) BuildFrame(mesh, tree, f, global, work);
  }
}

}  // namespace

Mesh* LoadX(const std::string& file, Entity* parent) {
  std::string name = file;
  DataFilePtr f(DataFile::OpenResource(name));
  if (!f) return nullptr;
  const std::vector<uint8_t>& bytes = f->Bytes();
  ByteReader in(bytes.data(), bytes.size());
  if (in.Size() < kHeaderSize || !TextHeader(in)) return nullptr;
  const size_t start = TemplateStart(in);
  Mesh* mesh = Mesh::CreateMesh(parent);
  if (start >= bytes.size()) return mesh;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()) + start,
                              bytes.size() - start);
  return UnlessAllocationFails(
      [&] {
        BuildModel(*mesh, text);
        return mesh;
      },
      [mesh] { mesh->FreeEntity(); });
}
