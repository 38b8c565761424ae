#include "engine/loading/model_3ds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
#include "engine/loading/reader_files.h"

namespace {

using readertest::ThreeDs;

// Four corners of a unit square in the x-y plane, and its two faces.
const std::vector<float> kSquare = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
const std::vector<uint16_t> kSquareFaces = {0, 1, 2, 0, 2, 3};

// Ten vertices along x and ten faces, face i = (i, i + 1, i + 2) modulo 10.
std::vector<float> Strip() {
  std::vector<float> xyz;
  for (int i = 0; i < 10; ++i) xyz.insert(xyz.end(), {float(i), float(i % 2), 0});
  return xyz;
}
std::vector<uint16_t> StripFaces() {
  std::vector<uint16_t> f;
  for (uint16_t i = 0; i < 10; ++i) {
    f.insert(f.end(), {i, uint16_t((i + 1) % 10), uint16_t((i + 2) % 10)});
  }
  return f;
}

Mesh* Load(const ThreeDs& w, const std::string& name, Entity* parent = nullptr) {
  return Load3DS(w.Save(name), parent);
}

TEST(Model3dsTest, ObjectWithoutMaterialsIsOneSurfaceWithComputedNormals) {
  Pivot* parent = Pivot::CreatePivot();
  ThreeDs w = ThreeDs::Editor();
  w.Object("square", kSquare).Faces(kSquareFaces).Done().Close();
  Mesh* mesh = Load(w, "square.3ds", parent);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetParent(), parent);
  EXPECT_EQ(mesh->class_name, "Mesh");
  EXPECT_TRUE(Entity::entity_list.contains(mesh));
  ASSERT_EQ(mesh->CountSurfaces(), 1);
  const Surface* s = mesh->GetSurface(1);
  EXPECT_EQ(s->CountVertices(), 4);
  EXPECT_EQ(s->CountTriangles(), 2);
  EXPECT_FLOAT_EQ(s->VertexX(2), 1);
  EXPECT_FLOAT_EQ(s->VertexY(2), 1);
  EXPECT_EQ(s->TriangleVertex(1, 0), 0);
  EXPECT_EQ(s->TriangleVertex(1, 2), 3);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(std::fabs(s->VertexNZ(i)), 1, 1e-6) << i;
  EXPECT_EQ(s->brush.name, "");
}

TEST(Model3dsTest, FacesNamingAMaterialMoveToASurfacePaintedWithIt) {
  ThreeDs w = ThreeDs::Editor();
  w.Material("Red", 255, 0, 0);
  w.Object("square", kSquare).Faces(kSquareFaces).FaceMaterial("Red", {0, 1}).Done().Close();
  Mesh* mesh = Load(w, "red.3ds");
  ASSERT_NE(mesh, nullptr);
  // The object's own surface is left without triangles and dropped.
  ASSERT_EQ(mesh->CountSurfaces(), 1);
  const Surface* s = mesh->GetSurface(1);
  EXPECT_EQ(s->CountVertices(), 6);
  EXPECT_EQ(s->CountTriangles(), 2);
  EXPECT_EQ(s->brush.name, "Red");
  EXPECT_FLOAT_EQ(s->brush.red, 1);
  EXPECT_FLOAT_EQ(s->brush.green, 0);
  // Corners are copied in face order: the second face is (0, 2, 3).
  EXPECT_FLOAT_EQ(s->VertexX(4), 1);
  EXPECT_FLOAT_EQ(s->VertexY(4), 1);
  EXPECT_FLOAT_EQ(s->VertexY(5), 1);
  EXPECT_EQ(s->TriangleVertex(1, 0), 3);
}

TEST(Model3dsTest, MovedFacesLeaveTheOthersInOrder) {
  ThreeDs w = ThreeDs::Editor();
  w.Material("Blue", 0, 0, 255);
  w.Object("strip", Strip()).Faces(StripFaces()).FaceMaterial("Blue", {3, 7}).Done().Close();
  Mesh* mesh = Load(w, "strip.3ds");
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->CountSurfaces(), 2);
  const Surface* first = mesh->GetSurface(1);
  EXPECT_EQ(first->CountVertices(), 10);
  ASSERT_EQ(first->CountTriangles(), 8);
  const int kept[8] = {0, 1, 2, 4, 5, 6, 8, 9};
  for (int t = 0; t < 8; ++t) EXPECT_EQ(first->TriangleVertex(t, 0), kept[t]) << t;
  const Surface* second = mesh->GetSurface(2);
  EXPECT_EQ(second->CountVertices(), 6);
  EXPECT_EQ(second->CountTriangles(), 2);
  EXPECT_FLOAT_EQ(second->VertexX(0), 3);
  EXPECT_FLOAT_EQ(second->VertexX(3), 7);
  EXPECT_FLOAT_EQ(second->brush.blue, 1);
}

// A face listed twice, or under a second material, moves once; faces past the list and
// materials nobody defined move nothing.
TEST(Model3dsTest, FaceMaterialListsAreHeldToTheFacesThatExist) {
  ThreeDs w = ThreeDs::Editor();
  w.Material("A", 255, 0, 0).Material("B", 0, 255, 0);
  w.Object("strip", Strip()).Faces(StripFaces());
  w.FaceMaterial("A", {2, 2, 40}).FaceMaterial("B", {2, 5}).FaceMaterial("Nobody", {6});
  w.Done().Close();
  Mesh* mesh = Load(w, "twice.3ds");
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->CountSurfaces(), 3);
  EXPECT_EQ(mesh->GetSurface(1)->CountTriangles(), 8);
  EXPECT_EQ(mesh->GetSurface(2)->brush.name, "A");
  EXPECT_EQ(mesh->GetSurface(2)->CountTriangles(), 1);
  EXPECT_FLOAT_EQ(mesh->GetSurface(2)->VertexX(0), 2);
  EXPECT_EQ(mesh->GetSurface(3)->brush.name, "B");
  EXPECT_EQ(mesh->GetSurface(3)->CountTriangles(), 1);
  EXPECT_FLOAT_EQ(mesh->GetSurface(3)->VertexX(0), 5);
}

// Colour sub-chunks: bytes taken as they are, floats times 255 truncated, others black.
TEST(Model3dsTest, DiffuseColourSubChunks) {
  struct Case {
    uint16_t id;
    std::vector<float> floats;
    std::vector<uint8_t> bytes;
    float r, g, b;
  };
  const Case cases[] = {
      {0x10, {1.0f, 0.5f, 0.0f}, {}, 255, 127, 0},
      {0x13, {0.2f, 1.0f, 0.0f}, {}, 51, 255, 0},
      {0x11, {}, {10, 20, 30}, 10, 20, 30},
      {0x12, {}, {200, 100, 0}, 200, 100, 0},
      {0x30, {}, {1, 2, 3}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ThreeDs w = ThreeDs::Editor();
    w.Begin(0xAFFF).Begin(0xA000).Name("M").End().Begin(0xA020).Begin(c.id);
    for (float f : c.floats) w.Float(f);
    for (uint8_t b : c.bytes) w.U8(b);
    w.End().End().End();
    w.Object("o", kSquare).Faces(kSquareFaces).FaceMaterial("M", {0}).Done().Close();
    Mesh* mesh = Load(w, "colour.3ds");
    ASSERT_NE(mesh, nullptr);
    const Brush& b = mesh->GetSurface(2)->brush;
    EXPECT_FLOAT_EQ(b.red, c.r / 255.0f);
    EXPECT_FLOAT_EQ(b.green, c.g / 255.0f);
    EXPECT_FLOAT_EQ(b.blue, c.b / 255.0f);
    mesh->FreeEntity();
  }
}

TEST(Model3dsTest, MappingCoordinatesTakeVNegatedInBothSets) {
  ThreeDs w = ThreeDs::Editor();
  w.Object("square", kSquare);
  w.Begin(0x4140).Short(2).Floats({0.25f, 0.75f, 1, 0.5f}).End();
  w.Faces(kSquareFaces).Done().Close();
  Mesh* mesh = Load(w, "uv.3ds");
  ASSERT_NE(mesh, nullptr);
  const Surface* s = mesh->GetSurface(1);
  for (int set : {0, 1}) {
    EXPECT_FLOAT_EQ(s->VertexU(0, set), 0.25f);
    EXPECT_FLOAT_EQ(s->VertexV(0, set), -0.75f);
    EXPECT_FLOAT_EQ(s->VertexV(1, set), -0.5f);
    EXPECT_FLOAT_EQ(s->VertexU(2, set), 0);  // past the count: untouched
  }
}

TEST(Model3dsTest, FortyThousandVerticesAreRead) {
  std::vector<float> xyz;
  for (int i = 0; i < 40000; ++i) xyz.insert(xyz.end(), {float(i), 0, 1});
  ThreeDs w = ThreeDs::Editor();
  w.Object("many", xyz).Faces({0, 39999, 20000}).Done().Close();
  Mesh* mesh = Load(w, "many.3ds");
  ASSERT_NE(mesh, nullptr);
  const Surface* s = mesh->GetSurface(1);
  EXPECT_EQ(s->CountVertices(), 40000);
  EXPECT_FLOAT_EQ(s->VertexX(39999), 39999);
  EXPECT_FLOAT_EQ(s->VertexZ(39999), 1);
  EXPECT_EQ(s->TriangleVertex(0, 1), 39999);
}

// Copies of the corners of a long material list continue in a further surface rather than
// pass 65,536 vertices.
TEST(Model3dsTest, MaterialSurfacesContinuePastTheVertexLimit) {
  const uint16_t faces = 21846;  // 65,538 corners
  std::vector<uint16_t> abc, listed;
  for (uint16_t f = 0; f < faces; ++f) {
    abc.insert(abc.end(), {0, 1, 2});
    listed.push_back(f);
  }
  ThreeDs w = ThreeDs::Editor();
  w.Material("Big", 0, 255, 0);
  w.Object("o", kSquare).Faces(abc).FaceMaterial("Big", listed).Done().Close();
  Mesh* mesh = Load(w, "limit.3ds");
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->CountSurfaces(), 2);
  EXPECT_EQ(mesh->GetSurface(1)->CountVertices(), 65535);
  EXPECT_EQ(mesh->GetSurface(2)->CountVertices(), 3);
  EXPECT_EQ(mesh->GetSurface(1)->CountTriangles() + mesh->GetSurface(2)->CountTriangles(), faces);
  EXPECT_EQ(mesh->GetSurface(2)->brush.name, "Big");
  EXPECT_FLOAT_EQ(mesh->GetSurface(2)->brush.green, 1);
}

// Each load has its own materials: a name from an earlier file does not win.
TEST(Model3dsTest, MaterialsBelongToOneLoad) {
  for (uint8_t blue : {uint8_t{255}, uint8_t{51}}) {
    ThreeDs w = ThreeDs::Editor();
    w.Material("Shared", 0, 0, blue);
    w.Object("o", kSquare).Faces(kSquareFaces).FaceMaterial("Shared", {0, 1}).Done().Close();
    Mesh* mesh = Load(w, "shared.3ds");
    ASSERT_NE(mesh, nullptr);
    EXPECT_FLOAT_EQ(mesh->GetSurface(1)->brush.blue, blue / 255.0f);
    mesh->FreeEntity();
  }
}

TEST(Model3dsTest, FilesThatAreNot3dsGiveNullAndMakeNothing) {
  ThreeDs good = ThreeDs::Editor();
  good.Object("o", kSquare).Faces(kSquareFaces).Done().Close();
  std::string longer = good.Text() + '\0';
  std::string shorter = good.Text();
  shorter[2] = static_cast<char>(shorter[2] - 1);  // the main length one byte short
  std::string other = good.Text();
  other[0] = 0x4C;
  const int before = Entity::entity_list.size();
  for (const std::string& bytes :
       {longer, shorter, other, std::string(), std::string("MM\6"), good.Text().substr(0, 20)}) {
    EXPECT_EQ(Load3DS(readertest::SaveFile("not.3ds", bytes)), nullptr);
  }
  EXPECT_EQ(Load3DS(std::string(SCENE3D_TEST_OUTPUT_DIR) + "/no/such.3ds"), nullptr);
  EXPECT_EQ(Entity::entity_list.size(), before);
}

TEST(Model3dsTest, WithoutAnEditorChunkTheMeshIsEmpty) {
  ThreeDs w;
  w.Begin(0x4D4D).Begin(0x0002).U32(3);
  w.End().Begin(0xB000).End().End();
  Mesh* mesh = Load(w, "empty.3ds");
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->CountSurfaces(), 0);
}

// Chunks that make no sense where they stand are passed over: geometry before any mesh chunk,
// material parts before any material, map values before any map.
TEST(Model3dsTest, ChunksOutOfPlaceAreSkipped) {
  ThreeDs w = ThreeDs::Editor();
  w.Begin(0x4110).Short(1).Floats({1, 2, 3}).End();
  w.Begin(0x4120).Short(1).Short(0).Short(0).Short(0).Short(0).End();
  w.Begin(0x4140).Short(1).Floats({0, 0}).End();
  w.Begin(0xA000).Name("lost").End();
  w.Begin(0xA020).Begin(0x11).U8(1).U8(2).U8(3);
  w.End().End();
  w.Begin(0xA354).Float(2).End();
  w.Object("o", kSquare).Faces(kSquareFaces).Done().Close();
  Mesh* mesh = Load(w, "early.3ds");
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->CountSurfaces(), 1);
  EXPECT_EQ(mesh->GetSurface(1)->CountVertices(), 4);
}

// Lengths and counts that do not fit: a chunk of length 0 or one reaching past its container
// (one so long that its end wraps where size_t has 32 bits) ends the container; counts are held
// to their chunk; faces naming missing vertices go.
TEST(Model3dsTest, LengthsAndCountsAreHeldToTheirChunks) {
  struct Case {
    const char* name;
    uint32_t bad_length;
  };
  for (const Case& c :
       {Case{"zero", 0}, Case{"five", 5}, Case{"past", 1000}, Case{"wrapping", 0xfffffffa}}) {
    SCOPED_TRACE(c.name);
    ThreeDs w = ThreeDs::Editor();
    w.Object("first", kSquare).Faces(kSquareFaces).Done();
    w.U16(0x4000).U32(c.bad_length);  // ends the editor: the second object is not read
    w.Object("second", kSquare).Faces(kSquareFaces).Done().Close();
    Mesh* mesh = Load(w, std::string("length_") + c.name + ".3ds");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->CountSurfaces(), 1);
    mesh->FreeEntity();
  }

  ThreeDs w = ThreeDs::Editor();
  w.Begin(0x4000).Name("o").Begin(0x4100);
  w.Begin(0x4110).Short(1000).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).End();
  w.Begin(0x4140).Short(500).Floats({0.5f, 0.5f}).End();
  w.Begin(0x4120).Short(900).Short(0).Short(1).Short(2).Short(0).Short(0).Short(1).Short(7).Short(
      0);
  w.FaceMaterial("none", {});
  w.End().End().End().Close();
  Mesh* mesh = Load(w, "counts.3ds");
  ASSERT_NE(mesh, nullptr);
  const Surface* s = mesh->GetSurface(1);
  EXPECT_EQ(s->CountVertices(), 3);
  EXPECT_EQ(s->CountTriangles(), 1);  // the face naming vertex 7 is dropped
  EXPECT_FLOAT_EQ(s->VertexU(0), 0.5f);
}

}  // namespace
