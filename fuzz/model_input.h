// What every model-reader fuzz target shares: the input written to a file the reader opens,
// and the textures it named freed again afterwards.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/texture.h"

namespace fuzzing {

// In a directory of its own per target and process: texture names in the input are looked
// up next to the model.
inline std::string ModelInputPath(const std::string& target, const std::string& suffix) {
  const std::string dir = "/tmp/fuzz_" + target + "_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  return dir + "/input." + suffix;
}

inline bool WriteModelInput(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

// Textures named by the input stay loaded otherwise; the reader's own objects are gone.
inline void FreeLoadedTextures() {
  std::vector<Texture*> loaded;
  for (const auto& t : Texture::tex_list) loaded.push_back(t.get());
  for (Texture* t : loaded) t->FreeTexture();
}

}  // namespace fuzzing
