// The points where the core calls subsystems that live in the engine's other folders
// (loading, spatial, effects). The core knows only this table; each folder fills in its own
// entries when the engine starts (engine/engine_start.cpp). An empty entry means the
// subsystem is not part of this build, and the core then does what it would do with
// nothing to run: no collisions, no shadows, no terrain drawn, no model read.
#pragma once

#include <memory>
#include <string>
#include <vector>

class Camera;
class CollisionTree;
class Entity;
class Mesh;
class Shader;
class Surface;
struct Matrix;

// One model reader and the suffix of the file names it reads.
struct ModelReader {
  std::string suffix;  // ".3ds", ".md2", ".x"
  Entity* (*read)(const std::string& file, Entity* parent) = nullptr;
  bool reads_static = false;    // Mesh::LoadMesh hands it the file
  bool reads_animated = false;  // Mesh::LoadAnimMesh hands it the file
};

// The shader operations the mesh renderer brackets a surface's draw with.
struct SurfaceShaderCalls {
  void (*turn_on)(Shader* shader, const Matrix& mat, Surface* surface) = nullptr;
  // For renderers without a surface: one interleaved array of 8 floats per vertex
  // (position, normal, texture coordinates).
  void (*turn_on_array)(Shader* shader, const Matrix& mat, const float* vertex_array) = nullptr;
  void (*turn_off)(Shader* shader) = nullptr;
};

struct Subsystems {
  // UpdateWorld, in its order.
  void (*update_emitters)() = nullptr;
  void (*update_actions)() = nullptr;
  void (*update_constraints)() = nullptr;
  void (*update_rigid_bodies)() = nullptr;
  void (*update_collisions)() = nullptr;

  // The camera pass.
  // The stencil-shadow pass of one camera, after its render.
  void (*update_shadows)(Camera* camera) = nullptr;
  // Draws entity at once for camera when it is a terrain (of any kind); false otherwise.
  bool (*render_terrain)(Entity* entity, Camera* camera) = nullptr;
  // The particle batch of the sprite's texture, blend and order, made when none matches.
  Mesh* (*particle_batch_for)(Mesh* sprite) = nullptr;

  // Meshes.
  // The collision tree over a mesh's triangles.
  std::shared_ptr<CollisionTree> (*build_col_tree)(Mesh& mesh) = nullptr;
  // 1 when a triangle of a meets a triangle of b in world space.
  int (*meshes_intersect)(Mesh& a, Mesh& b) = nullptr;
  // The constructive solid geometry of a and b as a new mesh (null for an unknown type).
  Mesh* (*mesh_csg)(Mesh& a, Mesh& b, int type) = nullptr;
  SurfaceShaderCalls shaders;
  // Tried in order by suffix; a file name no reader claims goes to fallback_reader.
  std::vector<ModelReader> model_readers;
  Entity* (*fallback_reader)(const std::string& file, Entity* parent) = nullptr;

  // The one table of the process.
  static Subsystems& Table();
};
