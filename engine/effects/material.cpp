#include "engine/effects/material.h"

#include <GL/glew.h>

#include <algorithm>
#include <vector>

#include "engine/core/io/data_file.h"
#include "engine/core/io/rgba_image.h"
#include "engine/core/render/gl_state.h"

namespace {

// How many of the wanted frames lie wholly inside the image.
int FittingFrames(int image_width, int image_height, int frame_width, int frame_height,
                  int wanted) {
  if (frame_width <= 0 || frame_height <= 0 || wanted <= 0) return 0;
  const long long per_row = image_width / frame_width;
  const long long rows = image_height / frame_height;
  return static_cast<int>(std::min<long long>(wanted, per_row * rows));
}

// Whether a 3D texture of that size is within the context's limit.
bool FitsTheContext(int width, int height, int depth) {
  const int limit = gl_state::Caps().max_3d_texture_size;
  return width <= limit && height <= limit && depth <= limit;
}

}  // namespace

Material* Material::LoadMaterial(const std::string& file, int flags, int frame_width,
                                 int frame_height, int /*first_frame*/, int frame_count) {
  std::string name = file;
  auto* material = static_cast<Material*>(Keep(std::shared_ptr<Texture>(new Material())));
  material->file = DataFile::FindResourcePath(name);
  material->flags = flags;
  material->FilterFlags();
  material->blend = 2;
  material->cube_mode = 1;
  const RgbaImage image(material->file);
  material->texture = material->GenerateGlName();
  if (material->texture != 0)
    gl_state::BindTexture(GL_TEXTURE_3D, static_cast<GLuint>(material->texture));
  material->BuildSlices(image.pixels, image.width, image.height, frame_width, frame_height,
                        frame_count);
  return material;
}

// A strip that holds no whole frame, or whose frames the context cannot hold in one 3D
// texture, is an undecodable file: an empty texture of size 0 with no frames.
void Material::BuildSlices(const unsigned char* pixels, int image_width, int image_height,
                           int frame_width, int frame_height, int frame_count) {
  int fitting =
      pixels ? FittingFrames(image_width, image_height, frame_width, frame_height, frame_count) : 0;
  if (texture != 0 && !FitsTheContext(frame_width, frame_height, fitting)) fitting = 0;
  no_frames = fitting;
  if (fitting == 0) {
    width = height = 0;
    return;
  }
  width = frame_width;
  height = frame_height;
  if (texture == 0) return;  // no context: the slices have nowhere to go
  const int per_row = image_width / frame_width;
  const size_t slice_bytes = static_cast<size_t>(frame_width) * frame_height * 4;
  std::vector<uint8_t> slices(slice_bytes * static_cast<size_t>(fitting));
  for (int i = 0; i < fitting; ++i) {
    CopyRect(pixels, image_width, frame_width * (i % per_row), frame_height * (i / per_row),
             slices.data() + slice_bytes * static_cast<size_t>(i), frame_width, frame_height, 4);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_3D, GL_GENERATE_MIPMAP, GL_TRUE);
  glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA, frame_width, frame_height, fitting, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, slices.data());
}
