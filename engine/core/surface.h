// Surface: one drawable piece of a mesh. Vertex arrays, triangles, the brush that paints
// them, an optional shader and the GL buffer objects that mirror the arrays.
//
// The API is left-handed and the arrays are OpenGL's right-handed: every z (coordinates and
// normals) is stored negated. Triangle corners are stored in reverse order of how they were
// given. Vertex indices are 16-bit: a surface addresses vertices 0..65535 only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/brush.h"
#include "engine/core/shader_ref.h"
#include "engine/core/surface_list.h"
#include "engine/core/surface_ref.h"

class Shader;

class Surface {
 public:
  static constexpr int kMaxVertices = 65536;

  // The buffer objects of vbo_id, one per array.
  enum BufferSlot : int {
    VBO_COORDS = 0,
    VBO_TEX_COORDS0 = 1,
    VBO_TEX_COORDS1 = 2,
    VBO_NORMALS = 3,
    VBO_COLOURS = 4,
    VBO_TRIS = 5,
    VBO_COUNT = 6,
  };

  // reset_vbo bits: the arrays changed since the last upload.
  enum ResetBits : int {
    RESET_COORDS = 1,
    RESET_TEX_COORDS = 2,  // both sets
    RESET_NORMALS = 4,
    RESET_COLOURS = 8,
    RESET_TRIS = 16,
    RESET_ALL = -1,
  };

  int no_verts = 0;
  int no_tris = 0;
  std::vector<float> vert_coords;       // x, y, -z
  std::vector<float> vert_norm;         // nx, ny, -nz
  std::vector<float> vert_tex_coords0;  // u, v
  std::vector<float> vert_tex_coords1;  // u, v; u, v, w after UpdateTexCoords
  std::vector<float> vert_col;          // r, g, b, a in 0..1
  std::vector<uint16_t> tris;           // c2, c1, c0 per triangle
  std::vector<int32_t> vert_bone1_no, vert_bone2_no, vert_bone3_no, vert_bone4_no;
  std::vector<float> vert_weight1, vert_weight2, vert_weight3, vert_weight4;
  Brush brush;
  ShaderRef ShaderMat;  // not owned
  int vbo_id[7] = {};   // by BufferSlot
  int vert_array_size = 1;
  int tri_array_size = 1;
  int vmin = 1000000;  // model-file vertex numbers held here, for routing bone weights
  int vmax = 0;
  int vbo_enabled;
  int reset_vbo = RESET_ALL;
  int alpha_enable = 0;
  const uint64_t serial;  // never reused; see SurfaceRef

  Surface();
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // Vertex and triangle numbers (from 0) outside the arrays reach nothing: the setters below
  // change nothing and the reads give 0.

  // w is ignored. Returns the new vertex's index.
  int AddVertex(float x, float y, float z, float u = 0, float v = 0, float w = 0);
  // Returns the new triangle count.
  int AddTriangle(int c0, int c1, int c2);
  int CountVertices() const { return no_verts; }
  int CountTriangles() const { return no_tris; }

  void VertexCoords(int i, float x, float y, float z);
  void VertexNormal(int i, float nx, float ny, float nz);
  void VertexColor(int i, float r, float g, float b, float a = 1);
  void VertexTexCoords(int i, float u, float v, float w = 0, int set = 0);
  float VertexX(int i) const { return Item(vert_coords, i, 3, 0); }
  float VertexY(int i) const { return Item(vert_coords, i, 3, 1); }
  float VertexZ(int i) const { return -Item(vert_coords, i, 3, 2); }
  float VertexNX(int i) const { return Item(vert_norm, i, 3, 0); }
  float VertexNY(int i) const { return Item(vert_norm, i, 3, 1); }
  float VertexNZ(int i) const { return -Item(vert_norm, i, 3, 2); }
  float VertexRed(int i) const { return Item(vert_col, i, 4, 0) * 255.0f; }
  float VertexGreen(int i) const { return Item(vert_col, i, 4, 1) * 255.0f; }
  float VertexBlue(int i) const { return Item(vert_col, i, 4, 2) * 255.0f; }
  float VertexAlpha(int i) const { return Item(vert_col, i, 4, 3); }
  float VertexU(int i, int set = 0) const;
  float VertexV(int i, int set = 0) const;
  float VertexW(int i, int set = 0) const;
  // Corner 0..2 in the order given to AddTriangle.
  int TriangleVertex(int t, int corner) const;
  // Unnormalised face normal (c1 - c0) x (c2 - c0) in API coordinates.
  float TriangleNX(int t) const;
  float TriangleNY(int t) const;
  float TriangleNZ(int t) const;

  // Each part is cleared only when its flag is exactly 1; every array is marked for upload.
  void ClearSurface(int clear_verts = 1, int clear_tris = 1);
  void SurfaceColor(float r, float g, float b, float a = 1);
  void SurfaceRed(float r);
  void SurfaceGreen(float g);
  void SurfaceBlue(float b);
  void SurfaceAlpha(float a);
  // Copies everything but the blend factor pair into the surface's own brush.
  void PaintSurface(const Brush& b);
  // A copy of the brush, owned by the caller.
  Brush* GetSurfaceBrush() const;
  // A copy that has no buffer objects yet; the caller owns it.
  std::unique_ptr<Surface> Copy() const;
  // Removes triangle t, keeping the others in order; t out of range removes nothing.
  void RemoveTri(int t);
  // Smooth normals, shared by vertices at the same place (welded seams).
  void UpdateNormals();
  // The same for several surfaces at once, welded across them all.
  static void UpdateNormals(const std::vector<Surface*>& surfaces);
  // Set 1 becomes u, v, w per vertex: the position normalised to the surface's box.
  void UpdateTexCoords();
  // Keeps only vertices vmin..vmax and renumbers the triangles from vmin; vmin and vmax stay.
  // Nothing changes when the range does not lie within the vertices or a triangle uses a
  // vertex outside it.
  void CropVertices();

  // Uploads what reset_vbo marks, and every array whose size changed since it was uploaded.
  void UpdateVBO();
  void FreeVBO();

  // Marks the meshes holding this surface: their bounds and collision tree are stale.
  void MarkMeshStale() const;
  // True while a list (a mesh's surfaces or animated partners) owns the surface.
  bool Listed() const { return list_ != nullptr; }

 private:
  friend class SurfaceList;
  friend SurfaceRef;
  explicit Surface(SurfaceRef::Registration r);
  void DeleteBuffers();

  // True when item i of stride values lies within the array. By division, so that a large
  // number cannot wrap the product where size_t has 32 bits.
  template <class T>
  static bool Fits(const std::vector<T>& values, int i, size_t stride) {
    return i >= 0 && static_cast<size_t>(i) < values.size() / stride;
  }
  // Value k of item i, or 0 when the item lies outside the array.
  static float Item(const std::vector<float>& values, int i, size_t stride, size_t k) {
    return Fits(values, i, stride) ? values[static_cast<size_t>(i) * stride + k] : 0.0f;
  }
  // The coordinate array of a texture-coordinate set, and its values per vertex.
  const std::vector<float>& TexCoordSet(int set, size_t& stride) const;

  const uint32_t ref_slot_;             // this surface's slot in the live table
  SurfaceList::Block* list_ = nullptr;  // the list that owns this surface, if any
  size_t vbo_bytes_[VBO_COUNT] = {};    // bytes in each buffer as last uploaded
};
