// Engine-wide state that exists before the application runs.
#pragma once

class Pivot;
class Shader;

class Global {
 public:
  static Shader* ambient_shader;  // given to every new surface; null for none
  static int vbo_enabled;         // 1: surfaces may be drawn from buffer objects
  static int vbo_min_tris;        // fewest triangles a surface needs to use buffer objects
  // The root of the scene tree: a pivot with no parent, never in entity_list, never freed.
  static Pivot* root_ent;
};
