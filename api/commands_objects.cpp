// The commands that do a little more than reach one operation.
#include "api/commands.h"
#include "api/t_global.h"
#include "api/t_mesh.h"
#include "api/t_shader.h"
#include "api/t_shadow.h"

namespace api {

int MeshListPushBack(const std::shared_ptr<TMesh>& mesh, const std::shared_ptr<TObject>& object,
                     int flag) {
  TMesh& m = framework::Checked(mesh);
  if (flag != 0) {
    m.ListPushBack(m.anim_surf_list(), object);
  } else {
    m.ListPushBack(m.surf_list(), object);
  }
  return 0;
}

int AmbientShader(const std::shared_ptr<TShader>& shader) {
  TGlobal::ambient_shader() = shader;
  api_AmbientShader(TShader::GetInstance(shader));
  return 0;
}

int ResetShadow(const std::shared_ptr<TShadowObject>& shadow) {
  // A shadow freed since has no field left to write.
  if (shadow && shadow->VCreated.address()) shadow->ResetShadow();
  return 0;
}

}  // namespace api
