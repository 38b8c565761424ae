// The material record embedded in every entity and owned by every surface.
#pragma once

#include <memory>
#include <string>

#include "engine/core/codes.h"

class Texture;

class Brush {
 public:
  static constexpr int kSlots = 8;
  // GL_SRC_ALPHA and friends, kept numeric so that this header needs no GL.
  static constexpr int kGlZero = 0;
  static constexpr int kGlOne = 1;
  static constexpr int kGlSrcAlpha = 0x0302;
  static constexpr int kGlOneMinusSrcAlpha = 0x0303;
  static constexpr int kGlDstColor = 0x0306;

  int no_texs = 0;  // one more than the highest slot ever set
  std::string name;
  float red = 1, green = 1, blue = 1;
  float alpha = 1;
  float shine = 0;
  int blend = 0;
  int fx = 0;
  int cache_frame[kSlots] = {};          // GL name to bind per slot
  std::shared_ptr<Texture> tex[kSlots];  // shared: a brush keeps its textures alive
  // Used when blend is 6; alpha blending until set, so that code never reaches GL undefined.
  int blend_src = kGlSrcAlpha;
  int blend_dst = kGlOneMinusSrcAlpha;

  // Brush copies and painting carry every field except the blend factor pair.
  void CopyWithoutBlendFactors(const Brush& src);

  // The blend function for a blend code; false when the code leaves the function as it was.
  bool BlendFunction(int code, int& src, int& dst) const;
  // Codes that force blended drawing whatever the alpha.
  static bool BlendForcesBlending(int code) { return code == BLEND_MULTIPLY || code == BLEND_ADD; }

  // Free-standing brushes: made here, ended only by FreeBrush.
  static Brush* CreateBrush(float r = 255, float g = 255, float b = 255);
  static Brush* LoadBrush(const std::string& file, int flags = 1, float u_scale = 1,
                          float v_scale = 1);
  static void FreeBrush(Brush* brush);
  static int CompareBrushes(const Brush* a, const Brush* b);
  Brush* Copy() const;

  void BrushColor(float r, float g, float b);
  void BrushAlpha(float a);
  void BrushShininess(float s);
  // A null texture leaves the brush unchanged.
  void BrushTexture(Texture* texture, int frame = 0, int index = 0);
  void BrushBlend(int mode);
  void BrushFX(int bits);
  Texture* GetBrushTexture(int index = 0) const;
};
