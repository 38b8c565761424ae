// Fixed-function state of the active texture unit, shared by the mesh renderer and shaders.
#pragma once

class Texture;

// Loads the texture's position, rotation and scale into the texture matrix, flipped for
// sphere and cube maps, and for cube maps without the view's rotation. Leaves the matrix
// mode at GL_TEXTURE.
void LoadTextureMatrix(const Texture& t);

// The environment for a blend code: 0 replace, 1 decal, 3 add, 4 dot3 through combine with
// the given combine function, 5 modulate x 2, anything else modulate.
void SetTextureEnvironment(int blend, unsigned int dot3_combine);

// Switches off the cube map target and the generation of s, t and r.
void DisableCubeMapAndGeneration();

// Binds name as a cube map on the active unit with clamped edges, nearest filtering and s, t,
// r generated in the texture's cube mode (1 reflection map, 2 normal map).
void SetCubeMapUnit(const Texture& t, unsigned int name);
