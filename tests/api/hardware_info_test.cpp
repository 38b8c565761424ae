/*
 * Tests the static THardwareInfo state: the report DisplayInfo prints or writes to
 * HardwareInfo.txt, how ReadExtensionFlags derives support flags from the extension text, and what
 * GetInfo reads from a live GL context. The fields are shared statics, so the fixture resets them
 * before and after every test; otherwise a value left by one test would reach the next. Fill sets
 * fixed values, and Report builds their exact report, so each test varies only the extension text.
 * Tests that write the file run inside InTemporaryDirectory, so it lands in a directory of their
 * own that is removed afterwards.
 */
#include "api/hardware_info.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "framework/runtime.h"
#include "support/gl_context.h"

namespace {

namespace fs = std::filesystem;
using H = THardwareInfo;

// Puts every field back to its start value afterwards.
struct HardwareInfoTest : ::testing::Test {
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    H::ScreenWidth = H::ScreenHeight = H::ScreenDepth = H::ScreenHertz = 0;
    H::Vendor = H::Renderer = H::OGLVersion = H::Extensions = "";
    // Re-derives the flags from the emptied extension text, so no flag from an earlier reading
    // survives the reset.
    H::ReadExtensionFlags();
    H::MaxTextures = H::MaxTexSize = H::MaxLights = 0;
  }
  static void Fill() {
    H::ScreenWidth = 1024;
    H::ScreenHeight = 768;
    H::ScreenDepth = 24;
    H::ScreenHertz = 60;
    H::Vendor = "V";
    H::Renderer = "R";
    H::OGLVersion = "2.1";
    H::MaxTextures = 4;
    H::MaxTexSize = 2048;
    H::MaxLights = 8;
  }
  // Builds the exact bytes for Fill's values, with CRLF line ends; extension_lines goes between
  // the heading and the blank line before "- Ready -".
  static std::string Report(const std::string& extension_lines) {
    return "Hardwareinfo:\r\n\r\nWidth:  1024\r\nHeight: 768\r\nDepth:  24\r\nHertz:  60\r\n\r\n"
           "Vendor:         V\r\nRenderer:       R\r\nOpenGL-Version: 2.1\r\n\r\n"
           "Max Texture Units: 4\r\nMax Texture Size:  2048\r\nMax Lights:        8\r\n\r\n"
           "OpenGL Extensions:\r\n" +
           extension_lines + "\r\n- Ready -\r\n";
  }
  static std::string Printed() {
    ::testing::internal::CaptureStdout();
    // Argument 0 sends the report to stdout, while the file test passes 1.
    EXPECT_EQ(H::DisplayInfo(0), 0);
    return ::testing::internal::GetCapturedStdout();
  }
};

// Runs in a fresh directory of its own, and returns to the old one.
struct InTemporaryDirectory {
  InTemporaryDirectory() : old(fs::current_path()) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name and process id keep different tests and concurrent runs from sharing a
    // directory.
    dir = fs::temp_directory_path() /
          ("scene3d-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    // Clears anything left behind by an earlier run with the same name and id.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
  }
  ~InTemporaryDirectory() {
    // Returns to the old directory before removing, so the process is never left inside a deleted
    // one.
    fs::current_path(old);
    fs::remove_all(dir);
  }
  fs::path old, dir;
};

std::string ReadFile(const fs::path& path) {
  // Binary mode keeps each "\r\n" intact for the byte-for-byte comparison.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(HardwareInfoTest, ExtensionsAreListedWhenASpaceFollowsThem) {
  Fill();
  const struct {
    const char* extensions;
    const char* lines;
  } cases[] = {
      {"A B ", "A\r\nB\r\n"},
      {"A B", "A\r\n"},
      {"A  B ", "A\r\n\r\nB\r\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    H::Extensions = c.extensions;
    EXPECT_EQ(Printed(), Report(c.lines)) << "'" << c.extensions << "'";
  }
}

TEST_F(HardwareInfoTest, TheFileHoldsTheSameBytes) {
  Fill();
  H::Extensions = "GL_one GL_two ";
  InTemporaryDirectory here;
  // A longer old file shows that the report replaces the whole file rather than overwriting only
  // its start.
  std::ofstream("HardwareInfo.txt") << "an older, longer report that must go entirely";
  EXPECT_EQ(H::DisplayInfo(1), 0);
  EXPECT_EQ(ReadFile("HardwareInfo.txt"), Report("GL_one\r\nGL_two\r\n"));
}

TEST_F(HardwareInfoTest, AFileThatCannotBeMadeRaisesTheNullObjectError) {
  InTemporaryDirectory here;
  // A directory with the report's name makes the file impossible to open, and DisplayInfo(1) must
  // then throw.
  fs::create_directory("HardwareInfo.txt");
  EXPECT_THROW(H::DisplayInfo(1), framework::NullObjectError);
}

TEST_F(HardwareInfoTest, FlagsComeFromThisExtensionText) {
  const struct {
    const char* extensions;
    int shader, vertex, fragment, tex_blend;
  } cases[] = {
      {"GL_ARB_shader_objects GL_ARB_vertex_shader GL_ARB_fragment_shader ", 1, 1, 1, 0},
      {"GL_ARB_shader_objects GL_ARB_vertex_shader ", 0, 1, 0, 0},
      {"GL_ARB_vertex_shader GL_ARB_fragment_shader ", 0, 1, 1, 0},
      {"GL_ARB_texture_env_combine", 0, 0, 0, 1},
      {"GL_EXT_texture_env_combine GL_ARB_texture_env_combine", 0, 0, 0, 1},
  };
  for (const auto& c : cases) {
    Reset();  // the first reading of each text
    H::Extensions = c.extensions;
    H::ReadExtensionFlags();
    EXPECT_EQ(H::ShaderSupport, c.shader) << c.extensions;
    EXPECT_EQ(H::VSSupport, c.vertex) << c.extensions;
    EXPECT_EQ(H::FSSupport, c.fragment) << c.extensions;
    EXPECT_EQ(H::TexBlendSupport, c.tex_blend) << c.extensions;
  }
}

struct HardwareInfoGlTest : testsupport::GlTest {
  void TearDown() override {
    // GetInfo fills the statics from the driver, so they are reset before the context goes away.
    HardwareInfoTest::Reset();
    GlTest::TearDown();
  }
};

TEST_F(HardwareInfoGlTest, TheFirstGetInfoReadsTheDriver) {
  HardwareInfoTest::Reset();
  EXPECT_EQ(THardwareInfo::GetInfo(), 0);
  const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  ASSERT_NE(extensions, nullptr);
  EXPECT_EQ(H::Extensions, extensions);
  EXPECT_EQ(H::Vendor, reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
  // Substring matches form the expected rule: shader support only when all three names appear.
  const bool all_three = std::strstr(extensions, "GL_ARB_shader_objects") &&
                         std::strstr(extensions, "GL_ARB_vertex_shader") &&
                         std::strstr(extensions, "GL_ARB_fragment_shader");
  EXPECT_EQ(H::ShaderSupport, all_three ? 1 : 0);
  // OpenGL guarantees at least eight fixed-function lights.
  EXPECT_GE(H::MaxLights, 8);
  EXPECT_GT(H::MaxTexSize, 0);
  EXPECT_GT(H::MaxTextures, 0);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
