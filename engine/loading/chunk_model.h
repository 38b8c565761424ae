// Reader of the engine's own chunked model format: a binary file of tagged chunks holding
// textures, brushes, a tree of nodes with meshes and bones, vertex weights and key frames.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class Entity;
class Mesh;

// The model's root mesh, hanging under parent (the root pivot when null). Null when the
// file cannot be found, when its first node does not fit in the file, or when the first
// entity it makes is not a mesh; nothing is left in the scene then.
Mesh* LoadChunkModel(const std::string& file, Entity* parent = nullptr);

// 1 for the ten tags the reader knows ("TEXS" .. "KEYS" and "PHYS"), else 0.
int ModelIsChunkTag(std::string_view tag);
// The handling number of a tag: 1 "TEXS" .. 9 "KEYS"; 0 for anything else, "PHYS" included.
int ModelChunkId(std::string_view tag);
