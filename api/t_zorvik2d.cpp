#include "api/t_zorvik2d.h"

#include <GL/glew.h>

#include <optional>

#include "api/gl_stacks.h"
#include "api/hardware_info.h"
#include "api/t_camera.h"
#include "api/t_global.h"
#include "engine/core/render/gl_state.h"
#include "framework/text2d.h"

namespace api {

namespace {

// The attribute and matrix pops change GL behind the state module's back: neither it nor the
// renderers' cache may trust what they knew.
void ForgetGlState() {
  gl_state::Forget();
  TGlobal::alpha_enable() = TGlobal::blend_mode() = TGlobal::fx1() = TGlobal::fx2() = -1;
}

// The cache values the renderers start from, made true in GL: blending off with the alpha
// blend function, the normal array on, the colour array and colour material on.
void SetCachedBlendState() {
  gl_state::Blending(false);
  gl_state::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl_state::FullBright(false);
  gl_state::VertexColours(true);
}

// The program in use when BeginDral2D entered the 2D state, put back by the EndDral2D that
// leaves it; none while no 2D state was entered.
std::optional<GLuint>& ProgramOf3D() {
  static std::optional<GLuint> program;
  return program;
}

void UpdateFogOfCameraInUse() {
  const std::shared_ptr<TCamera>& in_use = TGlobal::camera_in_use();
  if (!in_use) return;
  for (const std::shared_ptr<TCamera>& camera : TCamera::cam_list()) {
    if (camera != in_use) continue;
    camera->UpdateFog();
    return;
  }
}

}  // namespace

int TZorvik2D::EndDral2D() {
  // The 2D drawing since BeginDral2D may have changed anything.
  ForgetGlState();
  PushAttributeStacks();
  PushMatrixStacks();
  TGlobal::EnableStates();
  gl_state::Disable(GL_TEXTURE_2D);
  SetCachedBlendState();
  SetLightingAndDepthDefaults();
  UpdateFogOfCameraInUse();
  if (ProgramOf3D()) gl_state::RestoreProgram(*ProgramOf3D());
  ProgramOf3D().reset();
  return 0;
}

int TZorvik2D::BeginDral2D() {
  // 2D drawing is fixed function: a program left in use by the frame would colour it.
  if (!ProgramOf3D()) ProgramOf3D() = gl_state::ProgramInUse();
  gl_state::UseProgram(0);
  PopAttributeStacks();
  // The attribute pop restored the matrix mode: the module must select each stack anew.
  gl_state::Forget();
  PopMatrixStacks();
  ForgetGlState();
  return 0;
}

int TZorvik2D::Text(int x, int y, const std::string& text) {
  if (THardwareInfo::VBOSupport) gl_state::Unit(0);
  gl_state::TexEnvMode(GL_REPLACE);
  gl_state::Disable(GL_LIGHTING);
  glColor3f(1, 1, 1);
  gl_state::Blending(true);
  int red = 0, green = 0, blue = 0;
  framework::GetColor(red, green, blue);
  framework::SetColor(255, 255, 255);
  framework::DrawText(text, x, y);
  framework::SetColor(red, green, blue);
  gl_state::Blending(false);
  gl_state::Enable(GL_LIGHTING);
  gl_state::Disable(GL_TEXTURE_2D);
  return 0;
}

}  // namespace api
