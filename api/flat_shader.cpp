// The shader entries with logic of their own.
#include <string>

#include "api/flat.h"
#include "api/flat_support.h"
#include "engine/core/mesh.h"
#include "engine/effects/shader.h"
#include "engine/spatial/terrain.h"

extern "C" {

Shader* api_LoadShader(const char* name, const char* vertex_file, const char* fragment_file) {
  const std::string n = TextArg(name, "api_LoadShader");
  const std::string v = TextArg(vertex_file, "api_LoadShader");
  const std::string f = TextArg(fragment_file, "api_LoadShader");
  Shader* shader = Shader::CreateShader(n);
  if (shader) shader->AddShaderFiles(v, f);
  return shader;
}

Shader* api_CreateShader(const char* name, const char* vertex_source, const char* fragment_source) {
  const std::string n = TextArg(name, "api_CreateShader");
  const std::string v = TextArg(vertex_source, "api_CreateShader");
  const std::string f = TextArg(fragment_source, "api_CreateShader");
  Shader* shader = Shader::CreateShader(n);
  if (shader) shader->AddShaderStrings(v, f);
  return shader;
}

void api_ShadeMesh(Entity* mesh, Shader* shader) {
  // The surfaces the mesh draws: a repeat's shared ones, and those no_surfs does not count.
  if (auto* m = dynamic_cast<Mesh*>(mesh)) {
    for (Surface* s : m->surf_list) s->ShaderMat = ShaderRef(shader);
  }
}

// A terrain, geosphere or octree turns its own shader on around its draw.
void api_ShadeEntity(Entity* e, Shader* shader) {
  if (auto* t = dynamic_cast<Terrain*>(e)) {
    t->ShaderMat = ShaderRef(shader);
  } else if (dynamic_cast<Mesh*>(e)) {
    api_ShadeMesh(e, shader);
  }
}

}  // extern "C"
