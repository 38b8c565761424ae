// Reader of 3DS binary chunk files: the triangle meshes of the editor chunk with their
// mapping coordinates, and materials with a diffuse colour and up to two texture maps.
#pragma once

#include <string>

class Entity;
class Mesh;

// One static mesh under parent (the root when null): a surface per triangle mesh, and faces
// that name a material moved to surfaces painted with it. Null when the file is missing or is
// not a 3DS file (the first chunk is not the main chunk, or its length is not the file's).
Mesh* Load3DS(const std::string& file, Entity* parent = nullptr);
