// TTexture: the wrapper of an engine texture, which it keeps alive (textures are shared). The
// class mirror tex_list lists the wrapped textures of the engine's texture list. TMaterial, a
// texture made from an image strip, binds nothing; TTextureFilter is a record of a filter.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "api/mirror.h"
#include "api/wrapper.h"
#include "framework/list.h"

class Material;
class Texture;

namespace framework {
class Pixmap;
}

namespace api {

class TBrush;
class TCamera;

class TTexture : public TObject {
 public:
  Texture* instance = nullptr;
  View<int32_t> texture;  // the GL name
  View<int32_t> flags, blend, coords;
  View<float> u_scale, v_scale, u_pos, v_pos, angle;
  View<int32_t> width, height, no_frames;
  // The first of the two framebuffer names the texture had when the view was bound, if any.
  View<int32_t> framebuffer;
  View<int32_t> cube_face, cube_mode;

  std::string_view file() const;
  std::string_view file_abs() const;
  std::span<int32_t> frames() const;  // the per-frame GL names
  int exists() const { return exists_ && Lives() ? 1 : 0; }

  static framework::List<TTexture>& tex_list();
  static int32_t& tex_list_id();

  TTexture();
  ~TTexture() override;

  Texture* Receiver() const { return Lives() ? instance : nullptr; }

  static Texture* GetInstance(const std::shared_ptr<TTexture>& t) {
    return t ? t->Receiver() : nullptr;
  }
  static std::shared_ptr<TTexture> GetObject(const Texture* t);
  static int FreeObject(const Texture* t);
  static std::shared_ptr<TTexture> CreateObject(Texture* t);
  static std::shared_ptr<TTexture> GetOrMake(Texture* t);
  static std::shared_ptr<TTexture> GetBrushTexture(const std::shared_ptr<TBrush>& brush,
                                                   int index = 0);
  static void AddList_(ListRef list);
  static void CopyList_(ListRef list);

  void InitFields();
  void FreeTexture();
  std::shared_ptr<TTexture> Copy();

  // The engine's loader, for every format: the same texture as the flat call gives.
  static std::shared_ptr<TTexture> LoadTexture(const std::string& file, int flags = 1);
  // Loads through the framework's pixmaps. A non-zero mask gives each pixel the alpha made of
  // the highest non-zero byte d of (pixel AND mask), 0xAARRGGBB, as d * d / 255. The null
  // object for a file no pixmap loader reads.
  static std::shared_ptr<TTexture> LoadTextureAlpha(const std::string& file, int flags = 1,
                                                    uint32_t mask = 0);

  // Texture file helpers for applications. FileFind: 1 when the file opens for reading, else
  // the name is cut to its bare file name (the caller's variable too) and tried again; 0 when
  // that fails as well.
  static int FileFind(std::string& file);
  // The name with the current directory before it, unless it is absolute (a leading '/') or
  // has a drive colon; backslashes become '/'.
  static std::string FileAbs(const std::string& file);
  // The smallest power of two at least n (1 for n <= 1), at most 2^30.
  static int Pow2Size(int n);
  // The pixmap itself when both sides are powers of two, else a copy resized to the next ones
  // (a runtime error when those hold more pixels than a pixmap may).
  static std::shared_ptr<framework::Pixmap> AdjustPixmap(
      const std::shared_ptr<framework::Pixmap>& pixmap);
  // A new RGBA pixmap whose alpha is the mean of red, green and blue.
  static std::shared_ptr<framework::Pixmap> ApplyAlpha(
      const std::shared_ptr<framework::Pixmap>& pixmap);

  // Renders camera into the texture: through the engine when the context offers OpenGL 2.1,
  // else through the framebuffer-object extension (the EXT versions). Nothing reads frame.
  void CameraToTex(const std::shared_ptr<TCamera>& camera, int frame = 0);
  // The depth buffer into the texture: a camera's render, or the window's (null camera).
  void DepthBufferToTex(const std::shared_ptr<TCamera>& camera = nullptr);
  void CameraToTexEXT(const std::shared_ptr<TCamera>& camera, int frame = 0);
  void DepthBufferToTexEXT(const std::shared_ptr<TCamera>& camera);
  // For tests: the extension path even where OpenGL 2.1 is offered.
  static void ForceExtensionPath(bool forced);

#include "api/generated/texture_methods.inc"

 protected:
  // Registers a new wrapper of the receiver's type for t (which it keeps alive).
  static void Register(const std::shared_ptr<TTexture>& wrapper, Texture* t);
  virtual std::shared_ptr<TTexture> CreateObjectLike(Texture* t) const;
  void Unbind() override;
  FamilyMap* Family() const override;

 private:
  void BindViews(Texture* t);
  // The extension path: binds the texture's framebuffer (made on first use, with images of the
  // target's faces), attaches the colour target and a depth (and stencil) buffer, renders the
  // camera and makes the mipmaps.
  void RenderThroughExtension(const std::shared_ptr<TCamera>& camera, unsigned target,
                              unsigned attach);

  std::shared_ptr<Texture> keep_;
  int32_t exists_ = 0;
  // The framebuffer and renderbuffer names the extension path made for this wrapper.
  std::array<int32_t, 2> ext_framebuffer_ = {0, 0};
  // A 2D target is rendered into this renderbuffer and copied upside down through this
  // framebuffer, so that its first row is the view's top, as the engine's path gives it.
  std::array<uint32_t, 2> ext_flip_ = {0, 0};
};

class TMaterial : public TTexture {
 public:
  // A material wrapper is registered like a texture's, but its fields stay unbound.
  static std::shared_ptr<TMaterial> CreateObject(Material* m);
  static Material* GetInstance(const std::shared_ptr<TMaterial>& m);

#include "api/generated/material_methods.inc"

 protected:
  std::shared_ptr<TTexture> CreateObjectLike(Texture* t) const override;
};

class TTextureFilter : public TObject {
 public:
  std::string Text;
  int flags = 0;

  // Made at start-up; nothing adds to it (the filters live in the engine).
  static framework::List<TTextureFilter>& filter_list();
};

}  // namespace api

#include "api/generated/material_inline.inc"
#include "api/generated/texture_inline.inc"
