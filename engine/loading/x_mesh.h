// Building the meshes and materials of a DirectX .X template tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/brush.h"

class Mesh;
class XNodeTree;

// A material template: its instance name and the brush made from it.
struct XMaterial {
  std::string_view name;
  Brush brush;
};

// One brush and name per material node, in node order; textures are loaded on the way.
std::vector<XMaterial> XParseMaterials(const XNodeTree& tree, const std::vector<uint32_t>& nodes);

void XIdentity(float m[16]);

// The row-major 4 x 4 matrix of a transform template's body, the identity where it holds
// fewer than 16 numbers.
void XReadMatrix(std::string_view body, float m[16]);

// Adds the surfaces of one mesh template to mesh, its vertices moved by m (row vectors
// times the matrix in file order). The work it takes (text read, vertices and surfaces
// made) is taken from work, which it never takes below zero.
void XBuildMesh(Mesh& mesh, const XNodeTree& tree, uint32_t node, const float m[16],
                const std::vector<XMaterial>& global, size_t& work);
