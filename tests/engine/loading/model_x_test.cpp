#include "engine/loading/x_model.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
#include "engine/loading/reader_files.h"
#include "engine/loading/x_text.h"
#include "tests/support/engine_helpers.h"

namespace {

const char kHeader[] = "xof 0302txt 0032\n";

// A mesh template of the unit square's four corners with the given faces text.
std::string Square(const std::string& name, const std::string& faces,
                   const std::string& inner = "") {
  return "Mesh " + name +
         " {\n 4;\n 0.0;0.0;0.0;,\n 1.0;0.0;0.0;,\n 1.0;1.0;0.0;,\n 0.0;1.0;0.0;;\n" + faces +
         "\n" + inner + "}\n";
}
const std::string kTwoTriangles = "2;\n3;0,1,2;,\n3;0,2,3;;";

Mesh* LoadText(const std::string& text, const std::string& name, Entity* parent = nullptr) {
  return LoadX(readertest::SaveFile(name, text), parent);
}

using testsupport::Triangles;

TEST(ModelXTest, HeaderVariants) {
  struct Case {
    std::string header;
    bool loads;
  };
  const Case cases[] = {
      {"xof 0302txt 0032", true},  {"xof 0303txt 0064", true},
      {"xof 0303bin 0032", false}, {"xof 0303tzip0032", false},
      {"xof 0302bzip0032", false}, {"xof 0201txt 0032", false},
      {"xof 0302TXT 0032", false}, {"XOF 0302txt 0032", false},
      {"xof 0302txt", false},      {"", false},
  };
  const int before = Entity::entity_list.size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    Mesh* mesh = LoadText(c.header + "\n" + Square("m", kTwoTriangles), "header.x");
    EXPECT_EQ(mesh != nullptr, c.loads);
    if (mesh) {
      EXPECT_EQ(Triangles(*mesh), 2);
      mesh->FreeEntity();
    }
  }
  EXPECT_EQ(LoadX(std::string(SCENE3D_TEST_OUTPUT_DIR) + "/no/such.x"), nullptr);
  EXPECT_EQ(Entity::entity_list.size(), before);
}

// Blank lines and comment lines may come before the first template; after it they are text.
TEST(ModelXTest, CommentLinesBeforeTheData) {
  Pivot* parent = Pivot::CreatePivot();
  const std::string text = std::string(kHeader) + "\r\n\n// made by hand\n# and this\n  \t\n" +
                           Square("m", kTwoTriangles);
  Mesh* mesh = LoadText(text, "comments.x", parent);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetParent(), parent);
  ASSERT_EQ(mesh->CountSurfaces(), 1);
  const Surface* s = mesh->GetSurface(1);
  EXPECT_EQ(s->CountVertices(), 4);
  EXPECT_EQ(s->CountTriangles(), 2);
  EXPECT_FLOAT_EQ(s->VertexX(2), 1);
  EXPECT_EQ(s->TriangleVertex(1, 2), 3);
  // Without normals in the file they are computed.
  EXPECT_NEAR(std::fabs(s->VertexNZ(0)), 1, 1e-6);
}

TEST(ModelXTest, QuadsSplitIntoTwoTriangles) {
  const std::string quads = "2;\n4;0,1,2,3;,\n4;3,2,1,0;;";
  Mesh* mesh = LoadText(kHeader + Square("m", quads), "quads.x");
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->CountSurfaces(), 1);
  const Surface* s = mesh->GetSurface(1);
  ASSERT_EQ(s->CountTriangles(), 4);
  const int corners[4][3] = {{0, 1, 2}, {2, 3, 0}, {3, 2, 1}, {1, 0, 3}};
  for (int t = 0; t < 4; ++t) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(s->TriangleVertex(t, k), corners[t][k]) << t << k;
  }
}

TEST(ModelXTest, OneMaterialListOfTrianglesLeavesOnePaintedSurface) {
  const std::string list =
      "MeshMaterialList {\n 1;\n 2;\n 0,\n 0;;\n Material Red {\n  1.0;0.0;0.0;0.5;;\n  5.0;\n"
      "  0.0;0.0;0.0;;\n  0.0;0.0;0.0;;\n }\n}\n";
  Mesh* mesh = LoadText(kHeader + Square("m", kTwoTriangles, list), "one_material.x");
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->CountSurfaces(), 1);
  const Surface* s = mesh->GetSurface(1);
  EXPECT_EQ(s->CountVertices(), 6);
  EXPECT_EQ(s->CountTriangles(), 2);
  EXPECT_FLOAT_EQ(s->brush.red, 1);
  EXPECT_FLOAT_EQ(s->brush.green, 0);
  EXPECT_FLOAT_EQ(s->brush.alpha, 0.5f);
  // Copies carry the corners in order: the second triangle is (0, 2, 3).
  EXPECT_FLOAT_EQ(s->VertexY(5), 1);
  EXPECT_FLOAT_EQ(s->VertexX(5), 0);
}

// Materials by reference: the global material of that name paints the surface; a material
// no face uses still gets its surface; faces of no listed material stay in the first.
TEST(ModelXTest, MaterialListsByReference) {
  const std::string globals =
      "Material Green {\n 0.0;1.0;0.0;1.0;;\n 0.0;\n 0.0;0.0;0.0;;\n 0.0;0.0;0.0;;\n}\n"
      "Material Blue {\n 0.0;0.0;1.0;1.0;;\n 0.0;\n 0.0;0.0;0.0;;\n 0.0;0.0;0.0;;\n}\n";
  const std::string faces = "3;\n3;0,1,2;,\n3;0,2,3;,\n3;1,2,3;;";
  const std::string list =
      "MeshMaterialList {\n 3;\n 3;\n 1,\n 5,\n 1;;\n {Green}\n { Blue }\n {None}\n}\n";
  Mesh* mesh = LoadText(kHeader + globals + Square("m", faces, list), "references.x");
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->CountSurfaces(), 4);
  EXPECT_EQ(mesh->GetSurface(1)->CountTriangles(), 1);  // material 5 does not exist
  EXPECT_EQ(mesh->GetSurface(1)->CountVertices(), 4);
  EXPECT_EQ(mesh->GetSurface(2)->CountTriangles(), 0);  // Green: unused, painted
  EXPECT_FLOAT_EQ(mesh->GetSurface(2)->brush.green, 1);
  EXPECT_FLOAT_EQ(mesh->GetSurface(2)->brush.red, 0);
  EXPECT_EQ(mesh->GetSurface(3)->CountTriangles(), 2);  // Blue
  EXPECT_FLOAT_EQ(mesh->GetSurface(3)->brush.blue, 1);
  EXPECT_FLOAT_EQ(mesh->GetSurface(3)->brush.red, 0);
  EXPECT_EQ(mesh->GetSurface(4)->CountTriangles(), 0);  // None: no such material
  EXPECT_FLOAT_EQ(mesh->GetSurface(4)->brush.red, 1);
}

TEST(ModelXTest, FramesNamedWorldContributeNothing) {
  for (const char* name : {"World", "WORLD", "world"}) {
    const std::string text =
        std::string(kHeader) + "Frame " + name + " {\n" + Square("m", kTwoTriangles) + "}\n";
    Mesh* mesh = LoadText(text, "world.x");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->CountSurfaces(), 0) << name;
    mesh->FreeEntity();
  }
}

// A frame's k-th mesh moves by its k-th transform: row vector times the matrix in file order.
// Sibling frames pair their meshes and transforms in that order; a mesh nested in two frames
// is built once for each, with the transform paired to it there.
TEST(ModelXTest, FrameTransforms) {
  const auto frame = [](const std::string& name, const std::string& matrix,
                        const std::string& inner) {
    return "Frame " + name + " {\n FrameTransformMatrix {\n " + matrix + ";;\n }\n" + inner + "}\n";
  };
  const std::string up = "1,0,0,0, 0,1,0,0, 0,0,1,0, 0,10,0,1";
  const std::string swap = "0,1,0,0, 1,0,0,0, 0,0,1,0, 0,0,5,1";
  {
    const std::string text = kHeader + frame("A", up, Square("a", kTwoTriangles)) +
                             frame("B", swap, Square("b", kTwoTriangles));
    Mesh* mesh = LoadText(text, "siblings.x");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->CountSurfaces(), 2);
    EXPECT_FLOAT_EQ(mesh->GetSurface(1)->VertexY(1), 10);
    EXPECT_FLOAT_EQ(mesh->GetSurface(2)->VertexY(1), 1);  // x and y exchanged
    EXPECT_FLOAT_EQ(mesh->GetSurface(2)->VertexX(1), 0);
    EXPECT_FLOAT_EQ(mesh->GetSurface(2)->VertexZ(1), 5);
    mesh->FreeEntity();
  }
  {
    const std::string text =
        kHeader + frame("Outer", up, frame("Inner", swap, Square("m", kTwoTriangles)));
    Mesh* mesh = LoadText(text, "nested.x");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->CountSurfaces(), 2);
    EXPECT_FLOAT_EQ(mesh->GetSurface(1)->VertexY(1), 10);  // built for Outer, with its own
    EXPECT_FLOAT_EQ(mesh->GetSurface(2)->VertexY(1), 1);   // built for Inner
    mesh->FreeEntity();
  }
}

// Templates after the frames (an animation set) do not take the frames' place.
TEST(ModelXTest, TemplatesAfterTheFramesKeepThem) {
  const std::string text = std::string(kHeader) + "Frame A {\n" + Square("a", kTwoTriangles) +
                           "}\nFrame B {\n" + Square("b", kTwoTriangles) +
                           "}\nAnimationSet Walk {\n Animation {\n {A}\n }\n}\n";
  Mesh* mesh = LoadText(text, "animation_set.x");
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->CountSurfaces(), 2);
}

// Given normals go to the vertices they are listed for; the rest keep (0, 0, 0). A later
// mesh without normals has its own computed and leaves the earlier mesh's as given.
TEST(ModelXTest, NormalsAndTextureCoordinates) {
  std::string eight = "Mesh m {\n 8;\n";
  // Vertex 5 is written with an exponent, which does not end the mesh's own text.
  for (int i = 0; i < 8; ++i) {
    eight += (i == 5 ? "0.5E+1" : std::to_string(i)) + ";0;0;" + (i == 7 ? ";\n" : ",\n");
  }
  eight +=
      " 1;\n 3;0,1,2;;\n MeshNormals {\n  4;\n  0;1;0;,\n  0;0;1;,\n  1;0;0;,\n  0;0;-1;;\n"
      "  0;\n }\n MeshTextureCoords {\n  2;\n  0.25;0.5;,\n  1e-1;2.5E+1;;\n }\n}\n";
  const std::string text = std::string(kHeader) + "Frame a {\n" + eight + "}\nFrame b {\n" +
                           Square("second", kTwoTriangles) + "}\n";
  Mesh* mesh = LoadText(text, "normals.x");
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->CountSurfaces(), 2);
  const Surface* s = mesh->GetSurface(1);
  EXPECT_EQ(s->CountVertices(), 8);
  EXPECT_FLOAT_EQ(s->VertexX(5), 5);
  EXPECT_FLOAT_EQ(s->VertexNY(0), 1);
  EXPECT_FLOAT_EQ(s->VertexNZ(1), 1);
  EXPECT_FLOAT_EQ(s->VertexNZ(3), -1);
  for (int i = 4; i < 8; ++i) {
    EXPECT_EQ(s->VertexNX(i), 0);
    EXPECT_EQ(s->VertexNY(i), 0);
    EXPECT_EQ(s->VertexNZ(i), 0);
  }
  EXPECT_FLOAT_EQ(s->VertexU(0), 0.25f);
  EXPECT_FLOAT_EQ(s->VertexV(0), 0.5f);
  EXPECT_FLOAT_EQ(s->VertexU(1), 0.1f);  // exponents are read
  EXPECT_FLOAT_EQ(s->VertexV(1), 25);
  EXPECT_FLOAT_EQ(s->VertexU(2), 0);
  EXPECT_NEAR(std::fabs(mesh->GetSurface(2)->VertexNZ(0)), 1, 1e-6);
}

// Counts and indices are held to what the text holds.
TEST(ModelXTest, CountsAndIndicesAreHeldToTheText) {
  const std::string faces = "900;\n3;0,1,2;,\n3;0,2,9;,\n3;-1,1,2;,\n5;0,1,2,3,0;,\n3;3,2,1;;";
  const std::string list = "MeshMaterialList {\n 2000000000;\n 2000000000;\n 0,0;;\n {A}\n}\n";
  const std::string text = std::string(kHeader) +
                           "Mesh m {\n 1000;\n 0;0;0;,\n 1;0;0;,\n 1;1;0;,\n 0;1;0;;\n" + faces +
                           "\n MeshNormals {\n 99;\n 0;0;1;;\n }\n" + list + "}\n";
  Mesh* mesh = LoadText(text, "counts.x");
  ASSERT_NE(mesh, nullptr);
  // Two faces survive; both are listed under material 0, the only one the list names.
  ASSERT_EQ(mesh->CountSurfaces(), 1);
  EXPECT_EQ(mesh->GetSurface(1)->CountTriangles(), 2);
  EXPECT_EQ(mesh->GetSurface(1)->CountVertices(), 6);
  mesh->FreeEntity();

  // Material indices far past the materials named make surfaces only for the ones used; an
  // index at or past the count moves nothing.
  const std::string far = "MeshMaterialList {\n 2147483647;\n 2;\n 2147483647,\n 2000000000;;\n}\n";
  Mesh* used = LoadText(std::string(kHeader) + Square("m", kTwoTriangles, far), "far_index.x");
  ASSERT_NE(used, nullptr);
  ASSERT_EQ(used->CountSurfaces(), 2);
  EXPECT_EQ(used->GetSurface(1)->CountVertices(), 4);
  EXPECT_EQ(used->GetSurface(1)->CountTriangles(), 1);
  const Surface* moved = used->GetSurface(2);
  EXPECT_EQ(moved->CountVertices(), 3);
  EXPECT_FLOAT_EQ(moved->VertexX(1), 1);  // the second face, (0, 2, 3)
  EXPECT_FLOAT_EQ(moved->VertexX(2), 0);
  EXPECT_FLOAT_EQ(moved->VertexY(2), 1);

  // Counts whose arrays, at 12 bytes a vertex or a triangle, wrap to 8 bytes where size_t
  // has 32 bits.
  const std::string wrapping = std::string(kHeader) +
                               "Mesh m {\n 357913942;\n 0;0;0;,\n 1;0;0;,\n 1;1;0;;\n" +
                               " 357913942;\n 3;0,1,2;;\n MeshNormals {\n 357913942;\n 0;0;1;;\n" +
                               " }\n MeshTextureCoords {\n 357913942;\n 0.5;0.5;;\n }\n}\n";
  Mesh* wrapped = LoadText(wrapping, "wrapping.x");
  ASSERT_NE(wrapped, nullptr);
  ASSERT_EQ(wrapped->CountSurfaces(), 1);
  const Surface* s = wrapped->GetSurface(1);
  EXPECT_EQ(s->CountVertices(), 3);
  EXPECT_EQ(s->CountTriangles(), 1);
  EXPECT_FLOAT_EQ(s->VertexNZ(0), 1);
  EXPECT_FLOAT_EQ(s->VertexU(0), 0.5f);
}

// Broken and hostile texts end cleanly and soon: an unclosed brace, deep nesting, a long
// chain of templates, deeply nested frames around one mesh.
TEST(ModelXTest, HostileTextsEndCleanly) {
  std::string deep = kHeader, chain = kHeader, frames = kHeader;
  for (int i = 0; i < 200000; ++i) deep += "Frame a{";
  for (int i = 0; i < 200000; ++i) chain += "A{1;}";
  for (int i = 0; i < 3000; ++i) frames += "Frame f{";
  frames += Square("m", kTwoTriangles);
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& text :
       {kHeader + std::string("Frame a {") + Square("m", kTwoTriangles), deep, chain, frames}) {
    Mesh* mesh = LoadText(text, "hostile.x");
    ASSERT_NE(mesh, nullptr);
    mesh->FreeEntity();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

// A mesh of more than 65,536 vertices continues in further surfaces.
TEST(ModelXTest, LargeMeshesContinueInFurtherSurfaces) {
  const int n = 70002;
  std::string text = std::string(kHeader) + "Mesh big {\n" + std::to_string(n) + ";\n";
  for (int i = 0; i < n; ++i) text += std::to_string(i) + ";0;0;" + (i + 1 == n ? ";\n" : ",\n");
  text += std::to_string(n / 3) + ";\n";
  for (int t = 0; t < n / 3; ++t) {
    text += "3;" + std::to_string(3 * t) + "," + std::to_string(3 * t + 1) + "," +
            std::to_string(3 * t + 2) + (t + 1 == n / 3 ? ";;\n" : ";,\n");
  }
  text += "}\n";
  Mesh* mesh = LoadText(text, "large.x");
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->CountSurfaces(), 2);
  EXPECT_EQ(mesh->GetSurface(1)->CountVertices(), 65535);
  EXPECT_EQ(Triangles(*mesh), n / 3);
  const Surface* last = mesh->GetSurface(2);
  EXPECT_FLOAT_EQ(last->VertexX(last->TriangleVertex(last->CountTriangles() - 1, 2)), n - 1);
}

TEST(XTextTest, CleanUpAndNumbers) {
  EXPECT_EQ(xtext::CleanSegment("A  {\r\n  1;\t2; } \n B{}", false, false), "A{1;2;}B{}");
  EXPECT_EQ(xtext::CleanSegment("  a b  ", true, true), "a b");
  EXPECT_EQ(xtext::CleanSegment("  a b  ", false, false), "  a b  ");
  EXPECT_EQ(xtext::CleanSegment("0.125;0.25;0.5;1.0 {", false, false), "0.125;0.25;0.5;1.0{");
  EXPECT_EQ(xtext::ToInt(" -12x"), -12);
  EXPECT_EQ(xtext::ToInt("99999999999"), 2147483647);
  EXPECT_EQ(xtext::ToInt("abc"), 0);
  EXPECT_FLOAT_EQ(xtext::ToFloat(" +1.5;"), 1.5f);
  EXPECT_FLOAT_EQ(xtext::ToFloat(",2.25"), 2.25f);
  EXPECT_FLOAT_EQ(xtext::ToFloat("-"), 0);
  EXPECT_TRUE(std::isinf(xtext::ToFloat("1e999")));
  EXPECT_FLOAT_EQ(xtext::ToFloat("1e-999"), 0);
}

}  // namespace
