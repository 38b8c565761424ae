// TSurface: the wrapper of a surface, one a mesh holds (ending with it) or a free-standing
// copy, which the wrapper owns until a mesh takes it over. The vertex and triangle arrays are
// fetched from the engine at each use, so they follow every addition.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "api/wrapper.h"

class Surface;

namespace api {

class TBrush;
class TMesh;
class TShader;

class TSurface : public TObject {
 public:
  Surface* instance = nullptr;
  View<int32_t> no_verts, no_tris;
  std::shared_ptr<TBrush> brush;
  std::shared_ptr<TShader> ShaderMat;
  View<int32_t> vbo_id;  // the first of the surface's buffer names
  View<int32_t> vert_array_size, tri_array_size, vmin, vmax, vbo_enabled, reset_vbo, alpha_enable;

  std::span<float> vert_coords() const;
  std::span<float> vert_norm() const;
  std::span<float> vert_tex_coords0() const;
  std::span<float> vert_tex_coords1() const;
  std::span<float> vert_col() const;
  std::span<uint16_t> tris() const;
  std::span<int32_t> vert_bone1_no() const;
  std::span<int32_t> vert_bone2_no() const;
  std::span<int32_t> vert_bone3_no() const;
  std::span<int32_t> vert_bone4_no() const;
  std::span<float> vert_weight1() const;
  std::span<float> vert_weight2() const;
  std::span<float> vert_weight3() const;
  std::span<float> vert_weight4() const;

  TSurface();
  ~TSurface() override;

  Surface* Receiver() const { return Lives() ? instance : nullptr; }

  static Surface* GetInstance(const std::shared_ptr<TSurface>& s) {
    return s ? s->Receiver() : nullptr;
  }
  static std::shared_ptr<TSurface> GetObject(const Surface* s);
  static int FreeObject(const Surface* s);
  static std::shared_ptr<TSurface> CreateObject(Surface* s);
  // The wrapper of a surface of mesh: the registered one, else a new one.
  static std::shared_ptr<TSurface> GetOrMake(Surface* s, Entity* mesh);
  static std::shared_ptr<TSurface> CreateSurface(const std::shared_ptr<TMesh>& mesh,
                                                 const std::shared_ptr<TBrush>& brush = nullptr);

  void InitFields();
  // Frees the surface (with its animated partner); a second call does nothing. An animated
  // partner, which the engine refuses to free on its own, stays as it is.
  void FreeSurface();
  void PaintSurface(const std::shared_ptr<TBrush>& paint);
  // A free-standing copy, owned by its wrapper until a mesh takes it over.
  std::shared_ptr<TSurface> Copy();

#include "api/generated/surface_methods.inc"

 protected:
  void Unbind() override;
  FamilyMap* Family() const override;

 private:
  friend class TMesh;
  // The copy's ownership goes to mesh, which now lists it.
  void TakenOverBy(Entity* mesh);
  void BindViews(Surface* s);

  std::unique_ptr<Surface> owned_;
};

}  // namespace api

#include "api/generated/surface_inline.inc"
