// Drawing for the terrain family: the one batch of a split, and the camera pass's seam.
#pragma once

#include <vector>

class Camera;
class Entity;
class Terrain;

// Draws the first triangles * 3 vertices of an interleaved array (8 floats a vertex:
// position, normal, texture coordinates) under the terrain's matrix, in its brush's state,
// with its shader and its brush's textures. Every state change goes through gl_state.
void DrawTerrainTriangles(const Terrain& terrain, const std::vector<float>& vertices,
                          int triangles);

// The camera pass's seam: draws entity at once for camera when it belongs to the terrain
// family (its eyepoint is then camera); false for anything else.
bool RenderTerrain(Entity* entity, Camera* camera);
