// Reader of MD2 models: one mesh with vertex animation. Every key frame's vertex positions
// lie one after another in a single surface; the playback blends two of them into a
// companion surface when the mesh animates.
#pragma once

#include <string>

class Entity;
class Mesh;

// The model under parent (the root when null), or null when the file is missing, is not an
// MD2 file of version 8, has no frames or no vertices, or is shorter than its header says.
Mesh* LoadMD2(const std::string& file, Entity* parent = nullptr);
