/*
 * Sets up one texture unit for a draw and undoes it afterwards, with every GL change going through
 * gl_state except the raw texgen and texture-matrix calls. SetUp selects the unit, binds the
 * texture to its 2D, 3D or cube target and sets alpha testing. For a fixed-function unit it goes
 * on to coordinate generation, the environment, the coordinate array and the texture matrix, in
 * that order, and records the unit in UsedUnits. Reset later walks only those recorded units and
 * switches their targets, generation and coordinate arrays off.
 */
#include "engine/core/render/texture_unit.h"

#include <algorithm>

#include "engine/core/render/gl_state.h"
#include "engine/core/texture.h"

namespace texture_unit {

namespace {

constexpr GLint kDot3Rgb = 0x8740;  // GL_DOT3_RGB_EXT

// Maps a blend code to the environment mode; dot-3 and modulate x 2 both need GL_COMBINE, whose
// combine function and scale SetEnvironment sets next, and any unknown code falls back to
// GL_MODULATE.
GLint EnvMode(int blend) {
  switch (blend) {
    case TEXBLEND_REPLACE: return GL_REPLACE;
    case TEXBLEND_DECAL: return GL_DECAL;
    case TEXBLEND_ADD: return GL_ADD;
    case TEXBLEND_DOT3:
    case TEXBLEND_MODULATE2: return GL_COMBINE;
    default: return GL_MODULATE;
  }
}

// A zero target only marks where the list restarted.
void ApplyEnvironmentList(const Texture& t) {
  // At most kMaxEnv entries are read, so an env_count larger than the arrays is cut to their size.
  for (int k = 0; k < std::min(t.env_count, Texture::kMaxEnv); ++k) {
    if (t.env_target[k] == 0) continue;
    gl_state::TexEnvRaw(static_cast<GLenum>(t.env_target[k]), static_cast<GLenum>(t.env_pname[k]),
                        t.env_param[k]);
  }
}

void SetEnvironment(const Texture& t) {
  // A texture with its own list sets only those entries, leaving mode, combine function and scale
  // as the unit last had them.
  if (t.blend == TEXBLEND_OWN_LIST) return ApplyEnvironmentList(t);
  gl_state::TexEnvMode(EnvMode(t.blend));
  if (t.blend == TEXBLEND_DOT3) {
    gl_state::TexEnvCombineRgb(kDot3Rgb);
    // A modulate x 2 before may have left a scale of 2.
    gl_state::TexEnvRgbScale(1);
  } else if (t.blend == TEXBLEND_MODULATE2) {
    gl_state::TexEnvCombineRgb(GL_MODULATE);
    // Combine with GL_MODULATE and an RGB scale of 2 doubles the product of texture and incoming
    // colour.
    gl_state::TexEnvRgbScale(2);
  }
}

GLint Wrap(const Texture& t, int clamp_flag) {
  return (t.flags & clamp_flag) ? GL_CLAMP_TO_EDGE : GL_REPEAT;
}

void SetFilterAndWrap(GLenum target, GLuint name, const Texture& t, bool material) {
  const bool mipmapped = (t.flags & TEX_MIPMAPPED) != 0;
  // A material is never drawn with nearest filtering.
  const GLint mag = mipmapped || material ? GL_LINEAR : GL_NEAREST;
  // Worked: a mipmapped texture gets trilinear minification and linear magnification; a plain
  // material gets linear for both; any other texture gets nearest for both.
  const GLint min = mipmapped ? GL_LINEAR_MIPMAP_LINEAR : material ? GL_LINEAR : GL_NEAREST;
  // The third wrap is passed as 0 here, where the cube map passes edge clamping for it.
  gl_state::TexParams(target, name, min, mag, Wrap(t, TEX_CLAMP_U), Wrap(t, TEX_CLAMP_V), 0);
}

// Sets generation modes only; whether S, T and R are generated at all is switched by
// SetGeneration.
void SetTexGen(GLint mode, bool r) {
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, mode);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, mode);
  if (r) glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, mode);
}

// Unlike SetTexGen, R is switched off explicitly when r is false, so a unit leaving a cube map
// drops R generation.
void SetGeneration(bool s_t, bool r) {
  gl_state::SetUnitSwitch(GL_TEXTURE_GEN_S, s_t);
  gl_state::SetUnitSwitch(GL_TEXTURE_GEN_T, s_t);
  gl_state::SetUnitSwitch(GL_TEXTURE_GEN_R, r);
}

void SetUpCubeMap(const Texture& t, GLuint name) {
  gl_state::SetUnitSwitch(GL_TEXTURE_CUBE_MAP, true);
  gl_state::BindTexture(GL_TEXTURE_CUBE_MAP, name);
  // Cube maps are always sampled nearest and clamped on all three axes, whatever the texture's
  // flags.
  gl_state::TexParams(GL_TEXTURE_CUBE_MAP, name, GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE,
                      GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
  // A cube_mode other than reflection or normal leaves the unit's generation modes as they were.
  SetGeneration(true, true);
  if (t.cube_mode == CUBE_REFLECTION) SetTexGen(GL_REFLECTION_MAP, true);
  if (t.cube_mode == CUBE_NORMAL) SetTexGen(GL_NORMAL_MAP, true);
}

// A material is never a cube map.
void SetCoordinateGeneration(const Texture& t, GLuint name, bool material, UsedUnits& used) {
  const bool sphere = (t.flags & TEX_SPHERE_MAP) != 0;
  // Material is checked first, so a material carrying the cube flag goes down the sphere or plain
  // path instead.
  const bool cube = !material && (t.flags & TEX_CUBE_MAP) != 0;
  if (cube) {
    SetUpCubeMap(t, name);
  } else if (sphere) {
    SetTexGen(GL_SPHERE_MAP, false);
    SetGeneration(true, false);
    // The cube target is switched off in both non-cube branches, since an earlier draw on this
    // unit may have left it on.
    gl_state::SetUnitSwitch(GL_TEXTURE_CUBE_MAP, false);
  } else {
    SetGeneration(false, false);
    gl_state::SetUnitSwitch(GL_TEXTURE_CUBE_MAP, false);
  }
  // The flag is only ever set here, never cleared, so it stays true for the rest of the draw.
  if (sphere || cube) used.generated = true;
}

void SetCoordArray(const CoordSource& coords) {
  // Without a source the unit keeps its previous array and pointer; with a buffer bound, GL reads
  // data as an offset into it.
  if (!coords.present) return;
  gl_state::BindBuffer(GL_ARRAY_BUFFER, coords.buffer);
  glTexCoordPointer(coords.size, GL_FLOAT, coords.stride, coords.data);
  gl_state::TexCoordArray(true);
}

// Sphere and cube maps never count as identity because LoadTextureMatrix always flips them.
bool IsIdentity(const Texture& t) {
  return t.u_pos == 0 && t.v_pos == 0 && t.angle == 0 && t.u_scale == 1 && t.v_scale == 1 &&
         !(t.flags & (TEX_SPHERE_MAP | TEX_CUBE_MAP));
}

// Binds the texture to its target and switches the target on for a fixed unit.
void BindTarget(const UnitTexture& u, bool fixed) {
  const Texture& t = *u.texture;
  const bool cube = !u.material && (t.flags & TEX_CUBE_MAP) != 0;
  // Worked: a material gives 3D even with the cube flag; a non-material cube gives the cube
  // target; anything else gives 2D.
  const GLenum target = u.material ? GL_TEXTURE_3D : cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  // A cube map's name cannot be bound to the 2D target; its switch comes with generation.
  if (fixed && !cube) gl_state::SetUnitSwitch(target, true);
  gl_state::BindTexture(target, u.name);
  // Cube maps get their filtering and wrap in SetUpCubeMap instead, which a non-fixed unit never
  // reaches.
  if (!cube) SetFilterAndWrap(target, u.name, t, u.material);
}

}  // namespace

void LoadTextureMatrix(const Texture& t) {
  // The identity case leaves the matrix mode as gl_state has it, so the texture matrix is not
  // selected.
  if (IsIdentity(t)) return gl_state::TextureMatrixIdentity();
  gl_state::MatrixMode(GL_TEXTURE);
  glLoadIdentity();
  // Since each call multiplies on the right, a coordinate is scaled first, then rotated about z,
  // then translated.
  if (t.u_pos != 0 || t.v_pos != 0) glTranslatef(t.u_pos, t.v_pos, 0);
  if (t.angle != 0) glRotatef(t.angle, 0, 0, 1);
  if (t.u_scale != 1 || t.v_scale != 1) glScalef(t.u_scale, t.v_scale, 1);
  if (t.flags & TEX_SPHERE_MAP) glScalef(1, -1, -1);
  if (t.flags & TEX_CUBE_MAP) {
    glScalef(1, -1, -1);
    // Reflections follow the world, not the camera: undo the view's rotation.
    GLfloat mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    GLfloat r[16] = {};
    for (int i = 0; i < 3; ++i) {
      // Copying mv[j*4+i] into r[i*4+j] transposes the upper-left 3x3 block, which inverts it when
      // that block is a pure rotation; translation is left out and r[15] = 1 completes the matrix.
      for (int j = 0; j < 3; ++j) r[i * 4 + j] = mv[j * 4 + i];
    }
    r[15] = 1;
    glMultMatrixf(r);
  }
  gl_state::TextureMatrixChanged();
}

void SetUp(int unit, const UnitTexture& u, const CoordSource& coords, bool fixed, UsedUnits& used) {
  if (fixed) {
    // Beyond this, a non-fixed unit gets only its bind, filtering and alpha test.
    gl_state::Unit(unit);
  } else {
    gl_state::ActiveUnit(unit);
  }
  const Texture& t = *u.texture;
  BindTarget(u, fixed);
  // Alpha testing is not per unit in GL, so the last SetUp of a draw decides it.
  gl_state::Set(GL_ALPHA_TEST, (t.flags & TEX_MASKED) != 0);
  if (!fixed) return;
  SetCoordinateGeneration(t, u.name, u.material, used);
  SetEnvironment(t);
  SetCoordArray(coords);
  LoadTextureMatrix(t);
  // A unit past kMax is set up but not recorded, so Reset will not undo it.
  if (used.count < UsedUnits::kMax) used.unit[used.count++] = unit;
}

void Reset(const UsedUnits& used) {
  // Only units SetUp recorded, that is fixed ones, are undone; non-fixed units keep their
  // bindings.
  for (int k = 0; k < used.count; ++k) {
    gl_state::Unit(used.unit[k]);
    gl_state::TextureMatrixIdentity();
    gl_state::SetUnitSwitch(GL_TEXTURE_2D, false);
    gl_state::SetUnitSwitch(GL_TEXTURE_3D, false);
    gl_state::SetUnitSwitch(GL_TEXTURE_CUBE_MAP, false);
    SetGeneration(false, false);
    // Every unit used, not only the last: a stale coordinate array on another unit would
    // be read by the next draw.
    gl_state::TexCoordArray(false);
  }
  // Model-view is selected last because the texture-matrix work above may have left the texture
  // matrix selected.
  gl_state::MatrixMode(GL_MODELVIEW);
}

}  // namespace texture_unit
