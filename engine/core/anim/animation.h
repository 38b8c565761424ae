// Posing an animated mesh for one moment: key frames with skinning, vertex animation and
// surface swapping. There are no Animation objects; the operations take the mesh.
#pragma once

class Mesh;

class Animation {
 public:
  // The pose at a frame time of the sequence first..last.
  static void AnimateMesh(Mesh* mesh, float time, int first, int last);
  // A blend from the current pose toward the first frame of the sequence first..last.
  static void AnimateMesh2(Mesh* mesh, float blend, int first, int last);
  // The pose from the bones' own transforms.
  static void AnimateMesh3(Mesh* mesh);
  // Skins the partner surfaces from the rest vertices and the posed bones.
  static void VertexDeform(Mesh* mesh);
};
