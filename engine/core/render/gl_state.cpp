/*
 * Caches the GL context's state so that each setter calls GL only when the wanted value differs
 * from the cached one. Callers use these functions instead of raw GL calls, or the cache goes
 * stale. Forget marks everything unknown, so the next call of each setter reaches GL; ForgetAll
 * also drops the queried capabilities and the blending, full-bright and vertex-colour flags kept
 * in Global. Per-unit state is cached for the unit last chosen through ActiveUnit or ClientUnit;
 * until one is chosen, unit calls go straight to GL.
 */
#include "engine/core/render/gl_state.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "engine/core/brush.h"
#include "engine/core/global.h"

namespace gl_state {

namespace {

// -1 marks a cached value as unknown. A switch or mask is cached as 0 or 1 and never equals it, so
// the next setter call always reaches GL.
constexpr int kUnknown = -1;
// Units from this number up are not cached, and their calls always go to GL.
constexpr int kUnits = 32;

// The switches of the whole context that the module keeps.
constexpr GLenum kSwitches[] = {
    GL_DEPTH_TEST,   GL_CULL_FACE,    GL_ALPHA_TEST,
    GL_FOG,          GL_LIGHTING,     GL_SCISSOR_TEST,
    GL_NORMALIZE,    GL_STENCIL_TEST, GL_LIGHT0,
    GL_LIGHT1,       GL_LIGHT2,       GL_LIGHT3,
    GL_LIGHT4,       GL_LIGHT5,       GL_LIGHT6,
    GL_LIGHT7,       GL_POINT_SPRITE, GL_POLYGON_OFFSET_FILL,
    GL_POINT_SMOOTH,
};
constexpr int kSwitchCount = sizeof(kSwitches) / sizeof(kSwitches[0]);

// Per unit: the targets that can be bound, and the switches of a unit.
enum UnitTarget { kTarget2d, kTargetCube, kTarget3d, kTargetCount };
enum UnitSwitch { kSwitch2d, kSwitchCube, kSwitch3d, kGenS, kGenT, kGenR, kUnitSwitchCount };

// One texture unit's cache. Every field stays kUnknown until its setter runs with this unit
// active.
struct UnitState {
  GLint bound[kTargetCount];
  int switches[kUnitSwitchCount];
  GLint env_mode, combine_rgb, rgb_scale;
  int coord_array;      // of the client unit with this number
  int matrix_identity;  // the texture matrix is the identity
  int coord_replace;    // point sprites replace the coordinates
};

// The sampling parameters last set for one texture name, compared as a whole.
struct TextureParams {
  GLint min_filter, mag_filter, wrap_s, wrap_t, wrap_r;
  bool operator==(const TextureParams&) const = default;
};

// known is false whenever the material in GL may differ from colour, shine and shininess, so the
// next Material call sets every part.
struct MaterialState {
  bool known = false;
  GLfloat colour[4] = {};
  GLfloat shine = 0, shininess = 0;
};

// known is false after Reset, so Is fails until Set has run for this face.
struct StencilOps {
  GLint fail, depth_fail, depth_pass;
  bool known;
  bool Is(GLint f, GLint df, GLint dp) const {
    return known && fail == f && depth_fail == df && depth_pass == dp;
  }
  void Set(GLint f, GLint df, GLint dp) {
    fail = f, depth_fail = df, depth_pass = dp;
    known = true;
  }
};

struct StencilState {
  GLint func, ref, clear;
  GLuint mask;
  bool func_known, clear_known;
  StencilOps front, back;
};

// The one cache for the current context. The constructor starts every value unknown, so the first
// call of each setter reaches GL.
struct State {
  State() { Reset(); }
  void Reset();

  int switches[kSwitchCount];
  int depth_mask, color_mask;  // color_mask: one bit per channel, r = 1 .. a = 8
  GLint depth_func, cull_face;
  bool depth_range_known, polygon_offset_known;
  // Floating values have no unknown sentinel, so a separate known flag guards each of them.
  GLclampd depth_range[2];
  GLfloat polygon_offset[2];
  StencilState stencil;
  GLint shade_model, matrix_mode;
  GLint polygon_mode;
  // active_unit selects the UnitState for bindings, switches and environment; client_unit selects
  // it for the coordinate array.
  int active_unit, client_unit;
  UnitState units[kUnits];
  GLint array_buffer, element_buffer;
  GLint program;
  MaterialState material;
  // Keyed by texture name. ForgetTexture drops an entry so that a reused name gets its parameters
  // set again.
  std::unordered_map<GLuint, TextureParams> texture_params;
  bool ambient_known = false;
  GLfloat ambient[4] = {};
  GLint two_side, color_control, local_viewer;
  GLfloat point_size;
  bool attenuation_known = false;
  GLfloat attenuation[3] = {};
};

void ForgetUnit(UnitState& u);

// value starts at 0, which is returned if GL writes nothing.
GLint GetInteger(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

State state;
Capabilities caps;

// A linear search over kSwitches. -1 means the capability is not cached, and Set then sends it
// straight to GL.
int SwitchIndex(GLenum cap) {
  for (int i = 0; i < kSwitchCount; ++i) {
    if (kSwitches[i] == cap) return i;
  }
  return kUnknown;
}

// The switches that belong to the active texture unit rather than to the whole context.
int UnitSwitchIndex(GLenum cap) {
  switch (cap) {
    case GL_TEXTURE_2D: return kSwitch2d;
    case GL_TEXTURE_CUBE_MAP: return kSwitchCube;
    case GL_TEXTURE_3D: return kSwitch3d;
    case GL_TEXTURE_GEN_S: return kGenS;
    case GL_TEXTURE_GEN_T: return kGenT;
    case GL_TEXTURE_GEN_R: return kGenR;
    default: return kUnknown;
  }
}

int TargetIndex(GLenum target) {
  switch (target) {
    case GL_TEXTURE_2D: return kTarget2d;
    case GL_TEXTURE_CUBE_MAP: return kTargetCube;
    case GL_TEXTURE_3D: return kTarget3d;
    default: return kUnknown;
  }
}

// A unit outside the tracked range is set every time.
UnitState* Tracked(int unit) { return unit >= 0 && unit < kUnits ? &state.units[unit] : nullptr; }

// Calls GL every time; the cache check is left to callers.
void SetSwitch(GLenum cap, bool on) {
  if (on) {
    glEnable(cap);
  } else {
    glDisable(cap);
  }
}

// Sets value through apply when it differs from what slot holds.
template <typename T, typename Apply>
void Change(T& slot, T value, Apply apply) {
  if (slot == value) return;
  slot = value;
  apply();
}

void ForgetUnit(UnitState& u) {
  std::fill(std::begin(u.bound), std::end(u.bound), kUnknown);
  std::fill(std::begin(u.switches), std::end(u.switches), kUnknown);
  u.env_mode = u.combine_rgb = u.rgb_scale = kUnknown;
  u.coord_array = kUnknown;
  u.matrix_identity = kUnknown;
  u.coord_replace = kUnknown;
}

// Leaves Global's blend and fx flags and the capabilities as they are; only ForgetAll clears
// those.
void State::Reset() {
  std::fill(std::begin(switches), std::end(switches), kUnknown);
  depth_mask = color_mask = kUnknown;
  depth_func = cull_face = kUnknown;
  depth_range_known = polygon_offset_known = false;
  stencil.func_known = stencil.clear_known = false;
  stencil.front.known = stencil.back.known = false;
  shade_model = matrix_mode = kUnknown;
  polygon_mode = kUnknown;
  active_unit = client_unit = kUnknown;
  for (UnitState& u : units) ForgetUnit(u);
  array_buffer = element_buffer = kUnknown;
  program = kUnknown;
  material.known = false;
  texture_params.clear();
  ambient_known = false;
  two_side = color_control = local_viewer = kUnknown;
  point_size = -1;  // never a size GL accepts
  attenuation_known = false;
}

}  // namespace

// fixed_units is the smaller of the unit and coordinate counts, and sampled_units is never below
// it. Example: 4 units, 8 coords and 16 combined give fixed 4, sampled 16. Functions that are not
// loaded leave separate stencil off and the renderbuffer size at 0.
void QueryCapabilities() {
  GLint units = 0, coords = 0, combined = 0;
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  glGetIntegerv(GL_MAX_TEXTURE_COORDS, &coords);
  glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &combined);
  caps.fixed_units = std::max(0, std::min(units, coords));
  caps.sampled_units = std::max<int>(combined, caps.fixed_units);
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  caps.imaging = extensions && std::strstr(extensions, "GL_ARB_imaging") != nullptr;
  caps.separate_stencil = glStencilOpSeparate != nullptr;
  GLint size_3d = 0;
  glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &size_3d);
  caps.max_3d_texture_size = std::max(0, size_3d);
  caps.max_texture_size = std::max(0, GetInteger(GL_MAX_TEXTURE_SIZE));
  caps.max_cube_map_texture_size = std::max(0, GetInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE));
  caps.max_renderbuffer_size =
      glRenderbufferStorage ? std::max(0, GetInteger(GL_MAX_RENDERBUFFER_SIZE)) : 0;
  caps.queried = true;
}

// Queries once, on first use after start or after ForgetAll.
const Capabilities& Caps() {
  if (!caps.queried) QueryCapabilities();
  return caps;
}

// Keeps the capabilities and Global's flags, for when only state set outside this module is in
// doubt.
void Forget() { state.Reset(); }

unsigned set_up_count = 0;

// For a new context: everything cached is dropped. SetUpCount lets a caller compare a saved count
// to learn that this ran since.
void ForgetAll() {
  ++set_up_count;
  Forget();
  caps.queried = false;
  Global::alpha_enable = Global::blend_mode = Global::fx1 = Global::fx2 = kUnknown;
}

unsigned SetUpCount() { return set_up_count; }

void Enable(GLenum cap) { Set(cap, true); }
void Disable(GLenum cap) { Set(cap, false); }

// GL_BLEND goes through the Global::alpha_enable cache, and per-unit capabilities through the
// active unit's cache. Capabilities outside kSwitches are always sent to GL.
void Set(GLenum cap, bool on) {
  if (cap == GL_BLEND) return Blending(on);
  if (UnitSwitchIndex(cap) != kUnknown) return SetUnitSwitch(cap, on);
  const int i = SwitchIndex(cap);
  if (i == kUnknown) return SetSwitch(cap, on);
  Change(state.switches[i], on ? 1 : 0, [&] { SetSwitch(cap, on); });
}

// Normals follow FullBright in reverse, as full-bright drawing has no normal array. A raw change
// to the colour array makes VertexColours' flag and the material unknown; other arrays are not
// cached.
void ClientArray(GLenum array, bool on) {
  if (array == GL_NORMAL_ARRAY) return FullBright(!on);
  if (on) {
    glEnableClientState(array);
  } else {
    glDisableClientState(array);
  }
  if (array == GL_COLOR_ARRAY) {
    Global::fx2 = kUnknown;
    state.material.known = false;
  }
}

// GL is asked only while the cached flag is unknown.
bool BlendingIsOn() {
  return Global::alpha_enable == -1 ? glIsEnabled(GL_BLEND) == GL_TRUE : Global::alpha_enable == 1;
}

// Global::alpha_enable is the cache here; -1 reaches GL on either call.
void Blending(bool on) {
  if (on) {
    if (Global::alpha_enable == 1) return;
    glEnable(GL_BLEND);
    Global::alpha_enable = 1;
  } else if (Global::alpha_enable != 0) {
    glDisable(GL_BLEND);
    Global::alpha_enable = 0;
  }
}

// Global::blend_mode holds the last code; glBlendFunc is called only when the brush gives factors
// for the code.
void BlendCode(int code, const Brush& brush) {
  // Code 6 carries its own factors, which may differ from the last surface's.
  if (code == Global::blend_mode && code != BLEND_FACTORS) return;
  Global::blend_mode = code;
  int src = 0, dst = 0;
  if (brush.BlendFunction(code, src, dst)) {
    glBlendFunc(static_cast<GLenum>(src), static_cast<GLenum>(dst));
  }
}

// Only three factor pairs map to codes. Any other pair caches -1, so the next BlendCode or
// BlendFunc always reaches GL. Example: GL_SRC_ALPHA with GL_ONE is BLEND_ADD and is skipped when
// that is already the mode.
void BlendFunc(GLenum src, GLenum dst) {
  int code = kUnknown;
  if (src == GL_SRC_ALPHA && dst == GL_ONE_MINUS_SRC_ALPHA) code = BLEND_ALPHA;
  if (src == GL_DST_COLOR && dst == GL_ZERO) code = BLEND_MULTIPLY;
  if (src == GL_SRC_ALPHA && dst == GL_ONE) code = BLEND_ADD;
  if (code != kUnknown && code == Global::blend_mode) return;
  Global::blend_mode = code;
  glBlendFunc(src, dst);
}

// Global::fx1 caches the full-bright flag, the reverse of the normal array's state.
void FullBright(bool on) {
  if (on) {
    if (Global::fx1 == 1) return;
    glDisableClientState(GL_NORMAL_ARRAY);
    Global::fx1 = 1;
  } else if (Global::fx1 != 0) {
    glEnableClientState(GL_NORMAL_ARRAY);
    Global::fx1 = 0;
  }
}

// Global::fx2 caches the flag; the colour array and GL_COLOR_MATERIAL are switched together.
void VertexColours(bool on) {
  if (on) {
    // Colour material writes the vertex colours into the material as they are drawn.
    state.material.known = false;
    if (Global::fx2 == 1) return;
    glEnableClientState(GL_COLOR_ARRAY);
    glEnable(GL_COLOR_MATERIAL);
    Global::fx2 = 1;
  } else if (Global::fx2 != 0) {
    glDisableClientState(GL_COLOR_ARRAY);
    glDisable(GL_COLOR_MATERIAL);
    Global::fx2 = 0;
    // The material now holds the last vertex colour drawn, not what the cache holds.
    state.material.known = false;
  }
}

// The -1 left by Reset never equals a real size, so the first call after it reaches GL.
void PointSize(GLfloat size) {
  Change(state.point_size, size, [&] { glPointSize(size); });
}

void PointAttenuation(GLfloat constant, GLfloat linear, GLfloat quadratic) {
  const GLfloat abc[3] = {constant, linear, quadratic};
  if (state.attenuation_known && std::equal(abc, abc + 3, state.attenuation)) return;
  glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, abc);
  std::copy(abc, abc + 3, state.attenuation);
  state.attenuation_known = true;
}

// Cached per active unit, as GL keeps the coordinate-replace flag per texture unit.
void PointSpriteCoordReplace(bool on) {
  const GLint value = on ? GL_TRUE : GL_FALSE;
  UnitState* u = Tracked(state.active_unit);
  if (!u) return glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, value);
  Change(u->coord_replace, on ? 1 : 0,
         [&] { glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, value); });
}

void DepthMask(bool on) {
  Change(state.depth_mask, on ? 1 : 0, [&] { glDepthMask(on ? GL_TRUE : GL_FALSE); });
}

void ColorMask(bool on) { ColorMask(on, on, on, on); }

// One bit per channel makes the four flags one comparable value. Example: r, g and b on with a off
// give 1 | 2 | 4 = 7.
void ColorMask(bool r, bool g, bool b, bool a) {
  const int bits = (r ? 1 : 0) | (g ? 2 : 0) | (b ? 4 : 0) | (a ? 8 : 0);
  const auto gl = [](bool on) { return on ? GL_TRUE : GL_FALSE; };
  Change(state.color_mask, bits, [&] { glColorMask(gl(r), gl(g), gl(b), gl(a)); });
}

void DepthFunc(GLenum func) {
  Change(state.depth_func, static_cast<GLint>(func), [&] { glDepthFunc(func); });
}

void DepthRange(GLclampd near_value, GLclampd far_value) {
  if (state.depth_range_known && state.depth_range[0] == near_value &&
      state.depth_range[1] == far_value) {
    return;
  }
  glDepthRange(near_value, far_value);
  state.depth_range[0] = near_value;
  state.depth_range[1] = far_value;
  state.depth_range_known = true;
}

void CullFace(GLenum mode) {
  Change(state.cull_face, static_cast<GLint>(mode), [&] { glCullFace(mode); });
}

void PolygonOffset(GLfloat factor, GLfloat units) {
  if (state.polygon_offset_known && state.polygon_offset[0] == factor &&
      state.polygon_offset[1] == units) {
    return;
  }
  glPolygonOffset(factor, units);
  state.polygon_offset[0] = factor;
  state.polygon_offset[1] = units;
  state.polygon_offset_known = true;
}

void StencilFunc(GLenum func, GLint ref, GLuint mask) {
  StencilState& s = state.stencil;
  if (s.func_known && s.func == static_cast<GLint>(func) && s.ref == ref && s.mask == mask) return;
  glStencilFunc(func, ref, mask);
  s.func = static_cast<GLint>(func);
  s.ref = ref;
  s.mask = mask;
  s.func_known = true;
}

// Sets both faces and skips only when both already match, so one call makes faces equal again
// after StencilOpSeparate set them apart.
void StencilOp(GLenum stencil_fail, GLenum depth_fail, GLenum depth_pass) {
  StencilState& s = state.stencil;
  const GLint f = static_cast<GLint>(stencil_fail), df = static_cast<GLint>(depth_fail),
              dp = static_cast<GLint>(depth_pass);
  if (s.front.Is(f, df, dp) && s.back.Is(f, df, dp)) return;
  glStencilOp(stencil_fail, depth_fail, depth_pass);
  s.front.Set(f, df, dp);
  s.back.Set(f, df, dp);
}

void StencilOpSeparate(GLenum face, GLenum stencil_fail, GLenum depth_fail, GLenum depth_pass) {
  // Only GL_FRONT selects the front cache; any other face value is cached as back.
  StencilOps& ops = face == GL_FRONT ? state.stencil.front : state.stencil.back;
  const GLint f = static_cast<GLint>(stencil_fail), df = static_cast<GLint>(depth_fail),
              dp = static_cast<GLint>(depth_pass);
  if (ops.Is(f, df, dp)) return;
  glStencilOpSeparate(face, stencil_fail, depth_fail, depth_pass);
  ops.Set(f, df, dp);
}

void ClearStencil(GLint value) {
  StencilState& s = state.stencil;
  if (s.clear_known && s.clear == value) return;
  glClearStencil(value);
  s.clear = value;
  s.clear_known = true;
}

void ShadeModel(GLenum mode) {
  Change(state.shade_model, static_cast<GLint>(mode), [&] { glShadeModel(mode); });
}

void MatrixMode(GLenum mode) {
  Change(state.matrix_mode, static_cast<GLint>(mode), [&] { glMatrixMode(mode); });
}

void PolygonMode(GLenum mode) {
  Change(state.polygon_mode, static_cast<GLint>(mode),
         [&] { glPolygonMode(GL_FRONT_AND_BACK, mode); });
}

// Changes which UnitState later unit calls read, so it goes before BindTexture, SetUnitSwitch and
// the TexEnv calls.
void ActiveUnit(int unit) {
  Change(state.active_unit, unit,
         [&] { glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit)); });
}

// Selects the unit whose coordinate array TexCoordArray switches.
void ClientUnit(int unit) {
  Change(state.client_unit, unit,
         [&] { glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit)); });
}

void Unit(int unit) {
  ActiveUnit(unit);
  ClientUnit(unit);
}

// A target outside 2D, cube and 3D, or an untracked unit, binds without caching.
void BindTexture(GLenum target, GLuint name) {
  UnitState* u = Tracked(state.active_unit);
  const int t = TargetIndex(target);
  if (!u || t == kUnknown) return glBindTexture(target, name);
  Change(u->bound[t], static_cast<GLint>(name), [&] { glBindTexture(target, name); });
}

// name only keys the cache; the GL calls act on whatever is bound to target, so the caller binds
// name first. A first call for a name always applies. A wrap_r of 0 leaves the R wrap unset.
void TexParams(GLenum target, GLuint name, GLint min_filter, GLint mag_filter, GLint wrap_s,
               GLint wrap_t, GLint wrap_r) {
  const TextureParams want{min_filter, mag_filter, wrap_s, wrap_t, wrap_r};
  auto [it, fresh] = state.texture_params.try_emplace(name, want);
  if (!fresh && it->second == want) return;
  it->second = want;
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min_filter);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag_filter);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap_s);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap_t);
  if (wrap_r != 0) glTexParameteri(target, GL_TEXTURE_WRAP_R, wrap_r);
}

// For a deleted name: its parameters are dropped, and every unit slot still holding it becomes
// unknown, so a new texture given the same name is bound again.
void ForgetTexture(GLuint name) {
  state.texture_params.erase(name);
  for (UnitState& u : state.units) {
    for (GLint& bound : u.bound) {
      if (bound == static_cast<GLint>(name)) bound = kUnknown;
    }
  }
}

void SetUnitSwitch(GLenum cap, bool on) {
  UnitState* u = Tracked(state.active_unit);
  const int i = UnitSwitchIndex(cap);
  if (!u || i == kUnknown) return SetSwitch(cap, on);
  Change(u->switches[i], on ? 1 : 0, [&] { SetSwitch(cap, on); });
}

void TexEnvMode(GLint mode) {
  UnitState* u = Tracked(state.active_unit);
  if (!u) return glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
  Change(u->env_mode, mode, [&] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode); });
}

void TexEnvCombineRgb(GLint function) {
  UnitState* u = Tracked(state.active_unit);
  if (!u) return glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, function);
  Change(u->combine_rgb, function, [&] { glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, function); });
}

void TexEnvRgbScale(GLint scale) {
  UnitState* u = Tracked(state.active_unit);
  if (!u) return glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, scale);
  Change(u->rgb_scale, scale, [&] { glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, scale); });
}

// pname may be any environment parameter, so each cached environment value of the active unit
// becomes unknown.
void TexEnvRaw(GLenum target, GLenum pname, GLint value) {
  glTexEnvi(target, pname, value);
  if (UnitState* u = Tracked(state.active_unit)) {
    u->env_mode = u->combine_rgb = u->rgb_scale = kUnknown;
    u->coord_replace = kUnknown;
  }
}

// Uses the client unit, not the active one; a unit outside the tracked range switches without
// caching.
void TexCoordArray(bool on) {
  UnitState* u = Tracked(state.client_unit);
  auto apply = [&] {
    if (on) {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    } else {
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
  };
  if (!u) return apply();
  Change(u->coord_array, on ? 1 : 0, apply);
}

// Leaves the matrix mode at GL_TEXTURE. After loading any other texture matrix, a caller runs
// TextureMatrixChanged, or the next call here is skipped.
void TextureMatrixIdentity() {
  UnitState* u = Tracked(state.active_unit);
  if (u && u->matrix_identity == 1) return;
  MatrixMode(GL_TEXTURE);
  glLoadIdentity();
  if (u) u->matrix_identity = 1;
}

void TextureMatrixChanged() {
  if (UnitState* u = Tracked(state.active_unit)) u->matrix_identity = 0;
}

// Only the array and element targets are cached; others bind every time.
void BindBuffer(GLenum target, GLuint name) {
  GLint* slot = target == GL_ARRAY_BUFFER           ? &state.array_buffer
                : target == GL_ELEMENT_ARRAY_BUFFER ? &state.element_buffer
                                                    : nullptr;
  if (!slot) return glBindBuffer(target, name);
  Change(*slot, static_cast<GLint>(name), [&] { glBindBuffer(target, name); });
}

// Clears a deleted buffer's name from the cache so that a reused name is bound again.
void ForgetBuffer(GLuint name) {
  if (state.array_buffer == static_cast<GLint>(name)) state.array_buffer = kUnknown;
  if (state.element_buffer == static_cast<GLint>(name)) state.element_buffer = kUnknown;
}

// Does nothing when the program function is not loaded.
void UseProgram(GLuint program) {
  if (!glUseProgram) return;
  Change(state.program, static_cast<GLint>(program), [&] { glUseProgram(program); });
}

// Asks GL once while the cache is unknown and keeps the answer.
GLuint ProgramInUse() {
  if (!glUseProgram) return 0;
  if (state.program == kUnknown) glGetIntegerv(GL_CURRENT_PROGRAM, &state.program);
  return static_cast<GLuint>(state.program);
}

// A program is used again only if it still exists and is linked; otherwise program 0 is used.
void RestoreProgram(GLuint program) {
  if (program == ProgramInUse()) return;
  GLint linked = 0;
  if (program != 0 && glIsProgram(program)) glGetProgramiv(program, GL_LINK_STATUS, &linked);
  UseProgram(linked ? program : 0);
}

// Run before deleting a program, so that the cache does not keep a name that may be reused.
void ForgetProgram(GLuint program) {
  if (program != 0 && ProgramInUse() == program) UseProgram(0);
}

// Colour, specular and shininess are each checked on their own, so a change of shine alone costs
// one call.
void Material(const GLfloat colour[4], GLfloat shine, GLfloat shininess) {
  MaterialState& m = state.material;
  const bool same_colour = m.known && std::equal(colour, colour + 4, m.colour);
  if (!same_colour) glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
  if (!m.known || m.shine != shine) {
    const GLfloat specular[4] = {shine, shine, shine, shine};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  }
  if (!m.known || m.shininess != shininess) glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
  std::copy(colour, colour + 4, m.colour);
  m.shine = shine;
  m.shininess = shininess;
  // While colour material is on, drawing itself rewrites the material.
  m.known = Global::fx2 == 0;
}

// Sets the front face only and is not cached, so the two-sided cache becomes unknown.
void FrontMaterial(const GLfloat ambient[4], const GLfloat diffuse[4], const GLfloat specular[4],
                   GLfloat shininess) {
  glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
  glMaterialf(GL_FRONT, GL_SHININESS, shininess);
  state.material.known = false;
}

void LightModelAmbient(const GLfloat rgba[4]) {
  if (state.ambient_known && std::equal(rgba, rgba + 4, state.ambient)) return;
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, rgba);
  std::copy(rgba, rgba + 4, state.ambient);
  state.ambient_known = true;
}

// Only two-side, colour control and local viewer are cached; other names always reach GL.
void LightModel(GLenum pname, GLint value) {
  GLint* slot = pname == GL_LIGHT_MODEL_TWO_SIDE        ? &state.two_side
                : pname == GL_LIGHT_MODEL_COLOR_CONTROL ? &state.color_control
                : pname == GL_LIGHT_MODEL_LOCAL_VIEWER  ? &state.local_viewer
                                                        : nullptr;
  if (!slot) return glLightModeli(pname, value);
  Change(*slot, value, [&] { glLightModeli(pname, value); });
}

// Only in debug builds, and only with the environment variable set and KHR_debug present.
// Synchronous output reports each error during the GL call that caused it; messages of other types
// are dropped.
void EnableDebugOutput() {
#ifndef NDEBUG
  if (!std::getenv("SCENE3D_GL_DEBUG") || !GLEW_KHR_debug) return;
  glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
  glDebugMessageCallback(
      [](GLenum /*source*/, GLenum type, GLuint id, GLenum /*severity*/, GLsizei /*length*/,
         const GLchar* message, const void* /*user*/) {
        if (type != GL_DEBUG_TYPE_ERROR) return;
        std::fprintf(stderr, "GL error 0x%x: %s\n", id, message);
      },
      nullptr);
  glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
  glEnable(GL_DEBUG_OUTPUT);
#endif
}

}  // namespace gl_state
