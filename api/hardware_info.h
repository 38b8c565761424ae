// What the API knows about the display and the OpenGL driver, and the plain-text report of it.
#pragma once

#include <string>

class THardwareInfo {
 public:
  // The desktop mode, set at the API's start-up.
  static inline int ScreenWidth = 0, ScreenHeight = 0, ScreenDepth = 0, ScreenHertz = 0;
  // The driver's texts; a text the driver does not give is empty.
  static inline std::string Vendor, Renderer, OGLVersion, Extensions;
  // 1 when the extension of that name is in Extensions.
  static inline int GLTCSupport = 0, S3TCSupport = 0, AnIsoSupport = 0, MultiTexSupport = 0;
  static inline int TexBlendSupport = 0, CubemapSupport = 0, DepthmapSupport = 0, VBOSupport = 0;
  static inline int VPSupport = 0, FPSupport = 0;
  static inline int ShaderSupport = 0;  // shader objects, and vertex and fragment shaders
  static inline int VSSupport = 0, FSSupport = 0, SLSupport = 0, FBOSupport = 0;
  static inline int DepthStencil = 0;
  static inline int MaxTextures = 0, MaxTexSize = 0, MaxLights = 0;

  // Fills the texts, the extension flags and the limits from the current GL context; 0.
  static int GetInfo();
  // The extension flags, from Extensions as it stands.
  static void ReadExtensionFlags();
  // The report, each line ended by CR LF: to "HardwareInfo.txt" in the working directory
  // (replacing it) when to_file is non-zero, else to standard output; 0. A file that cannot
  // be made raises the framework's null-object error.
  static int DisplayInfo(int to_file = 0);
};
