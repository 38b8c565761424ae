// Loading by file name: the ending picks the reader, in any letter case.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/mesh.h"
#include "engine/loading/reader_files.h"
#include "tests/support/engine_helpers.h"

namespace {

using readertest::SaveFile;

std::string ThreeDsFile(const std::string& name) {
  readertest::ThreeDs w = readertest::ThreeDs::Editor();
  w.Object("o", {0, 0, 0, 1, 0, 0, 0, 1, 0}).Faces({0, 1, 2}).Done().Close();
  return w.Save(name);
}

std::string Md2File(const std::string& name) {
  readertest::Md2 m;
  m.st = {0, 0};
  m.tris = {0, 1, 2, 0, 0, 0};
  readertest::Md2::Frame f;
  f.verts = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
  m.frames = {f, f, f};
  return m.Build().Save(name);
}

std::string XFile(const std::string& name) {
  return SaveFile(name,
                  "xof 0303txt 0032\nMesh m {\n 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n"
                  " 1;\n 3;0,1,2;;\n}\n");
}

using testsupport::AsMesh;

TEST(ReadersDispatchTest, TheEndingPicksTheReaderInAnyCase) {
  for (const char* name : {"d.3ds", "d.3DS", "d.3Ds"}) {
    SCOPED_TRACE(name);
    const std::string path = ThreeDsFile(name);
    for (Mesh* m : {AsMesh(Mesh::LoadMesh(path)), AsMesh(Mesh::LoadAnimMesh(path))}) {
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->CountSurfaces(), 1);
      EXPECT_EQ(m->GetSurface(1)->CountTriangles(), 1);
      m->FreeEntity();
    }
  }
  for (const char* name : {"d.md2", "d.MD2"}) {
    SCOPED_TRACE(name);
    const std::string path = Md2File(name);
    Mesh* animated = AsMesh(Mesh::LoadAnimMesh(path));
    ASSERT_NE(animated, nullptr);
    EXPECT_EQ(animated->anim, ANIM_VERTEX);
    // A static load collapses the animated model: its first frame, in one plain surface.
    Mesh* still = AsMesh(Mesh::LoadMesh(path));
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->anim, 0);
    EXPECT_EQ(still->CountSurfaces(), 1);
    EXPECT_EQ(still->GetSurface(1)->CountVertices(), 3);
    animated->FreeEntity();
    still->FreeEntity();
  }
  for (const char* name : {"d.x", "d.X"}) {
    SCOPED_TRACE(name);
    const std::string path = XFile(name);
    Mesh* m = AsMesh(Mesh::LoadMesh(path));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetSurface(1)->CountTriangles(), 1);
    m->FreeEntity();
    // Animated loads have no .X reader: the chunked reader finds no model in the text.
    EXPECT_EQ(Mesh::LoadAnimMesh(path), nullptr);
  }
}

// A model file that is not there is told in the same words whatever its format and whichever
// load asks, once.
TEST(ReadersDispatchTest, AMissingModelOfEveryFormatSaysSoInTheSameWords) {
  for (const std::string name :
       {"absent.3ds", "absent.X", "absent.md2", "absent.MD2", "absent.cmf", "absent"}) {
    SCOPED_TRACE(name);
    for (auto load : {Mesh::LoadMesh, Mesh::LoadAnimMesh}) {
      ::testing::internal::CaptureStdout();
      EXPECT_EQ(load(name, nullptr), nullptr);
      EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                "Error: Cannot Find Resource File: " + name + "\n");
    }
  }
}

}  // namespace
