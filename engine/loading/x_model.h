// Reader of DirectX .X models in the text form: each mesh template becomes a surface (one per
// material when it carries a material list), its vertices moved by the transform of its
// frame, with normals, texture coordinates and materials (colour, alpha, one texture).
#pragma once

#include <string>

class Entity;
class Mesh;

// One static mesh under parent (the root when null). Null when the file is missing or is not
// a .X text file of version 3.2 or 3.3 (binary and compressed files included).
Mesh* LoadX(const std::string& file, Entity* parent = nullptr);
