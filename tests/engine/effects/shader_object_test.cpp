/*
 * Exercises the shader-object layer against a live GL context. It covers loading vertex or
 * fragment sources from files and compiling them from text, the length floor and size cap on
 * sources, failures that give null, and how deleting an object detaches it from its programs.
 * SetUp gives each test its own emptied output directory, and Write drops source files there for
 * the loaders to read. Every accepted object is counted in the static shader_object_list, so tests
 * delete what they made and check the list returns to its earlier size. Most tests end by
 * asserting that no GL error is left pending.
 */
#include "engine/effects/shader_object.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/effects/program_object.h"
#include "support/gl_context.h"

namespace {

namespace fs = std::filesystem;

// The shortest source the loaders accept. One character fewer is refused, as the length test
// checks from both a file and a string.
constexpr const char* kMinimal = "void main(){}";  // 13 characters

class ShaderObjectGlTest : public testsupport::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The directory is named after the running test and wiped before use, so files left by an
    // earlier run, such as the FIFO, cannot change the outcome.
    dir_ = fs::path(SCENE3D_TEST_OUTPUT_DIR) / "shader_object" / info->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }

  std::string Write(const std::string& name, const std::string& text) const {
    const std::string path = (dir_ / name).string();
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete when its path is returned. Binary mode keeps embedded zero bytes and line ends
    // exactly as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  fs::path dir_;
};

struct LengthCase {
  std::string source;
  bool accepted;
};

TEST_F(ShaderObjectGlTest, SourcesOfTwelveBytesOrCharactersAreRefusedThirteenAccepted) {
  const LengthCase cases[] = {
      {"void main(){", false},  // 12
      {kMinimal, true},         // 13
      {"", false},
  };
  // Each length goes through both the file loader and the text compiler, and both must give the
  // same verdict. The empty source shows that zero is refused like 12.
  for (const LengthCase& c : cases) {
    SCOPED_TRACE("source \"" + c.source + "\"");
    const std::string path = Write("s.vert", c.source);
    ShaderObject* from_file = ShaderObject::LoadVertex(path);
    ShaderObject* from_text = ShaderObject::CompileFragment(c.source);
    EXPECT_EQ(from_file != nullptr, c.accepted);
    EXPECT_EQ(from_text != nullptr, c.accepted);
    if (from_file) {
      EXPECT_EQ(from_file->kind, ShaderObject::kVertex);
      EXPECT_EQ(from_file->name, path);
      EXPECT_NE(from_file->id, 0u);
    }
    if (from_text) {
      EXPECT_EQ(from_text->kind, ShaderObject::kFragment);
      // Objects compiled from text carry an empty name, while file-loaded ones carry their path.
      EXPECT_EQ(from_text->name, "");
    }
    // The list holds two objects for an accepted case and none otherwise. In refused cases both
    // delete calls receive null and must still leave the list empty.
    EXPECT_EQ(ShaderObject::shader_object_list.size(), c.accepted ? 2 : 0);
    ShaderObject::DeleteVertex(from_file);
    ShaderObject::DeleteFragment(from_text);
    EXPECT_EQ(ShaderObject::shader_object_list.size(), 0);
  }
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderObjectGlTest, MissingFilePrintsTheFileLayersLineAndGivesNull) {
  const std::string path = (dir_ / "absent.frag").string();
  ::testing::internal::CaptureStdout();
  ShaderObject* object = ShaderObject::LoadFragment(path);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(object, nullptr);
  // Exactly one line naming the path is printed, and nothing is added to the list.
  EXPECT_EQ(out, "Error: Can't Find Document File '" + path + "'\n");
  EXPECT_EQ(ShaderObject::shader_object_list.size(), 0);
}

// Sources above the cap are refused from their size, before a byte is read (the files here
// are sparse), with the file layer's line; so are a FIFO and a device.
TEST_F(ShaderObjectGlTest, OversizedAndSpecialSourceFilesAreRefusedWithTheFileLayersLine) {
  const std::string text = "void main(){gl_Position=vec4(0.0);}";
  const std::string at_cap = Write("at_cap.vert", text);
  // resize_file pads the compilable text out to exactly kMaxFileBytes, which must still load. The
  // next file is one byte longer and must be refused.
  fs::resize_file(at_cap, ShaderObject::kMaxFileBytes);
  const std::string above = Write("above.vert", text);
  fs::resize_file(above, ShaderObject::kMaxFileBytes + 1);
  const std::string huge = Write("huge.vert", text);
  fs::resize_file(huge, uint64_t{2200} << 20);  // past 2^31: a 32-bit size would wrap
  const std::string pipe = (dir_ / "pipe.vert").string();
  // mkfifo makes a named pipe, which has no regular size. Like /dev/zero, it must get the same
  // refusal line as an oversized file.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path : {above, huge, pipe, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ShaderObject::LoadVertex(path), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Error: Can't Find Document File '" + path + "'\n");
  }
  // The padding after the text is zero bytes, which end the source early as the zero-byte test
  // shows, so this file compiles.
  ShaderObject* fits = ShaderObject::LoadVertex(at_cap);
  ASSERT_NE(fits, nullptr);
  ShaderObject::DeleteVertex(fits);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderObjectGlTest, SourceThatFailsToCompileGivesNullAndPrintsNothing) {
  ::testing::internal::CaptureStdout();
  ShaderObject* object = ShaderObject::CompileVertex("void main(){ this is not glsl }");
  ShaderObject* loaded = ShaderObject::LoadVertex(Write("bad.vert", "void main(){ nope; }"));
  // Compile failures are silent at this layer: stdout stays empty and no object is kept. The
  // Shader-layer tests expect the driver log printed there instead.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(loaded, nullptr);
  EXPECT_EQ(ShaderObject::shader_object_list.size(), 0);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A zero byte ends the source as a C string would; the rest of the file is never read.
TEST_F(ShaderObjectGlTest, FileIsReadWholeUpToItsSize) {
  const std::string text = std::string("void main(){gl_Position=vec4(0.0);}") + '\0' + "junk";
  ShaderObject* object = ShaderObject::LoadVertex(Write("z.vert", text));
  ASSERT_NE(object, nullptr);
  GLint length = 0;
  glGetShaderiv(object->id, GL_SHADER_SOURCE_LENGTH, &length);
  // GL_SHADER_SOURCE_LENGTH includes the terminating null. The text before the zero byte has 35
  // characters, so the expected length is 35 + 1 = 36, and "junk" is not counted.
  EXPECT_EQ(length, static_cast<GLint>(text.find('\0')) + 1);
  ShaderObject::DeleteVertex(object);
}

TEST_F(ShaderObjectGlTest, DeletingDetachesFromEveryProgramHoldingIt) {
  ProgramObject* program = ProgramObject::Create("p");
  ASSERT_NE(program, nullptr);
  ShaderObject* vertex = ShaderObject::CompileVertex("void main(){gl_Position=gl_Vertex;}");
  ASSERT_NE(vertex, nullptr);
  // A return of 1 means the attach worked, and it also records the program in the object's
  // programs list, which DeleteVertex walks to detach it.
  ASSERT_EQ(program->AttachVertex(vertex), 1);
  EXPECT_EQ(vertex->programs, std::vector<ProgramObject*>{program});
  ShaderObject::DeleteVertex(vertex);
  EXPECT_TRUE(program->vertex_shaders.empty());
  GLint attached = -1;
  glGetProgramiv(program->id, GL_ATTACHED_SHADERS, &attached);
  // GL itself reports no attached shaders, so the detach reached the driver and not only the
  // program's vertex_shaders vector.
  EXPECT_EQ(attached, 0);
  // Deleting null is expected to do nothing and raise no GL error.
  ShaderObject::DeleteVertex(nullptr);
  program->FreeProgram();
  EXPECT_EQ(ProgramObject::program_list.size(), 0);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
