// Stencil: masks the screen with meshes before the world is drawn.
//
// UseStencil counts its meshes into the stencil buffer (each by its mode), clears colour
// and depth where the stencil test then passes, and leaves that test on, so that what is
// drawn next (a RenderWorld) lands only in the masked area. Meshes given to a stencil leave
// the scene tree, so that only the stencil draws them; they stay the application's, and a
// freed one is skipped.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/entity_ref.h"
#include "engine/core/weak_ref.h"

class Mesh;
class Stencil;

using StencilRef = WeakRef<Stencil>;

class Stencil {
 public:
  // Fields in the order the field-access glue counts them (statics included).
  std::vector<EntityRef> mesh_list;  // not owned
  std::vector<int> mode_list;        // StencilMeshMode, one per mesh
  float cls_red = 0, cls_green = 0, cls_blue = 0;
  uint8_t cls_color = 1;
  uint8_t cls_zbuffer = 1;
  float alpha = 1;
  int stencil_ref = 1;       // added to the clear value for the comparison
  int stencil_func = 1;      // StencilCompare
  static int stencil_clear;  // the stencil buffer's clear value, from its depth

  // Reads the stencil depth of the context into stencil_clear.
  static Stencil* CreateStencil();
  // Deletes the stencil; its meshes stay as they are.
  void FreeStencil();
  // Holders name a stencil by StencilRef; the flat interface checks the addresses it is given
  // with StencilRef::Find, so that a second free can be told apart.
  static constexpr bool kFoundByAddress = true;
  const uint64_t serial;  // never reused; see StencilRef

  // Colour arguments 0..255.
  void StencilClsColor(float r, float g, float b);
  void StencilClsMode(int color, int z);
  void StencilAlpha(float a);
  void StencilMode(int ref, int func);
  // Takes the mesh out of the scene tree, keeping where it is in the world, and counts it
  // by mode. A null mesh is ignored.
  void StencilMesh(Mesh* mesh, int mode = 1);
  // Counts the meshes under the current view, clears the passing area and leaves the
  // stencil test on. Without a stencil buffer to draw into it draws nothing (and says so
  // once).
  void UseStencil();

  Stencil(const Stencil&) = delete;
  Stencil& operator=(const Stencil&) = delete;

 private:
  friend class WeakRef<Stencil>;
  Stencil();
  explicit Stencil(StencilRef::Registration r);
  ~Stencil();

  void CountMeshes() const;
  void ClearPassingArea() const;

  const uint32_t ref_slot_;  // this stencil's slot in the live table
};
