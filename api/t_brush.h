// TBrush: the wrapper of a brush, free-standing (made, loaded or copied, ended by FreeBrush)
// or the record inside an entity or surface (which only its holder's end ends).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "api/wrapper.h"

class Brush;

namespace api {

class TEntity;
class TSurface;
class TTexture;

class TBrush : public TObject {
 public:
  Brush* instance = nullptr;
  View<int32_t> no_texs;
  View<float> red, green, blue, alpha, shine;
  View<int32_t> blend, fx;
  FixedView<int32_t, 8> cache_frame;
  // The wrappers of the brush's textures, slot by slot, as at the last binding.
  std::array<std::shared_ptr<TTexture>, 8> tex;

  std::string_view name() const;
  int exists() const { return exists_ && Lives() ? 1 : 0; }

  TBrush();
  ~TBrush() override;

  Brush* Receiver() const { return Lives() ? instance : nullptr; }

  static Brush* GetInstance(const std::shared_ptr<TBrush>& b) {
    return b ? b->Receiver() : nullptr;
  }
  static std::shared_ptr<TBrush> GetObject(const Brush* b);
  static int FreeObject(const Brush* b);
  static std::shared_ptr<TBrush> CreateObject(Brush* b);
  // The wrapper of a brush: the registered one, else a new one. inside: the brush is the
  // record inside an entity or surface, and holder the entity it lives in (if known).
  static std::shared_ptr<TBrush> GetOrMake(Brush* b, Entity* holder = nullptr, bool inside = false);
  static std::shared_ptr<TBrush> GetEntityBrush(const std::shared_ptr<TEntity>& e);
  static std::shared_ptr<TBrush> GetSurfaceBrush(const std::shared_ptr<TSurface>& surface);

  // Binds the views and the texture slots (again, after a change of textures); exists 1.
  void InitFields();
  // Ends a free-standing brush and forgets its textures' wrappers; a brush record inside an
  // entity or surface is left alone.
  void FreeBrush();
  void BrushTexture(const std::shared_ptr<TTexture>& texture, int frame = 0, int index = 0);
  std::shared_ptr<TBrush> Copy();

#include "api/generated/brush_methods.inc"

 protected:
  void Unbind() override;
  FamilyMap* Family() const override;

 private:
  void BindViews(Brush* b);

  int32_t exists_ = 0;
  bool inside_ = false;  // the record inside an entity or surface
};

}  // namespace api

#include "api/generated/brush_inline.inc"
