// The engine's GLSL material: one program plus the values it takes at draw time.
//
// Set operations write a uniform once, at the call. Use operations record where a value
// lives (the caller's variables, a surface stream, a matrix source) and read it again at
// every TurnOn, so the caller's variables must outlive the shader's use. Sampler slot k binds
// a texture or material to texture unit k.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/shader_ref.h"
#include "engine/core/surface_ref.h"

class Material;
class ProgramObject;
class Texture;
struct Matrix;
namespace texture_unit {
struct UsedUnits;
}

struct SamplerSlot {
  std::string name;                  // the sampler uniform
  std::shared_ptr<Texture> texture;  // kept alive while the slot names it
  int unit = 0;
  int is_material = 0;
};

struct ShaderParam {
  enum Kind : int {
    kFloat1 = 0,
    kFloat2,
    kFloat3,
    kFloat4,
    kInt1 = 4,
    kInt2,
    kInt3,
    kInt4,
    kSurface = 9,
    kObjectMatrix = 10,
    kViewMatrix,
    kProjMatrix,
    kModelViewMatrix,
  };
  std::string name;
  int kind = 0;
  std::array<const float*, 4> floats{};  // kinds 0..3, x y z w
  std::array<const int*, 4> ints{};      // kinds 4..7, x y z w
  SurfaceRef surface;                    // kind 9: the stored surface, or none for the drawn one
  int stream = 0;                        // kind 9

  // The variable in the program, looked up once per link (link is the program's link_count).
  struct Location {
    int link = -1;
    int kind = 0;  // ProgramObject::kUniform, kAttribute, or 0 when the program lacks it
    int index = -1;
  };
  mutable Location location;

  // Whether a surface was stored, whether or not it has ended since.
  bool StoresSurface() const { return surface.serial() != 0; }
};

class Shader {
 public:
  static constexpr int kSamplerSlots = 255;
  // Streams of a surface or vertex array that UseSurface can feed to an attribute.
  enum Stream : int {
    kCoords = 1,
    kTexCoords0,
    kTexCoords1,
    kNormals,
    kColoursRgb,
    kColoursRgba,
  };

  std::array<std::unique_ptr<SamplerSlot>, kSamplerSlots> samplers;
  ProgramObject* program = nullptr;  // owned; null when GL gave no program
  int shader_id = 0;
  std::string name;
  uint8_t samplers_changed = 0;     // 1 until the next TurnOn has set the sampler uniforms
  std::vector<ShaderParam> params;  // in binding order, one per name
  const uint64_t serial;            // never reused; see ShaderRef
  // What failed to compile or link, as printed, one line each and the driver's log lines
  // below; empty while every source given compiled and every link succeeded.
  std::string errors;

  static int next_shader_id;
  // The program of the world's ambient shader last made current; 0 is fixed function. Which
  // program is in use is the GL state module's record (gl_state::ProgramInUse).
  static unsigned current_program;

  static Shader* CreateShader(const std::string& name);
  // Numbering starts again at 0 when no shader lives (ids of live shaders stay unique): a
  // program's state at start, which the tests give every test.
  static void ResetShaderIds();
  // Load or compile the non-empty arguments and attach what compiles. A source that does not
  // compile, and a link that fails, print the driver's log under a line naming the shader, and
  // add those lines to errors; the shader then draws with what did link (see the README).
  void AddShaderFiles(const std::string& vertex_file, const std::string& fragment_file);
  void AddShaderStrings(const std::string& vertex_text, const std::string& fragment_text);

  void SetFloat(const std::string& var, float x);
  void SetFloat2(const std::string& var, float x, float y);
  void SetFloat3(const std::string& var, float x, float y, float z);
  void SetFloat4(const std::string& var, float x, float y, float z, float w);
  void SetInteger(const std::string& var, int x);
  void SetInteger2(const std::string& var, int x, int y);
  void SetInteger3(const std::string& var, int x, int y, int z);
  void SetInteger4(const std::string& var, int x, int y, int z, int w);

  // A null address makes no binding. A binding of a name already bound replaces that one.
  void UseFloat(const std::string& var, const float* x);
  void UseFloat2(const std::string& var, const float* x, const float* y);
  void UseFloat3(const std::string& var, const float* x, const float* y, const float* z);
  void UseFloat4(const std::string& var, const float* x, const float* y, const float* z,
                 const float* w);
  void UseInteger(const std::string& var, const int* x);
  void UseInteger2(const std::string& var, const int* x, const int* y);
  void UseInteger3(const std::string& var, const int* x, const int* y, const int* z);
  void UseInteger4(const std::string& var, const int* x, const int* y, const int* z, const int* w);
  // A null surface means the surface (or vertex array) being drawn. The stream of a stored
  // surface stops once that surface has ended.
  void UseSurface(const std::string& var, Surface* surface, int stream);
  // 0 object, 1 view, 2 projection, 3 model-view; other types are ignored.
  void UseMatrix(const std::string& var, int type);

  // Slots 0..254; other indices and null textures are ignored.
  Texture* ShaderTexture(Texture* texture, const std::string& var, int index);
  void ShaderMaterial(Material* material, const std::string& var, int index);

  // The bracket around a draw. mat is the drawn entity's world matrix; surface is the one
  // drawn, or null for renderers with an interleaved array of 32 bytes per vertex (position,
  // normal at 12, texture coordinates at 24). Leaves the texture matrix selected when a
  // sampler unit was set up.
  void TurnOn(const Matrix& mat, Surface* surface = nullptr, const float* vertex_array = nullptr);
  void TurnOff();

  // Ends the shader, its program and its shader objects. A shader that is the world's
  // ambient shader stops being it. A shader that GL gave no program is left as it is.
  void FreeShader();

  // Sets the world's ambient shader, whose program becomes current at its first use; with
  // none, fixed function returns at once.
  static void AmbientShader(Shader* shader);

  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

 private:
  friend class WeakRef<Shader>;
  Shader();
  explicit Shader(ShaderRef::Registration r);
  ~Shader();

  // The program when it holds a linked executable, else null.
  ProgramObject* UsableProgram() const;
  void MakeCurrent();
  // The ambient shader's program stays in use after its draw; any other shader puts back the
  // program it found in use.
  bool StaysInUse() const;
  template <class Write>
  void WriteOnce(Write write);
  static void ForgetStaleAmbient();
  // One stage's source (a file name when is_file) compiled and attached, failures reported.
  void AddStage(int kind, const std::string& source, bool is_file);
  void Report(const std::string& what, const std::string& log);
  void AddParam(ShaderParam param);
  void SetIntegers(const std::string& var, int count, const int* v);
  void AssignSlot(Texture* texture, const std::string& var, int index, int is_material);

  // Drawing, in shader_draw.cpp.
  void ApplyParam(ProgramObject& prog, const ShaderParam& param, const Matrix& mat,
                  Surface* surface, const float* vertex_array) const;
  static void ApplyMatrix(const ProgramObject& prog, int at, int kind, const Matrix& mat);
  void SetSamplerUniforms(ProgramObject& prog) const;
  void BindSamplers(Surface& surface);
  void UnbindSamplers();
  // One past the last slot a draw reaches: the highest filled one that a program can sample.
  int SlotEnd() const;

  // What the last TurnOn set up, for TurnOff; held apart so that this header needs no GL.
  std::unique_ptr<texture_unit::UsedUnits> bound_units_;
  unsigned found_in_use_ = 0;  // the program in use when the last TurnOn began
  std::unordered_map<std::string, size_t> param_at_;  // name -> its binding in params
  int filled_end_ = 0;                                // one past the highest filled slot
  const uint32_t ref_slot_;                           // this shader's slot in the live table
};
