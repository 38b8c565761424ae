#include "engine/core/texture.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/io/data_file.h"
#include "engine/core/io/rgba_image.h"
#include "engine/core/render/gl_state.h"
#include "engine/core/string_helpers.h"

// Last: its X11 macros must not reach the engine's own headers.
#include <GL/glx.h>

constinit TextureList Texture::tex_list;
std::list<TextureFilterRule> Texture::filter_list;

namespace {

// Strip positions of a cube-map image, left to right.
constexpr GLenum kStripFaces[6] = {
    GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
};

// Faces as the transfers address them by cube_face: 4 and 5 swap against the strip.
constexpr GLenum kTransferFaces[6] = {
    GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
};

// The context current on this thread, or null. GL names belong to the context that made
// them, and no GL call may run without one.
GLXContext CurrentContext() { return glXGetCurrentContext(); }

void BuildMipmaps(GLenum target, int width, int height, const void* pixels) {
  gluBuild2DMipmaps(target, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

// A cube's faces keep the cube's size: level 0 as given, its mipmaps made by the GL (the bound
// cube has all six faces). Mipmap building would scale a side that is not a power of two for
// that face alone, and a cube whose faces differ in size samples as nothing.
void BuildCubeFace(GLenum face, int size, const void* pixels) {
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_GENERATE_MIPMAP, GL_TRUE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(face, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

bool FramebufferEntryPoints() {
  return glGenFramebuffers && glBindFramebuffer && glFramebufferTexture2D && glGenRenderbuffers &&
         glBindRenderbuffer && glRenderbufferStorage && glFramebufferRenderbuffer &&
         glGenerateMipmap && glBlitFramebuffer;
}

}  // namespace

// Deleted with the last texture that shares them. Once their context is gone (or another one
// is current) they are gone with it, or not this code's to delete.
struct Texture::GlObjects {
  GLXContext context = CurrentContext();
  std::vector<GLuint> textures;
  std::vector<GLuint> framebuffers;
  std::vector<GLuint> renderbuffers;
  FlipObjects flip;  // its names are in the lists above too

  GlObjects() = default;
  GlObjects(const GlObjects&) = delete;
  GlObjects& operator=(const GlObjects&) = delete;
  ~GlObjects() {
    if (!context || CurrentContext() != context) return;
    glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    for (GLuint name : textures) gl_state::ForgetTexture(name);
    if (!framebuffers.empty() && glDeleteFramebuffers) {
      glDeleteFramebuffers(static_cast<GLsizei>(framebuffers.size()), framebuffers.data());
    }
    if (!renderbuffers.empty() && glDeleteRenderbuffers) {
      glDeleteRenderbuffers(static_cast<GLsizei>(renderbuffers.size()), renderbuffers.data());
    }
  }
};

struct Texture::KeptImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

void Texture::NoteBufferSize() {
  buffer_pixels_ = width > 0 && height > 0 ? int64_t{width} * height : 0;
}

bool Texture::BufferHoldsSize() const {
  return width >= 0 && height >= 0 && int64_t{width} * height <= buffer_pixels_;
}

bool Texture::GlContextCurrent() { return CurrentContext() != nullptr; }

bool Texture::UsableGlName() const { return texture != 0 && GlContextCurrent(); }

Texture::GlObjects& Texture::OwnedGlObjects() {
  if (!gl_objects_) gl_objects_ = std::make_shared<GlObjects>();
  return *gl_objects_;
}

int Texture::GenerateGlName() {
  if (!GlContextCurrent()) return 0;
  GLuint name = 0;
  glGenTextures(1, &name);
  gl_state::ForgetTexture(name);
  OwnedGlObjects().textures.push_back(name);
  return static_cast<int>(name);
}

void Texture::KeepPixels(const uint8_t* pixels, int image_width, int image_height) {
  if (!pixels) return;
  auto kept = std::make_shared<KeptImage>();
  kept->width = image_width;
  kept->height = image_height;
  kept->pixels.assign(pixels, pixels + static_cast<size_t>(image_width) * image_height * 4);
  kept_image_ = std::move(kept);
}

// The block that TexToBuffer reads: frame 0, or the cube face of cube_face in the strip.
bool Texture::KeptPixelsToBuffer(uint8_t* pixels) const {
  if (!kept_image_) return false;
  static constexpr int kStripPositionOfFace[6] = {0, 1, 2, 3, 5, 4};
  const KeptImage& image = *kept_image_;
  const int x = (flags & TEX_CUBE_MAP) ? kStripPositionOfFace[cube_face] * width : 0;
  if (width < 1 || height < 1 || x + width > image.width || height > image.height) return false;
  CopyRect(image.pixels.data(), image.width, x, 0, pixels, width, height, 4);
  return true;
}

std::unordered_map<const Texture*, std::shared_ptr<Texture>>& Texture::Live() {
  static std::unordered_map<const Texture*, std::shared_ptr<Texture>> live;
  return live;
}

Texture* Texture::Keep(std::shared_ptr<Texture> t) {
  Texture* raw = t.get();
  Live().emplace(raw, std::move(t));
  return raw;
}

Texture* Texture::MakeDefault(const std::string& resolved, int flags) {
  Texture* t = Keep(std::shared_ptr<Texture>(new Texture()));
  t->file = resolved;
  t->flags = flags;
  t->FilterFlags();
  return t;
}

Texture* Texture::MakeLoaded(const std::string& asked, int flags) {
  std::string name = asked;
  Texture* t = MakeDefault(DataFile::FindResourcePath(name), flags);
  if (t->file.empty()) t->missing_name_ = name;
  return t;
}

Texture* Texture::ShareOrList(Texture* made) {
  if (Texture* found = made->TexInList()) {
    made->FreeTexture();
    return found;
  }
  tex_list.push_back(made->shared_from_this());
  return made;
}

Texture* Texture::CreateTexture(int width, int height, int flags) {
  Texture* t = MakeDefault("", flags);
  t->width = width;
  t->height = height;
  t->NoteBufferSize();
  t->texture = t->GenerateGlName();
  return t;
}

Texture* Texture::LoadTexture(const std::string& file, int flags) {
  if (!(flags & TEX_CUBE_MAP)) return LoadAnimTexture(file, flags, 0, 0, 0, 1);
  Texture* t = MakeLoaded(file, flags);
  Texture* shared = ShareOrList(t);
  if (shared != t) return shared;
  const RgbaImage image(t->file);
  t->frames = std::shared_ptr<int[]>(new int[6]());
  t->texture = t->GenerateGlName();
  if (t->texture != 0) gl_state::BindTexture(GL_TEXTURE_CUBE_MAP, static_cast<GLuint>(t->texture));
  // Only six square faces make a cube map; any other strip is treated as an undecodable file.
  if (!image.pixels || image.width != 6 * image.height) return t;
  t->width = image.width / 6;
  t->height = image.height;
  t->NoteBufferSize();
  if (t->texture == 0) {
    t->KeepPixels(image.pixels, image.width, image.height);
  } else {
    t->BuildCubeFromStrip(image.pixels, image.width, image.height);
  }
  return t;
}

void Texture::BuildCubeFromStrip(const uint8_t* pixels, int strip_width, int strip_height) {
  if (!SizeFitsTarget()) return;
  // The GL makes each face's mipmaps as it arrives, from a cube that has all six.
  DefineMissingCubeFaces();
  std::vector<uint8_t> face(static_cast<size_t>(width) * strip_height * 4);
  for (int position = 0; position < 6; ++position) {
    CopyRect(pixels, strip_width, position * width, 0, face.data(), width, strip_height, 4);
    BuildCubeFace(kStripFaces[position], width, face.data());
  }
}

Texture* Texture::LoadAnimTexture(const std::string& file, int flags, int frame_width,
                                  int frame_height, int /*first_frame*/, int frame_count) {
  Texture* t = MakeLoaded(file, flags);
  Texture* shared = ShareOrList(t);
  if (shared != t) return shared;
  const RgbaImage image(t->file);
  t->width = image.width;
  t->height = image.height;
  t->NoteBufferSize();
  if (frame_count < 3) {
    t->texture = t->GenerateGlName();
    if (t->texture == 0) {
      t->KeepPixels(image.pixels, image.width, image.height);
      return t;
    }
    gl_state::BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(t->texture));
    if (image.pixels) BuildMipmaps(GL_TEXTURE_2D, image.width, image.height, image.pixels);
    return t;
  }
  t->BuildFrames(image.pixels, image.width, image.height, frame_width, frame_height, frame_count);
  return t;
}

// Frames run left to right, then top to bottom; only frames that lie wholly inside the
// image are made. When none does, the texture is left as for an undecodable image.
void Texture::BuildFrames(const uint8_t* pixels, int image_width, int image_height, int frame_width,
                          int frame_height, int frame_count) {
  int fitting = 0;
  if (pixels && frame_width > 0 && frame_height > 0) {
    const long long per_row = image_width / frame_width;
    const long long rows = image_height / frame_height;
    fitting = static_cast<int>(std::min<long long>(frame_count, per_row * rows));
  }
  if (fitting == 0) {
    texture = GenerateGlName();
    width = height = 0;
    NoteBufferSize();
    return;
  }
  frames = std::shared_ptr<int[]>(new int[fitting]());
  if (GlContextCurrent()) {
    const int per_row = image_width / frame_width;
    std::vector<uint8_t> block(static_cast<size_t>(frame_width) * frame_height * 4);
    for (int k = 0; k < fitting; ++k) {
      CopyRect(pixels, image_width, frame_width * (k % per_row), frame_height * (k / per_row),
               block.data(), frame_width, frame_height, 4);
      frames[k] = GenerateGlName();
      gl_state::BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(frames[k]));
      BuildMipmaps(GL_TEXTURE_2D, frame_width, frame_height, block.data());
    }
  } else {
    KeepPixels(pixels, image_width, image_height);
  }
  no_frames = fitting;
  texture = frames[0];
  width = frame_width;
  height = frame_height;
  NoteBufferSize();
}

// Every missing file resolves to "": those are told apart by the name they were asked by, and
// a texture made from no file (created, or copied from one) matches none.
Texture* Texture::TexInList() {
  if (file.empty() && missing_name_.empty()) return nullptr;
  for (const std::shared_ptr<Texture>& t : tex_list) {
    if (t->file == file && t->missing_name_ == missing_name_ && t->flags == flags) return t.get();
  }
  return nullptr;
}

void Texture::FilterFlags() {
  for (const TextureFilterRule& rule : filter_list) {
    if (Instr(file, rule.Text, 0) != 0) flags |= rule.flags;
  }
}

void Texture::AddTextureFilter(const std::string& text, int flags) {
  filter_list.push_back(TextureFilterRule{text, flags});
}

void Texture::ClearTextureFilters() { filter_list.clear(); }

void Texture::FreeTexture() {
  // The list or the engine may hold the last reference: keep this alive to the end.
  const std::shared_ptr<Texture> self = shared_from_this();
  tex_list.remove(this);
  Live().erase(this);
}

Texture* Texture::Copy() {
  std::shared_ptr<Texture> copy(new Texture(*this));
  std::fill(std::begin(copy->env_target), std::end(copy->env_target), 0);
  std::fill(std::begin(copy->env_pname), std::end(copy->env_pname), 0);
  std::fill(std::begin(copy->env_param), std::end(copy->env_param), 0);
  copy->env_count = 0;
  return Keep(std::move(copy));
}

void Texture::TextureBlend(int mode) { blend = mode; }

void Texture::TextureCoords(int set) { coords = set; }

void Texture::ScaleTexture(float u, float v) {
  u_scale = 1.0f / u;
  v_scale = 1.0f / v;
}

void Texture::PositionTexture(float u, float v) {
  u_pos = -u;
  v_pos = -v;
}

void Texture::RotateTexture(float a) { angle = a; }

std::string Texture::TextureName() const { return file; }

void Texture::TextureEnvParam(int target, int pname, int param) {
  if (target == 0) env_count = 0;
  const bool stored = env_count < kMaxEnv;
  if (stored) {
    env_target[env_count] = target;
    env_pname[env_count] = pname;
    env_param[env_count] = param;
  }
  TextureBlend(6);
  if (stored) ++env_count;
}

unsigned Texture::GlTarget() const {
  return (flags & TEX_CUBE_MAP) ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
}

unsigned Texture::CubeFaceTarget() const {
  if (cube_face < 0 || cube_face > 5) return 0;
  return kTransferFaces[cube_face];
}

int Texture::DefinedCubeSize() const {
  for (GLenum face : kStripFaces) {
    GLint size = 0;
    glGetTexLevelParameteriv(face, 0, GL_TEXTURE_WIDTH, &size);
    if (size > 0) return size;
  }
  return 0;
}

// A cube map's mipmaps are made per face from a complete cube: a face without an image would
// leave the driver generating from nothing.
void Texture::DefineMissingCubeFaces() const {
  for (GLenum face : kStripFaces) {
    GLint size = 0;
    glGetTexLevelParameteriv(face, 0, GL_TEXTURE_WIDTH, &size);
    if (size > 0) continue;
    glTexImage2D(face, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  }
}

bool Texture::BindForFaceTransfer() const {
  gl_state::BindTexture(GlTarget(), static_cast<GLuint>(texture));
  if (!(flags & TEX_CUBE_MAP)) return true;
  const int defined = DefinedCubeSize();
  if (defined != 0 && defined != width) return false;
  DefineMissingCubeFaces();
  return true;
}

bool Texture::SizeFitsTarget() const {
  if (width < 0 || height < 0) return false;
  const gl_state::Capabilities& caps = gl_state::Caps();
  if (flags & TEX_CUBE_MAP) {
    return width > 0 && width == height && width <= caps.max_cube_map_texture_size;
  }
  return width <= caps.max_texture_size && height <= caps.max_texture_size;
}

bool Texture::SizeFitsRenderTarget() const {
  const int most = gl_state::Caps().max_renderbuffer_size;
  return SizeFitsTarget() && width > 0 && height > 0 && width <= most && height <= most;
}

void Texture::BufferToTex(const uint8_t* pixels) {
  const GLenum target = (flags & TEX_CUBE_MAP) ? CubeFaceTarget() : GL_TEXTURE_2D;
  if (target == 0 || !pixels || width < 1 || height < 1 || !BufferHoldsSize() || !UsableGlName() ||
      !SizeFitsTarget())
    return;
  if (!BindForFaceTransfer()) return;
  if (flags & TEX_CUBE_MAP) {
    BuildCubeFace(target, width, pixels);
  } else {
    BuildMipmaps(target, width, height, pixels);
  }
}

// Mipmap generation is switched on before the copy, so the first copy has its mipmaps too.
void Texture::BackBufferToTex() {
  const GLenum target = (flags & TEX_CUBE_MAP) ? CubeFaceTarget() : GL_TEXTURE_2D;
  if (target == 0 || !UsableGlName() || !SizeFitsTarget()) return;
  if (!BindForFaceTransfer()) return;
  glTexParameteri(GlTarget(), GL_GENERATE_MIPMAP, GL_TRUE);
  glCopyTexImage2D(target, 0, GL_RGBA, 0, 0, width, height, 0);
}

void Texture::TexToBuffer(uint8_t* pixels) {
  const GLenum target = (flags & TEX_CUBE_MAP) ? CubeFaceTarget() : GL_TEXTURE_2D;
  if (target == 0 || !pixels || !BufferHoldsSize()) return;
  if (!UsableGlName()) {
    KeptPixelsToBuffer(pixels);
    return;
  }
  gl_state::BindTexture(GlTarget(), static_cast<GLuint>(texture));
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  GLint stored_width = 0, stored_height = 0;
  glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &stored_width);
  glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &stored_height);
  if (stored_width == width && stored_height == height) {
    glGetTexImage(target, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return;
  }
  // Mipmap building stores a size that is not a power of two scaled up to one; the caller's
  // buffer holds width x height, so the stored image is scaled back to that.
  if (stored_width < 1 || stored_height < 1 || width < 1 || height < 1) return;
  std::vector<uint8_t> stored(static_cast<size_t>(stored_width) *
                              static_cast<size_t>(stored_height) * 4);
  glGetTexImage(target, 0, GL_RGBA, GL_UNSIGNED_BYTE, stored.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gluScaleImage(GL_RGBA, stored_width, stored_height, GL_UNSIGNED_BYTE, stored.data(), width,
                height, GL_UNSIGNED_BYTE, pixels);
}

bool Texture::EnsureFramebuffer() {
  if (framebuffer) return false;
  GLuint names[2] = {0, 0};
  glGenFramebuffers(1, &names[0]);
  glGenRenderbuffers(1, &names[1]);
  GlObjects& owned = OwnedGlObjects();
  owned.framebuffers.push_back(names[0]);
  owned.renderbuffers.push_back(names[1]);
  framebuffer =
      std::shared_ptr<int[]>(new int[2]{static_cast<int>(names[0]), static_cast<int>(names[1])});
  return true;
}

// A 2D target is drawn into a renderbuffer of the flip pair and copied into the texture row
// for row upside down, so that its first row is the view's top, as a loaded image's first row
// is the image's top. A cube face is drawn into directly: each face keeps what lies in its
// direction as the GL reads it.
void Texture::CameraToTex(Camera* camera) {
  if (!UsableGlName() || !FramebufferEntryPoints() || !SizeFitsRenderTarget()) return;
  const bool cube = (flags & TEX_CUBE_MAP) != 0;
  const GLenum bind_target = GlTarget();
  gl_state::BindTexture(bind_target, static_cast<GLuint>(texture));
  if (EnsureFramebuffer()) {
    if (cube) {
      for (GLenum face : kStripFaces) {
        glTexImage2D(face, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      }
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   nullptr);
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer[0]));
  if (cube) {
    const GLenum face = CubeFaceTarget();
    if (face != 0) {
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, face,
                             static_cast<GLuint>(texture), 0);
    }
  } else {
    const GLuint colour = FlipPair().renderbuffer;
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(framebuffer[1]));
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_STENCIL, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                            static_cast<GLuint>(framebuffer[1]));
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            static_cast<GLuint>(framebuffer[1]));
  RenderCameraToTexture(camera);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  if (!cube) CopyUpsideDown(GL_COLOR_ATTACHMENT0, GL_COLOR_BUFFER_BIT);
  FinishRenderedImage(bind_target);
}

// Depth goes into a 2D texture only: a cube map takes none. Drawn with a depth renderbuffer of
// the flip pair and copied upside down, as CameraToTex's colour is.
void Texture::DepthBufferToTex(Camera* camera) {
  if ((flags & TEX_CUBE_MAP) || !UsableGlName() || !SizeFitsTarget()) return;
  if (camera && (!FramebufferEntryPoints() || !SizeFitsRenderTarget())) return;
  gl_state::BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
  if (!camera) {
    // Mipmap generation first, so the first copy has its mipmaps too.
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, 0, 0, width, height, 0);
    return;
  }
  if (EnsureFramebuffer()) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_BYTE, nullptr);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer[0]));
  const GLuint depth = FlipPair().renderbuffer;
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  // The render buffer takes the camera's colour, so that the frame buffer is complete.
  glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(framebuffer[1]));
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                            static_cast<GLuint>(framebuffer[1]));
  RenderCameraToTexture(camera);
  CopyUpsideDown(GL_DEPTH_ATTACHMENT, GL_DEPTH_BUFFER_BIT);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  FinishRenderedImage(GL_TEXTURE_2D);
}

Texture::FlipObjects& Texture::FlipPair() {
  GlObjects& owned = OwnedGlObjects();
  FlipObjects& flip = owned.flip;
  if (flip.framebuffer == 0) {
    glGenFramebuffers(1, &flip.framebuffer);
    glGenRenderbuffers(1, &flip.renderbuffer);
    owned.framebuffers.push_back(flip.framebuffer);
    owned.renderbuffers.push_back(flip.renderbuffer);
  }
  return flip;
}

// From the render's frame buffer (bound) into the texture attached as `attachment` to the flip
// frame buffer, its rows reversed. The scissor test would clip the copy to the camera's
// viewport upside down: it is off for the copy.
void Texture::CopyUpsideDown(GLenum attachment, GLbitfield buffer) {
  const GLuint flip = FlipPair().framebuffer;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, flip);
  const bool colour = attachment == GL_COLOR_ATTACHMENT0;
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                         colour ? static_cast<GLuint>(texture) : 0, 0);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D,
                         colour ? 0 : static_cast<GLuint>(texture), 0);
  glDrawBuffer(colour ? GL_COLOR_ATTACHMENT0 : GL_NONE);
  const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
  gl_state::Disable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, buffer, GL_NEAREST);
  if (scissor) gl_state::Enable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(framebuffer[0]));
}

// The render bound the textures of what it drew: the target is bound again for its mipmaps,
// and the window's frame buffer is the one drawn into afterwards.
void Texture::FinishRenderedImage(GLenum bind_target) {
  gl_state::BindTexture(bind_target, static_cast<GLuint>(texture));
  glGenerateMipmap(bind_target);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

void Texture::CopyRect(const uint8_t* src, int src_width, int x, int y, uint8_t* dst, int width,
                       int rows, int bytes_per_pixel) {
  const size_t row_bytes = static_cast<size_t>(width) * bytes_per_pixel;
  for (int row = 0; row < rows; ++row) {
    const size_t from = (static_cast<size_t>(y + row) * src_width + x) * bytes_per_pixel;
    std::memcpy(dst + row * row_bytes, src + from, row_bytes);
  }
}
