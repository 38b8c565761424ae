#include "engine/core/global.h"

#include <GL/glew.h>

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/colour.h"
#include "engine/core/entity.h"
#include "engine/core/entity_ref.h"
#include "engine/core/pick_list.h"
#include "engine/core/pivot.h"
#include "engine/core/render/gl_state.h"
#include "engine/core/subsystems.h"
#include "engine/core/texture.h"

std::vector<CollisionRule*> CollisionRule::collision_list;

namespace {

// The settings a program starts with, and which ResetSettings puts back.
struct StartSettings {
  int width = 640, height = 480;
  int Mode = 0, depth = 0, rate = 0;
  float ambient_red = 0.5f, ambient_green = 0.5f, ambient_blue = 0.5f;
  int vbo_enabled = 1, vbo_min_tris = 0;
  int Shadows_enabled = 0;
  float anim_speed = 1.0f;
  int fog_enabled = 0;
  int cache_unknown = -1;
};
constexpr StartSettings kStart;

}  // namespace

constinit int Global::width = kStart.width;
constinit int Global::height = kStart.height;
constinit int Global::Mode = kStart.Mode;
constinit int Global::depth = kStart.depth;
constinit int Global::rate = kStart.rate;
constinit float Global::ambient_red = kStart.ambient_red;
constinit float Global::ambient_green = kStart.ambient_green;
constinit float Global::ambient_blue = kStart.ambient_blue;
constinit ShaderRef Global::ambient_shader;
constinit int Global::vbo_enabled = kStart.vbo_enabled;
constinit int Global::vbo_min_tris = kStart.vbo_min_tris;
constinit int Global::Shadows_enabled = kStart.Shadows_enabled;
constinit float Global::anim_speed = kStart.anim_speed;
constinit int Global::fog_enabled = kStart.fog_enabled;
// Built during static initialisation, before main. Making the root touches only the
// serial table (built on first use) and constant-initialised lists, so the order of
// initialisation across files does not matter.
Pivot* Global::root_ent = Pivot::CreateRoot();
constinit Camera* Global::camera_in_use = nullptr;
constinit int Global::alpha_enable = kStart.cache_unknown;
constinit int Global::blend_mode = kStart.cache_unknown;
constinit int Global::fx1 = kStart.cache_unknown;
constinit int Global::fx2 = kStart.cache_unknown;

namespace {

void SetFixedState() {
  gl_state::DepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glAlphaFunc(GL_GEQUAL, 0.5f);
  for (GLenum cap :
       {GL_LIGHTING, GL_DEPTH_TEST, GL_FOG, GL_CULL_FACE, GL_SCISSOR_TEST, GL_NORMALIZE}) {
    gl_state::Enable(cap);
  }
  gl_state::DepthMask(true);
  gl_state::ClientArray(GL_VERTEX_ARRAY, true);
  gl_state::ClientArray(GL_COLOR_ARRAY, true);
  gl_state::ClientArray(GL_NORMAL_ARRAY, true);
  static constexpr GLfloat kAmbient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  gl_state::LightModelAmbient(kAmbient);
  gl_state::LightModel(GL_LIGHT_MODEL_TWO_SIDE, 0);
}

// Every texture made from now on gets flags 1 and 8; set-up for a further window does not
// add the filter a second time.
void AddDefaultTextureFilter() {
  for (const TextureFilterRule& rule : Texture::filter_list) {
    if (rule.Text.empty() && rule.flags == 9) return;
  }
  Texture::AddTextureFilter("", 9);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void Global::Graphics3D() {
  // A new context knows none of the states the engine set in another.
  gl_state::ForgetAll();
  gl_state::QueryCapabilities();
  gl_state::EnableDebugOutput();
  SetFixedState();
  AddDefaultTextureFilter();
  // The arrays were switched on without the cache: it starts unknown.
  alpha_enable = blend_mode = fx1 = fx2 = -1;
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (ParseGlVersion(version) < 1.5) vbo_enabled = 0;
}

void Global::ResetSettings() {
  width = kStart.width, height = kStart.height;
  Mode = kStart.Mode, depth = kStart.depth, rate = kStart.rate;
  ambient_red = kStart.ambient_red, ambient_green = kStart.ambient_green;
  ambient_blue = kStart.ambient_blue;
  ambient_shader.reset();
  vbo_enabled = kStart.vbo_enabled, vbo_min_tris = kStart.vbo_min_tris;
  Shadows_enabled = kStart.Shadows_enabled;
  anim_speed = kStart.anim_speed;
  fog_enabled = kStart.fog_enabled;
  camera_in_use = nullptr;
  alpha_enable = blend_mode = fx1 = fx2 = kStart.cache_unknown;
}

double Global::ParseGlVersion(const char* version) {
  if (!version) return 0;
  const char* p = version;
  double value = 0;
  for (; IsDigit(*p); ++p) value = value * 10 + (*p - '0');
  if (*p != '.') return value;
  double scale = 0.1;
  for (++p; IsDigit(*p); ++p, scale /= 10) value += (*p - '0') * scale;
  return value;
}

void Global::AmbientLight(float r, float g, float b) {
  ambient_red = ColourUnit(r);
  ambient_green = ColourUnit(g);
  ambient_blue = ColourUnit(b);
}

void Global::Collisions(int src_type, int dst_type, int method, int response) {
  for (CollisionRule* rule : CollisionRule::collision_list) {
    if (rule->src_type == src_type && rule->dst_type == dst_type) {
      rule->method = method;
      rule->response = response;
      return;
    }
  }
  CollisionRule::collision_list.push_back(new CollisionRule{src_type, dst_type, method, response});
}

void Global::ClearCollisions() {
  for (CollisionRule* rule : CollisionRule::collision_list) delete rule;
  CollisionRule::collision_list.clear();
}

void Global::ClearWorld(int entities, int /*brushes*/, int textures) {
  if (entities != 0) {
    // Each entity is freed through its own class and unlinks itself from child_list.
    Entity::List& top = root_ent->child_list;
    while (!top.empty()) top.front()->FreeEntity();
    Entity::entity_list.clear();
    Entity::animate_list.clear();
    Camera::cam_list.clear();
    ClearCollisions();
    PickList::ent_list.clear();
    camera_in_use = nullptr;
  }
  if (textures != 0) {
    // Brushes keep the textures they name alive; this drops the engine's references.
    while (!Texture::tex_list.empty()) Texture::tex_list.front()->FreeTexture();
  }
}

bool Global::SortCamerasByOrder(const Camera* a, const Camera* b) { return a->order > b->order; }

namespace {

// The cameras by reference: a pass may call the application, which may free or make cameras.
std::vector<EntityRef> CameraRefs() {
  std::vector<EntityRef> cameras;
  cameras.reserve(static_cast<size_t>(Camera::cam_list.size()));
  for (const Camera* cam : Camera::cam_list) cameras.emplace_back(cam);
  return cameras;
}

}  // namespace

void Global::RenderWorld() {
  // From within a pass (a field function's call) it would redo the pass it stands in.
  if (Camera::InPass()) return;
  Camera::SortCamList();
  // The cameras' passes share these answers: each entity's chain is climbed once a frame.
  const Entity::HiddenPass hidden;
  for (const EntityRef& ref : CameraRefs()) {
    auto* cam = static_cast<Camera*>(ref.get());
    if (!cam) continue;
    camera_in_use = cam;
    if (hidden.Hidden(*cam) != 1) cam->Render();
  }
  const auto shadows = Subsystems::Table().update_shadows;
  if (Shadows_enabled != 1 || !shadows) return;
  for (const EntityRef& ref : CameraRefs()) {
    auto* cam = static_cast<Camera*>(ref.get());
    if (!cam) continue;
    camera_in_use = cam;
    if (hidden.Hidden(*cam) != 1) shadows(cam);
  }
}
