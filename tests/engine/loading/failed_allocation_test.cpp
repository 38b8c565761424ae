// Loads whose memory runs out part way, as a large file does where the address space has
// 32 bits: each reader gives its failure result and leaves nothing in the scene (and nothing
// leaks, which LeakSanitizer checks at exit). The allocation functions of this program are
// replaced by ones that refuse any single request above a cap while one is set.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/core/global.h"
#include "engine/core/io/data_file.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
#include "engine/core/texture.h"
#include "engine/loading/chunk_model.h"
#include "engine/loading/chunk_writer.h"
#include "engine/loading/model_3ds.h"
#include "engine/loading/model_md2.h"
#include "engine/loading/reader_files.h"
#include "engine/loading/x_model.h"

namespace {

std::atomic<size_t> cap{SIZE_MAX};
std::atomic<int> refused_allocations{0};

void* Allocate(size_t n) {
  if (n > cap.load(std::memory_order_relaxed)) {
    refused_allocations.fetch_add(1, std::memory_order_relaxed);
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateOrNull(size_t n) noexcept {
  try {
    return Allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// While it lives, allocations of more than bytes fail.
class AllocationCap {
 public:
  explicit AllocationCap(size_t bytes) {
    refused_allocations = 0;
    cap = bytes;
  }
  ~AllocationCap() { cap = SIZE_MAX; }
  AllocationCap(const AllocationCap&) = delete;
  AllocationCap& operator=(const AllocationCap&) = delete;

  static int Refused() { return refused_allocations; }
};

}  // namespace

void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return AllocateOrNull(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return AllocateOrNull(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using Loader = Mesh* (*)(const std::string&, Entity*);

constexpr int kVertices = 1000;

// One mesh of many vertices in each format. Each reader's vertex colours alone (16 bytes a
// vertex) need a block larger than the whole file.
std::string ChunkedFile() {
  std::vector<float> xyz;
  for (int i = 0; i < kVertices; ++i) xyz.insert(xyz.end(), {float(i), float(i % 7), 0});
  ChunkWriter w;
  w.Node("m").Begin("MESH").Int(-1);
  w.Vertices(xyz).Triangles(-1, {0, 1, 2, 3, 4, 5});
  return w.End().End().Save("failed_allocation.cmf");
}

std::string ThreeDsFile() {
  std::vector<float> xyz;
  for (int i = 0; i < kVertices; ++i) xyz.insert(xyz.end(), {float(i), float(i % 7), 0});
  readertest::ThreeDs w = readertest::ThreeDs::Editor();
  w.Object("o", xyz).Faces({0, 1, 2, 3, 4, 5}).Done().Close();
  return w.Save("failed_allocation.3ds");
}

std::string Md2File() {
  readertest::Md2 m;
  m.st = {0, 0};
  m.tris = {0, 1, 2, 0, 0, 0};
  readertest::Md2::Frame f;
  for (int i = 0; i < 100; ++i) f.verts.push_back({uint8_t(i), 0, 0, 0});
  m.frames.assign(40, f);
  return m.Build().Save("failed_allocation.md2");
}

std::string XFile() {
  std::string text = "xof 0302txt 0032\nMesh m {\n" + std::to_string(kVertices) + ";\n";
  for (int i = 0; i < kVertices; ++i) {
    text += std::to_string(i) + ";0;0;" + (i + 1 == kVertices ? ";\n" : ",\n");
  }
  text += "1;\n3;0,1,2;;\n}\n";
  return readertest::SaveFile("failed_allocation.x", text);
}

struct Format {
  const char* name;
  std::string (*make)();
  Loader load;
};

const Format kFormats[] = {
    {"chunked", ChunkedFile, LoadChunkModel},
    {"3DS", ThreeDsFile, Load3DS},
    {"MD2", Md2File, LoadMD2},
    {"X", XFile, LoadX},
};

// The file layer's line for a model file it cannot hold, in every format.
constexpr const char* kNotHeld = "Error: Cannot Find Resource File: ";

size_t FileSize(const std::string& path) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(DataFile::ReadRegularFile(path, bytes));
  return bytes.size();
}

TEST(FailedAllocationTest, ReadersGiveNullAndLeaveNothingBehind) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    const std::string path = f.make();
    Mesh* whole = f.load(path, nullptr);
    ASSERT_NE(whole, nullptr) << "the file loads when memory suffices";
    whole->FreeEntity();

    const int entities = Entity::entity_list.size();
    const int roots = Global::root_ent->CountChildren();
    const size_t textures = Texture::tex_list.size();
    const size_t size = FileSize(path);
    // Room for the file but not for the model, then not even for the file.
    for (size_t bytes : {size + 256, size - 1}) {
      SCOPED_TRACE(bytes);
      ::testing::internal::CaptureStdout();
      Mesh* mesh = nullptr;
      int failed = 0;
      {
        AllocationCap limit(bytes);
        mesh = f.load(path, Global::root_ent);
        failed = AllocationCap::Refused();
      }
      const std::string printed = ::testing::internal::GetCapturedStdout();
      EXPECT_EQ(mesh, nullptr);
      EXPECT_GT(failed, 0);
      EXPECT_EQ(Entity::entity_list.size(), entities);
      EXPECT_EQ(Global::root_ent->CountChildren(), roots);
      EXPECT_EQ(Texture::tex_list.size(), textures);
      const bool file_held = bytes > size;
      EXPECT_EQ(printed.find(kNotHeld) != std::string::npos, !file_held) << printed;
    }
  }
}

// A static load of a chunked model collapses it into one mesh: two meshes of the same brush
// become one surface twice the size of either, which is more than the cap allows, while the
// model itself loads.
TEST(FailedAllocationTest, StaticLoadWhoseCollapseFailsGivesNull) {
  std::vector<float> xyz;
  for (int i = 0; i < kVertices; ++i) xyz.insert(xyz.end(), {float(i), float(i % 7), 0});
  ChunkWriter w;
  w.Node("a").Begin("MESH").Int(-1).Vertices(xyz).Triangles(-1, {0, 1, kVertices - 1}).End();
  w.Node("b").Begin("MESH").Int(-1).Vertices(xyz).Triangles(-1, {0, 1, kVertices - 1}).End();
  w.End().End();
  const std::string path = w.Save("failed_collapse.cmf");
  const int entities = Entity::entity_list.size();
  AllocationCap limit(FileSize(path) + 256);
  Entity* model = Mesh::LoadAnimMesh(path);
  ASSERT_NE(model, nullptr);
  model->FreeEntity();
  EXPECT_EQ(AllocationCap::Refused(), 0);
  EXPECT_EQ(Mesh::LoadMesh(path), nullptr);
  EXPECT_GT(AllocationCap::Refused(), 0);
  EXPECT_EQ(Entity::entity_list.size(), entities);
}

}  // namespace
