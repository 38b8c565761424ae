// TTexture's render-to-texture: the engine's framebuffer path where the context offers OpenGL
// 2.1, else the framebuffer-object extension's entry points, with framebuffer names of the
// wrapper's own.
#include <GL/glew.h>

#include <cstdint>

#include "api/flat.h"
#include "api/hardware_info.h"
#include "api/t_camera.h"
#include "api/t_global.h"
#include "api/t_shadow.h"
#include "api/t_texture.h"
#include "engine/core/codes.h"
#include "engine/core/render/gl_state.h"
#include "engine/core/texture.h"

namespace api {

namespace {

// One switch for every wrapper. It is set by ForceExtensionPath and read by EnginePath.
bool extension_forced = false;

// The faces the extension path defines images for on first use, in this order.
constexpr GLenum kDefinedFaces[6] = {
    GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
};

// The face a cube_face value attaches; 0 for a value that names none.
GLenum AttachedFace(int cube_face) {
  // Maps a cube_face index to its face. For example, 2 gives positive X and 4 gives negative Y.
  constexpr GLenum kFaces[6] = {
      GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
      GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
      GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
  };
  // A value such as -1 or 6 gives 0, and RenderThroughExtension then attaches no colour face.
  return cube_face >= 0 && cube_face < 6 ? kFaces[cube_face] : 0;
}

bool EnginePath() { return GLEW_VERSION_2_1 && !extension_forced; }

// A context without the extension has no entry points to call.
bool ExtensionEntryPoints() {
  // GLEW leaves an entry point null when the context lacks it, so every one is checked before the
  // path runs.
  return glGenFramebuffersEXT && glBindFramebufferEXT && glFramebufferTexture2DEXT &&
         glGenRenderbuffersEXT && glBindRenderbufferEXT && glRenderbufferStorageEXT &&
         glFramebufferRenderbufferEXT && glGenerateMipmapEXT;
}

void DefineImages(GLenum target, int width, int height) {
  if (target == GL_TEXTURE_CUBE_MAP) {
    for (GLenum face : kDefinedFaces) {
      // Allocates level-0 storage for each face with no pixel data; the render fills it later.
      glTexImage2D(face, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  }
}

// The depth (and stencil) buffer the render draws into, as the hardware report allows.
void AttachDepthBuffer(GLuint renderbuffer, int width, int height) {
  glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, renderbuffer);
  // A value of 1 asks for a combined depth-stencil buffer and 0 for depth only. Any other value
  // allocates no storage, and the renderbuffer is attached as it stands.
  const int depth_stencil = THardwareInfo::DepthStencil;
  if (depth_stencil == 0 || depth_stencil == 1) {
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT,
                             depth_stencil == 1 ? GL_DEPTH24_STENCIL8_EXT : GL_DEPTH_COMPONENT,
                             width, height);
  }
  glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                               renderbuffer);
  if (depth_stencil == 1) {
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                 renderbuffer);
  }
}

}  // namespace

void TTexture::ForceExtensionPath(bool forced) { extension_forced = forced; }

void TTexture::CameraToTex(const std::shared_ptr<TCamera>& camera, int frame) {
  // The engine path takes the raw receiver and camera; frame is not passed to it.
  if (EnginePath()) return api_CameraToTex(Receiver(), TCamera::GetInstance(camera));
  CameraToTexEXT(camera, frame);
}

void TTexture::DepthBufferToTex(const std::shared_ptr<TCamera>& camera) {
  if (EnginePath()) return api_DepthBufferToTex(Receiver(), TCamera::GetInstance(camera));
  DepthBufferToTexEXT(camera);
}

void TTexture::CameraToTexEXT(const std::shared_ptr<TCamera>& camera, int /*frame*/) {
  // A dead wrapper, a texture with no GL name, a camera with no live instance, missing entry
  // points or a size that does not fit a render target all make this call do nothing.
  if (!Receiver() || texture() == 0 || !TCamera::GetInstance(camera) || !ExtensionEntryPoints() ||
      !Receiver()->SizeFitsRenderTarget())
    return;
  const bool cube = (flags() & TEX_CUBE_MAP) != 0;
  // Set before rendering so the render sees this camera as the one in use.
  TGlobal::camera_in_use() = camera;
  RenderThroughExtension(camera, cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D,
                         cube ? AttachedFace(cube_face()) : GL_TEXTURE_2D);
}

void TTexture::DepthBufferToTexEXT(const std::shared_ptr<TCamera>& camera) {
  if (!Receiver() || texture() == 0 || !Receiver()->SizeFitsTarget()) return;
  if (!camera) {
    // The window's depth buffer, from the rectangle at its top-left corner.
    gl_state::BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture()));
    // GL measures y from the bottom. With a window 600 high and a texture 256 high, y is 344,
    // which takes the top-left 256 rows.
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, 0, TGlobal::height() - height(), width(),
                     height(), 0);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    return;
  }
  if (!TCamera::GetInstance(camera) || !ExtensionEntryPoints() ||
      !Receiver()->SizeFitsRenderTarget())
    return;
  TGlobal::camera_in_use() = camera;
  RenderThroughExtension(camera, GL_TEXTURE_2D, GL_TEXTURE_2D);
}

void TTexture::RenderThroughExtension(const std::shared_ptr<TCamera>& camera, unsigned target,
                                      unsigned attach) {
  const auto name = static_cast<GLuint>(texture());
  gl_state::BindTexture(target, name);
  // An unbound view means there is no framebuffer yet. The names are made once per wrapper, and
  // the images are defined only then. Names the engine texture already had are reused as they are.
  if (!framebuffer.address()) {
    GLuint names[2] = {0, 0};
    glGenFramebuffersEXT(1, &names[0]);
    glGenRenderbuffersEXT(1, &names[1]);
    ext_framebuffer_ = {static_cast<int32_t>(names[0]), static_cast<int32_t>(names[1])};
    framebuffer.Bind(ext_framebuffer_.data());
    DefineImages(target, width(), height());
  }
  // Slot 0 holds the framebuffer and slot 1 the depth renderbuffer.
  const int32_t* names = framebuffer.address();
  const GLuint render_framebuffer = static_cast<GLuint>(names[0]);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, render_framebuffer);
  // Only 2D targets are flipped, and only when the blit entry point exists; cube faces are
  // attached directly.
  const bool flip = target == GL_TEXTURE_2D && glBlitFramebufferEXT;
  if (flip) {
    // The flip objects are made once, but their storage is reallocated on each call at the current
    // size.
    if (ext_flip_[0] == 0) {
      glGenFramebuffersEXT(1, &ext_flip_[0]);
      glGenRenderbuffersEXT(1, &ext_flip_[1]);
    }
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, ext_flip_[1]);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, width(), height());
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                 ext_flip_[1]);
  } else if (attach != 0) {
    // An attach of 0 leaves the colour attachment as it was.
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, attach, name, 0);
  }
  AttachDepthBuffer(static_cast<GLuint>(names[1]), width(), height());
  camera->Render();
  // Shadows are updated after the camera's render, and only when they are enabled as 1.
  if (TGlobal::Shadows_enabled() == 1) TShadowObject::Update(camera);
  if (flip) {
    // The scissor test would clip the copy to the camera's viewport upside down.
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, ext_flip_[0]);
    glFramebufferTexture2DEXT(GL_DRAW_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                              name, 0);
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    gl_state::Disable(GL_SCISSOR_TEST);
    // The destination rows run from height down to 0, so the source's bottom row lands at the top.
    // Both sides are the same size, so GL_NEAREST filters nothing.
    glBlitFramebufferEXT(0, 0, width(), height(), 0, height(), width(), 0, GL_COLOR_BUFFER_BIT,
                         GL_NEAREST);
    if (scissor) gl_state::Enable(GL_SCISSOR_TEST);
  }
  // The render may leave another texture bound, so this one is bound again before its mipmaps are
  // made.
  gl_state::BindTexture(target, name);
  glGenerateMipmapEXT(target);
  // Unbinding restores the default framebuffer and renderbuffer for later drawing to the window.
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
}

}  // namespace api
