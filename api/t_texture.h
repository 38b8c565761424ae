// TTexture: the wrapper of an engine texture, which it keeps alive (textures are shared). The
// class mirror tex_list lists the wrapped textures of the engine's texture list. TMaterial, a
// texture made from an image strip, binds nothing; TTextureFilter is a record of a filter.
#pragma once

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

namespace api {

class TBrush;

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

#include "api/generated/texture_methods.inc"

 protected:
  // Registers a new wrapper of the receiver's type for t (which it keeps alive).
  static void Register(const std::shared_ptr<TTexture>& wrapper, Texture* t);
  virtual std::shared_ptr<TTexture> CreateObjectLike(Texture* t) const;
  void Unbind() override;
  FamilyMap* Family() const override;

 private:
  void BindViews(Texture* t);

  std::shared_ptr<Texture> keep_;
  int32_t exists_ = 0;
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
