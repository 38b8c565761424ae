// Every GL state change the engine makes goes through here: switches, blending, binds, the
// active texture units, client arrays, material and light model. A request reaches GL only
// when it differs from what this module last set, so renderers can ask for the state they
// need per surface without paying for repeats.
//
// The world's GL state cache (Global::alpha_enable, blend_mode, fx1, fx2) is this module's
// storage for blending, the blend code, the normal array and the colour array with colour
// material, with the meaning those fields have always had; -1 there means unknown. Code that
// changes GL state behind the module's back (the 2D overlay, debug drawing) must either
// restore it or call Forget (and set the four fields to -1 with ForgetAll).
#pragma once

#include <GL/glew.h>

#include <cstdint>

class Brush;

namespace gl_state {

// What the context offers, read once per context by Global::Graphics3D (or on first use).
struct Capabilities {
  // Units fixed-function calls may address: min(GL_MAX_TEXTURE_UNITS, GL_MAX_TEXTURE_COORDS).
  int fixed_units = 0;
  // Units a program may sample: at least the fixed ones.
  int sampled_units = 0;
  // GL_ARB_imaging: the colour matrix stack exists.
  bool imaging = false;
  // GL 2.0: stencil operations of their own for front and back faces.
  bool separate_stencil = false;
  // GL_MAX_3D_TEXTURE_SIZE: the largest width, height and depth of a 3D texture.
  int max_3d_texture_size = 0;
  // GL_MAX_TEXTURE_SIZE, GL_MAX_CUBE_MAP_TEXTURE_SIZE and GL_MAX_RENDERBUFFER_SIZE (0 where the
  // context has no renderbuffers): the largest side of a 2D texture, a cube face, a renderbuffer.
  int max_texture_size = 0;
  int max_cube_map_texture_size = 0;
  int max_renderbuffer_size = 0;
  bool queried = false;
};
void QueryCapabilities();
const Capabilities& Caps();

// Forgets every state the module tracks (not the four cache fields of Global), so that the
// next request of each reaches GL. Every camera pass starts with it, so state changed by
// anything between frames is set again.
void Forget();
// Forget, and the world's four cache fields to -1: for a new context.
void ForgetAll();
// How many times ForgetAll has run: each graphics set-up counts one more.
unsigned SetUpCount();

// Switches of the whole context (glEnable/glDisable). Blending and colour material have
// their own calls below; texture targets and coordinate generation are per unit.
void Enable(GLenum cap);
void Disable(GLenum cap);
void Set(GLenum cap, bool on);

// GL_VERTEX_ARRAY, GL_NORMAL_ARRAY (kept in Global::fx1) or GL_COLOR_ARRAY (which leaves
// Global::fx2 unknown, since colour material goes with it there).
void ClientArray(GLenum array, bool on);

// GL_BLEND, stored in Global::alpha_enable.
void Blending(bool on);
// Whether GL_BLEND is on: the cache's value, or GL's while the cache does not know.
bool BlendingIsOn();
// The blend function of a blend code, stored in Global::blend_mode. Code 6 takes the
// brush's own factor pair and is applied every time (the pair may differ from the last).
// Codes other than 0, 1, 2, 3 and 6 set nothing.
void BlendCode(int code, const Brush& brush);
// A blend function given as factors; the cache learns the code it matches (or -1).
void BlendFunc(GLenum src, GLenum dst);
// The normal array off (full bright) or on, stored in Global::fx1 (1: off).
void FullBright(bool on);
// The colour array and colour material together, stored in Global::fx2 (1: on).
void VertexColours(bool on);

// Points: the size, the distance attenuation (constant, linear, quadratic) and, per active
// unit, whether point sprites replace the texture coordinates.
void PointSize(GLfloat size);
void PointAttenuation(GLfloat constant, GLfloat linear, GLfloat quadratic);
void PointSpriteCoordReplace(bool on);

void DepthMask(bool on);
void ColorMask(bool on);
// Colour writes per channel.
void ColorMask(bool r, bool g, bool b, bool a);
void DepthFunc(GLenum func);
void DepthRange(GLclampd near_value, GLclampd far_value);
void CullFace(GLenum mode);
void PolygonOffset(GLfloat factor, GLfloat units);
void ShadeModel(GLenum mode);
void MatrixMode(GLenum mode);
// How polygons of both faces are drawn: GL_FILL, GL_LINE or GL_POINT.
void PolygonMode(GLenum mode);

// The stencil test's function and operations, and the value the stencil buffer is cleared to.
void StencilFunc(GLenum func, GLint ref, GLuint mask);
void StencilOp(GLenum stencil_fail, GLenum depth_fail, GLenum depth_pass);
// The operations of one face (GL_FRONT or GL_BACK); needs Caps().separate_stencil.
void StencilOpSeparate(GLenum face, GLenum stencil_fail, GLenum depth_fail, GLenum depth_pass);
void ClearStencil(GLint value);

// Texture units: the server-side unit and the client-side unit (coordinate arrays).
void ActiveUnit(int unit);
void ClientUnit(int unit);
// Both, as the renderers use them.
void Unit(int unit);
// Binds on the active unit; targets GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_3D.
void BindTexture(GLenum target, GLuint name);
// Filtering and wrapping of a texture object (bound to target on the active unit); wrap_r 0
// leaves R alone. Parameters belong to the object, so they are kept per name.
void TexParams(GLenum target, GLuint name, GLint min_filter, GLint mag_filter, GLint wrap_s,
               GLint wrap_t, GLint wrap_r);
// A texture name was made, changed by an upload or deleted: what the module knew of it no
// longer holds.
void ForgetTexture(GLuint name);
// Switches of the active unit: GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_3D,
// GL_TEXTURE_GEN_S, _T, _R.
void SetUnitSwitch(GLenum cap, bool on);
// Texture environment of the active unit.
void TexEnvMode(GLint mode);
void TexEnvCombineRgb(GLint function);
void TexEnvRgbScale(GLint scale);
// An environment setting the module does not track; the tracked ones of the unit are
// forgotten, since the setting may have changed them.
void TexEnvRaw(GLenum target, GLenum pname, GLint value);
// The coordinate array of the client unit.
void TexCoordArray(bool on);
// The texture matrix of the active unit: loaded as the identity (selects GL_TEXTURE when it
// was not one already), or marked as changed by a load of something else.
void TextureMatrixIdentity();
void TextureMatrixChanged();

// Buffer objects: GL_ARRAY_BUFFER and GL_ELEMENT_ARRAY_BUFFER.
void BindBuffer(GLenum target, GLuint name);
// A buffer name was deleted (GL unbinds it), so a later buffer with the same name is bound.
void ForgetBuffer(GLuint name);

// The GLSL program in use. This is the one record of it, which every path that changes the
// program shares: the engine's shaders, TGLShader, the 2D overlay. While Forget has made it
// unknown, ProgramInUse asks GL.
void UseProgram(GLuint program);
GLuint ProgramInUse();
// Puts back a program taken from ProgramInUse; fixed function when it can no longer be in use
// (deleted since, or its last link failed: GL refuses to put such a program back).
void RestoreProgram(GLuint program);
// A program is about to be deleted. When it is in use, fixed function takes over: GL would go
// on drawing with the deleted program, and a later program given its name would be taken for
// it.
void ForgetProgram(GLuint program);
// No program in use while it lives, and the one in use before put back when it ends: for the
// passes that draw by fixed function over what the renderers drew (shadows, stencil passes),
// which the ambient shader's program, left in use by the renderers, would otherwise colour.
class ProgramOff {
 public:
  ProgramOff() : before_(ProgramInUse()) { UseProgram(0); }
  ~ProgramOff() { RestoreProgram(before_); }
  ProgramOff(const ProgramOff&) = delete;
  ProgramOff& operator=(const ProgramOff&) = delete;

 private:
  GLuint before_;
};

// Material for GL_FRONT_AND_BACK: ambient and diffuse colour, specular (shine on all four),
// shininess.
void Material(const GLfloat colour[4], GLfloat shine, GLfloat shininess);
// Material for GL_FRONT with each colour of its own, for the screen quads of the stencil
// passes; what Material last set is no longer known afterwards.
void FrontMaterial(const GLfloat ambient[4], const GLfloat diffuse[4], const GLfloat specular[4],
                   GLfloat shininess);
void LightModelAmbient(const GLfloat rgba[4]);
// The integer light-model settings: GL_LIGHT_MODEL_TWO_SIDE, GL_LIGHT_MODEL_COLOR_CONTROL,
// GL_LIGHT_MODEL_LOCAL_VIEWER (others are set every time).
void LightModel(GLenum pname, GLint value);

// In builds with assertions, with SCENE3D_GL_DEBUG set in the environment: GL reports its
// errors to standard error as they happen (through the debug-output extension), without
// taking them from glGetError. Release builds compile this away.
void EnableDebugOutput();

}  // namespace gl_state
