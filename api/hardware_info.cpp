/*
 * Reads the current OpenGL context's driver texts, extension flags and limits into THardwareInfo's
 * statics, and turns them, with the screen mode, into a plain-text report. GetInfo needs a current
 * context and should run before ReadExtensionFlags or DisplayInfo are relied on, because the flags
 * and the report only read what GetInfo stored. The screen fields are not set here; the report
 * shows whatever they hold, 0 by default. ReportLines builds the lines without endings, and
 * DisplayInfo adds the CR to each line before it prints them or writes them to a file.
 */
#include "api/hardware_info.h"

#include <GL/glew.h>

#include <string>
#include <vector>

#include "framework/runtime.h"
#include "framework/stream.h"

namespace {

// glGetString gives null without a current context or on error; the empty string stands in then,
// so a string is never built from a null pointer.
std::string GlText(GLenum name) {
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  return text ? text : "";
}

// value starts at 0, so a query that sets nothing reports 0.
int GlInt(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

// A plain search over the whole Extensions text, giving 1 when the name occurs and 0 otherwise.
int Has(const char* extension) {
  return THardwareInfo::Extensions.find(extension) != std::string::npos ? 1 : 0;
}

// The lines carry no line ending; DisplayInfo adds them.
std::vector<std::string> ReportLines() {
  using H = THardwareInfo;
  std::vector<std::string> lines = {
      "Hardwareinfo:",
      "",
      "Width:  " + std::to_string(H::ScreenWidth),
      "Height: " + std::to_string(H::ScreenHeight),
      "Depth:  " + std::to_string(H::ScreenDepth),
      "Hertz:  " + std::to_string(H::ScreenHertz),
      "",
      "Vendor:         " + H::Vendor,
      "Renderer:       " + H::Renderer,
      "OpenGL-Version: " + H::OGLVersion,
      "",
      "Max Texture Units: " + std::to_string(H::MaxTextures),
      "Max Texture Size:  " + std::to_string(H::MaxTexSize),
      "Max Lights:        " + std::to_string(H::MaxLights),
      "",
      "OpenGL Extensions:",
  };
  // Every name followed by a space: a last name without one is not listed.
  const std::string& all = H::Extensions;
  // Trace for "A B ": start 0 finds the space at 1 and gives "A"; start 2 finds the space at 3 and
  // gives "B"; start 4 finds none and the loop stops.
  for (size_t start = 0, space; (space = all.find(' ', start)) != std::string::npos;
       start = space + 1) {
    lines.push_back(all.substr(start, space - start));
  }
  lines.push_back("");
  lines.push_back("- Ready -");
  return lines;
}

}  // namespace

// Extensions must be stored before ReadExtensionFlags runs, since every flag is searched in it.
// The value returned is always 0.
int THardwareInfo::GetInfo() {
  Vendor = GlText(GL_VENDOR);
  Renderer = GlText(GL_RENDERER);
  OGLVersion = GlText(GL_VERSION);
  Extensions = GlText(GL_EXTENSIONS);
  ReadExtensionFlags();
  MaxTextures = GlInt(GL_MAX_TEXTURE_UNITS);
  MaxTexSize = GlInt(GL_MAX_TEXTURE_SIZE);
  MaxLights = GlInt(GL_MAX_LIGHTS);
  return 0;
}

void THardwareInfo::ReadExtensionFlags() {
  GLTCSupport = Has("GL_ARB_texture_compression");
  S3TCSupport = Has("GL_EXT_texture_compression_s3tc");
  AnIsoSupport = Has("GL_EXT_texture_filter_anisotropic");
  MultiTexSupport = Has("GL_ARB_multitexture");
  // Either the EXT or the ARB name sets the flag.
  TexBlendSupport = Has("GL_EXT_texture_env_combine") || Has("GL_ARB_texture_env_combine");
  CubemapSupport = Has("GL_ARB_texture_cube_map");
  DepthmapSupport = Has("GL_ARB_depth_texture");
  VBOSupport = Has("GL_ARB_vertex_buffer_object");
  VPSupport = Has("GL_ARB_vertex_program");
  FPSupport = Has("GL_ARB_fragment_program");
  VSSupport = Has("GL_ARB_vertex_shader");
  FSSupport = Has("GL_ARB_fragment_shader");
  // From this text's vertex and fragment flags, not those of an earlier call.
  ShaderSupport = Has("GL_ARB_shader_objects") && VSSupport == 1 && FSSupport == 1 ? 1 : 0;
  SLSupport = Has("GL_ARB_shading_language_100");
  FBOSupport = Has("GL_EXT_framebuffer_object");
  DepthStencil = Has("GL_EXT_packed_depth_stencil");
}

int THardwareInfo::DisplayInfo(int to_file) {
  const std::vector<std::string> lines = ReportLines();
  // Any non-zero to_file writes the file.
  if (to_file == 0) {
    // Print ends each line with LF.
    for (const std::string& line : lines) framework::Print(line + "\r");
    return 0;
  }
  std::shared_ptr<framework::Stream> file = framework::WriteStream("HardwareInfo.txt");
  // Each write goes through Checked, so a stream that failed to open stops at the first line.
  for (const std::string& line : lines) framework::Checked(file).WriteLine(line + "\r");
  framework::Checked(file).Close();
  return 0;
}
