// OpenGL textures with what the renderer needs to apply them, the shared list of loaded
// textures, the file-name filters that add flags, and the transfers between textures,
// the frame buffer, memory and cameras.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/codes.h"
#include "engine/core/texture_list.h"

class Camera;

struct TextureFilterRule {
  std::string Text;
  int flags = 0;
};

// Textures are shared: the engine keeps one reference until FreeTexture, and every brush
// that names a texture keeps another, so a freed texture stays valid for those brushes.
// Copies share the GL names; the names, with the frame and render buffers made for
// render-to-texture, are deleted when the last texture that shares them goes.
// Without a current GL context a texture is made without GL names (texture 0): a loaded
// one keeps its decoded pixels and size, which TexToBuffer then hands out.
class Texture : public std::enable_shared_from_this<Texture> {
 public:
  static constexpr int kMaxEnv = 12;

  int texture = 0;              // GL name (frame 0 of an animated texture)
  static TextureList tex_list;  // loaded textures
  std::string file;
  std::shared_ptr<int[]> frames;  // GL names of the no_frames frames, shared with copies
  int flags = 0;
  int blend = 2;
  int coords = 0;
  float u_scale = 1.0f;
  float v_scale = 1.0f;
  float u_pos = 0.0f;
  float v_pos = 0.0f;
  float angle = 0.0f;
  std::string file_abs;
  int width = 0;
  int height = 0;
  int no_frames = 1;
  std::shared_ptr<int[]> framebuffer;  // {framebuffer, renderbuffer}, made on first use
  int cube_face = 0;                   // 0 -X, 1 +Z, 2 +X, 3 -Z, 4 -Y, 5 +Y
  int cube_mode = 1;
  int env_target[kMaxEnv] = {};
  int env_pname[kMaxEnv] = {};
  int env_param[kMaxEnv] = {};
  int env_count = 0;

  static std::list<TextureFilterRule> filter_list;

  virtual ~Texture() = default;

  static Texture* CreateTexture(int width, int height, int flags = 0);
  static Texture* LoadTexture(const std::string& file, int flags = 1);
  static Texture* LoadAnimTexture(const std::string& file, int flags, int frame_width,
                                  int frame_height, int first_frame, int frame_count);
  Texture* TexInList();
  void FilterFlags();
  static void AddTextureFilter(const std::string& text, int flags);
  static void ClearTextureFilters();
  // Takes the texture out of tex_list and drops the engine's reference to it.
  void FreeTexture();
  Texture* Copy();

  void TextureBlend(int mode);
  void TextureCoords(int set);
  void ScaleTexture(float u, float v);
  void PositionTexture(float u, float v);
  void RotateTexture(float a);
  std::string TextureName() const;
  // Appends a texture-environment triple (a zero target restarts the list) and selects
  // the texture's own environment list as its blend.
  void TextureEnvParam(int target, int pname, int param);

  // The transfers do nothing for a size their target cannot hold (SizeFitsTarget), and a cube
  // map takes no depth. A cube map's faces without an image get an empty one first; every face
  // keeps the cube's size (a transfer of another size into one face does nothing).
  // BufferToTex and TexToBuffer take a buffer of the size the texture was made or loaded at:
  // width and height are fields anyone may write, so a width x height past that (more pixels
  // than such a buffer holds) makes them do nothing.
  void BufferToTex(const uint8_t* pixels);
  void BackBufferToTex();
  void TexToBuffer(uint8_t* pixels);
  void CameraToTex(Camera* camera);
  void DepthBufferToTex(Camera* camera = nullptr);

  static void CopyRect(const uint8_t* src, int src_width, int x, int y, uint8_t* dst, int width,
                       int rows, int bytes_per_pixel);

  // Whether the GL can hold an image of width x height on the texture's target: no size is
  // negative or past the driver's limit for the target, and a cube map's faces are square and
  // not empty. Needs a current context. The transfers do nothing otherwise.
  bool SizeFitsTarget() const;
  // The same for rendering into the texture: not empty, and within the renderbuffer limit.
  bool SizeFitsRenderTarget() const;

 protected:
  Texture() = default;
  Texture(const Texture&) = default;
  Texture& operator=(const Texture&) = default;

  // Hands ownership to the engine and returns the texture for the caller.
  static Texture* Keep(std::shared_ptr<Texture> t);
  // Whether a GL context is current on this thread: GL objects are made only then.
  static bool GlContextCurrent();
  // A new GL texture name owned with this texture's other names; 0 without a context.
  int GenerateGlName();

 private:
  static std::unordered_map<const Texture*, std::shared_ptr<Texture>>& Live();
  static Texture* MakeDefault(const std::string& resolved, int flags);
  // A texture for a load of the file asked for, named as the resource path search resolves it.
  static Texture* MakeLoaded(const std::string& asked, int flags);
  static Texture* ShareOrList(Texture* made);
  void BuildCubeFromStrip(const uint8_t* pixels, int strip_width, int strip_height);
  void BuildFrames(const uint8_t* pixels, int image_width, int image_height, int frame_width,
                   int frame_height, int frame_count);
  unsigned GlTarget() const;
  unsigned CubeFaceTarget() const;  // 0 when cube_face addresses no face
  // The side of the bound cube map's faces that have an image; 0 when none has.
  int DefinedCubeSize() const;
  // Gives every face of a bound cube map that has no image an empty one of the texture's size.
  void DefineMissingCubeFaces() const;
  // Binds the texture for a transfer into one image. A cube map gets its missing faces; false
  // (nothing to do) when its faces have another size than the transfer would give one.
  bool BindForFaceTransfer() const;
  bool EnsureFramebuffer();
  // A frame buffer and a renderbuffer of the texture's own for rendering 2D targets: the render
  // goes into the renderbuffer, and the frame buffer holds the texture for the copy.
  struct FlipObjects {
    unsigned framebuffer = 0;
    unsigned renderbuffer = 0;
  };
  FlipObjects& FlipPair();
  void CopyUpsideDown(unsigned attachment, unsigned buffer);
  void FinishRenderedImage(unsigned bind_target);
  struct GlObjects;  // the GL names this texture shares with its copies
  struct KeptImage;  // the decoded image of a texture made without a context
  GlObjects& OwnedGlObjects();
  // A GL name that the transfers may use now: the texture has one and a context is current.
  bool UsableGlName() const;
  void KeepPixels(const uint8_t* pixels, int image_width, int image_height);
  bool KeptPixelsToBuffer(uint8_t* pixels) const;

  // The name a load was asked by when the search found no file (file is "" then): sharing
  // goes by it, so that two missing files are two textures.
  std::string missing_name_;

  // The pixels of a buffer of the size the texture was made or loaded at: what the caller's
  // buffer for the transfers holds.
  int64_t buffer_pixels_ = 0;
  void NoteBufferSize();
  bool BufferHoldsSize() const;

  std::shared_ptr<GlObjects> gl_objects_;
  std::shared_ptr<const KeptImage> kept_image_;
  friend class TextureList;
  TextureList::Place list_place_;  // this texture's entries in tex_list
};

// Renders camera into the framebuffer bound by CameraToTex or DepthBufferToTex: makes it
// the camera in use, renders it, and runs the shadow pass when shadows are on. Provided
// by the camera render pass; until that exists it draws nothing.
void RenderCameraToTexture(Camera* camera);
