// A texture whose GL texture is a 3D texture cut from an image strip: slice i is frame i.
#pragma once

#include <string>

#include "engine/core/texture.h"

class Material : public Texture {
 public:
  // Frames are fw x fh rectangles taken left to right, then top to bottom, always from the
  // image's first frame (first_frame has no effect). Only frames that lie wholly inside the
  // image are made; frames wider, taller or more than the context's 3D texture size make
  // none. The material is not entered in the texture list.
  static Material* LoadMaterial(const std::string& file, int flags, int frame_width,
                                int frame_height, int first_frame, int frame_count);

 protected:
  Material() = default;

 private:
  void BuildSlices(const unsigned char* pixels, int image_width, int image_height, int frame_width,
                   int frame_height, int frame_count);
};
